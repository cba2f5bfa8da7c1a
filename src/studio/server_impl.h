// The insides of the studio's server (server.h), shared by its two files: the server, which takes
// connections and keeps their count (server_beast.cc), and each connection (server_connection.cc).
//
// Locks: each connection has its own, held by each of its steps but not while the handler runs;
// the server's guards taking connections and the lists of them, and is taken after a
// connection's, never before.
#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "studio/seating.h"
#include "studio/server.h"
#include "studio/server_protocol.h"

namespace studio {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

// A line of the server's own to standard error.
void log_line(const std::string& line);

struct Server::Impl {
  Impl(Handler& h, ServerLimits l) : handler(h), limits(l), acceptor(io), accept_pause(io) {}

  class Connection;

  // Under `mutex`: takes the next connection when there is room for it, or one can make room.
  void accept();
  void accepted(const error_code& error, tcp::socket socket);
  // Counts and starts a connection judged already.
  void serve(std::shared_ptr<Connection> connection);
  // The connection that is to make room (seating.h), or null.
  Connection* to_make_room() const;
  // Closes it; false when there is none.
  bool make_room();
  // Without `mutex`: a connection ended or came to stand where it could make room, which
  // accept() may be waiting for.
  void room_may_have_come();
  static void run(asio::io_context& context);

  Handler& handler;
  const ServerLimits limits;
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> io_guard;
  std::vector<std::thread> threads;
  std::atomic<bool> stopping{false};

  std::mutex mutex;
  // Under `mutex`.
  tcp::acceptor acceptor;
  asio::steady_timer accept_pause;
  bool accepting = false;
  bool paused = false;
  bool troubled = false;                // said already that connections cannot be taken
  std::shared_ptr<Connection> waiting;  // taken at the cap when none could make room
  std::atomic<bool> room_wanted{false};
  // The connections that count against the cap, and which of them makes room.
  std::list<std::shared_ptr<Connection>> connections;
  Seating seating;
  std::condition_variable none_left;
};

class Server::Impl::Connection : public std::enable_shared_from_this<Connection>, public Seat {
 public:
  Connection(Server::Impl& server, tcp::socket socket);

  // Before it is counted, and so without a lock, since no one else has it yet: reads what the
  // client has sent already and takes it as far as it goes, so that a connection is judged by what
  // it has shown (a credential, a whole request) before anyone is chosen to make room for it.
  // Again while it waits for room, for what has come since.
  void judge();
  void start();

  // From any thread without a lock.
  void close_later();

  // Under the server's mutex: counted, standing as judge() found it.
  void list(std::list<std::shared_ptr<Connection>>::iterator at);
  // Under the server's mutex, for one that waits, and so has its socket open: whether bytes of a
  // request have come that are not read yet.
  bool unread();
  // Under the server's mutex: no longer counted, and closed soon.
  void evict_locked();

 private:
  enum class Phase { kReading, kHandling, kWriting, kLingering, kClosed };

  // Runs a step of the connection under its lock; what fails in it (memory, mostly) ends this
  // connection only. A whole request is answered here, with the lock let go meanwhile.
  template <typename Step>
  void step(Step&& what);

  template <typename Step>
  void guarded(Step&& what);

  void close();

  void read();

  void on_read(const error_code& error, size_t size);

  // What the HttpCodec asked for, once what it wrote is sent.
  void go(HttpCodec::Step step);

  void send(HttpCodec::Step then);

  // RFC 9112 §9.6: the sending side is shut and what the client still sends is read, so that it
  // gets the answer rather than a reset.
  void linger();

  void drain();

  // The connection's deadline. The timer's wait is set again only when the deadline comes
  // sooner than it: a wait that ends before the deadline waits on, so that the many requests of
  // a page cost no timer call each.
  void arm(Clock::time_point at);

  void wait_until(Clock::time_point at);

  void disarm() { deadline_ = Clock::time_point::max(); }

  void on_deadline();

  // Where the connection stands, for the room it may make: one that comes to stand where it
  // could may be what accept() waits for.
  void stand(Standing standing);

  Server::Impl& server_;
  std::mutex mutex_;  // what follows, but for what is under the server's
  tcp::socket socket_;
  asio::steady_timer timer_;
  HttpCodec http_;
  std::vector<char> buffer_;
  std::string sending_;
  Phase phase_ = Phase::kReading;
  bool answering_ = false;  // the handler runs, without the lock
  // Each wait and read has its round: one that a later one has taken over from is ignored.
  unsigned timer_round_ = 0;
  Clock::time_point deadline_ = Clock::time_point::max();
  std::optional<Clock::time_point> waiting_until_;  // of the timer's wait under way
  unsigned read_round_ = 0;
  bool timing_request_ = false;
  Clock::time_point request_deadline_;
  Clock::time_point header_deadline_;
  size_t drained_ = 0;
  // What judge() found: what to do first, or nothing to go on yet.
  std::optional<HttpCodec::Step> judged_;
  bool judged_failed_ = false;
  // Under the server's mutex.
  bool listed_ = false;
  std::list<std::shared_ptr<Connection>>::iterator listed_at_;
  std::atomic<bool> evicted_{false};
};

}  // namespace studio
