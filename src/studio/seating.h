// Which connection gives up its place when the server holds as many as it may: plain data, kept
// under the server's lock, so that the order is the same whatever the transport.
//
// A client that has not shown a credential is a stranger, however busy it looks: a connection
// that has sent part of a header section and no more is never idle, and hundreds of such slow
// clients, or of clients whose bodies are refused and drained, would otherwise keep the page's own
// connections out. So room is made, in turn, by a connection that is closing anyway; then by one
// that has shown no credential, taken longest ago first, whatever it is doing; and only when there
// is none by one that has shown a credential and waits for its next request, waiting longest
// first. A new connection is judged by what it has sent before it is counted and anyone is chosen
// (on 127.0.0.1 the page's whole header section comes with its connection), so that it is seated
// trusted when it showed a credential. A connection whose next request has come but is not read
// yet, or is being read or answered, may be the page's: a stranger so goes after the other
// strangers, and one that has shown a credential not at all, since its client would get a reset
// for a request of the page's own.
#pragma once

#include <cstddef>
#include <functional>
#include <list>

namespace studio {

// One connection's place. The server's connections derive from it; the Seating keeps it.
struct Seat {
  enum class Standing {
    kBusy,       // being read, answered or written to
    kWaiting,    // for a request of which nothing has come
    kInRequest,  // part of a request has come
    kClosing,    // its answer ended the connection, and what the client still sends is dropped
  };
  Standing standing = Standing::kWaiting;
  bool trusted = false;  // a request of this connection showed a credential

  // The Seating's: the list it is in, if any, and where.
  bool seated = false;
  std::list<Seat*>* list = nullptr;
  std::list<Seat*>::iterator at;
};

class Seating {
 public:
  // Counts `seat`, waiting, as a stranger.
  void take(Seat& seat);
  // No longer counts it.
  void leave(Seat& seat);
  void stand(Seat& seat, Seat::Standing standing);
  // It has shown a credential: from now on it goes last.
  void trust(Seat& seat);

  // The seat to make room, or none. `unread` says whether a seat has bytes of a request that are
  // not read yet.
  Seat* to_make_room(const std::function<bool(const Seat&)>& unread) const;

 private:
  void list_in(Seat& seat, std::list<Seat*>* list);

  std::list<Seat*> closing_;
  std::list<Seat*> strangers_;        // in the order taken; none closing
  std::list<Seat*> trusted_waiting_;  // in the order they came to wait
  // A trusted seat that does not wait is in no list.
};

}  // namespace studio
