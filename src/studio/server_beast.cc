// The studio's HTTP server over Boost.Asio: a few threads run every socket and timer
// asynchronously, and the handler in line, so that no client gets a thread of its own, an answer
// takes no more hand-over between threads than in a thread of its own, and a slow answer (a save
// waiting for a lock) holds up one thread, not the other connections. Each connection's bytes go
// through an HttpCodec (server_protocol.h); this file only moves them and keeps the limits of
// ServerLimits.
//
// Locks: each connection has its own, held by each of its steps but not while the handler runs;
// the server's guards taking connections and the lists of them, and is taken after a
// connection's, never before.
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <condition_variable>
#include <iostream>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "studio/seating.h"
#include "studio/server.h"
#include "studio/server_protocol.h"
#include "table/failure.h"

namespace studio {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

// How long taking connections waits when the system has no descriptor or memory for one.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr size_t kReadSize = 16 * 1024;

void log(const std::string& line) { std::cerr << "paletas: studio: " + line + "\n"; }

// Failures of accept() that pass once something is closed: taking again at once would only
// fail again, as fast as the system can say so.
bool out_of_resources(const error_code& error) {
  return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
         error == asio::error::no_memory ||
         error == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace

struct Server::Impl {
  Impl(Handler& h, ServerLimits l) : handler(h), limits(l), acceptor(io), accept_pause(io) {}

  class Connection;

  // Under `mutex`: takes the next connection when there is room for it, or one can make room.
  void accept();
  void accepted(const error_code& error, tcp::socket socket);
  void serve(tcp::socket socket);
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
  bool troubled = false;               // said already that connections cannot be taken
  std::optional<tcp::socket> waiting;  // taken at the cap when none could make room
  std::atomic<bool> room_wanted{false};
  // The connections that count against the cap, and which of them makes room.
  std::list<std::shared_ptr<Connection>> connections;
  Seating seating;
  std::condition_variable none_left;
};

class Server::Impl::Connection : public std::enable_shared_from_this<Connection>, public Seat {
 public:
  Connection(Server::Impl& server, tcp::socket socket)
      : server_(server),
        socket_(std::move(socket)),
        timer_(server.io),
        http_(server.handler),
        buffer_(kReadSize) {}

  void start() {
    asio::post(server_.io, [self = shared_from_this()] {
      self->step([&] {
        if (self->phase_ == Phase::kClosed) return;
        error_code error;
        self->socket_.non_blocking(true, error);  // for send()
        self->read();
      });
    });
  }

  // From any thread without a lock.
  void close_later() {
    asio::post(server_.io, [self = shared_from_this()] { self->step([&] { self->close(); }); });
  }

  // Under the server's mutex: counted, and waiting from the start, as a stranger.
  void list(std::list<std::shared_ptr<Connection>>::iterator at) {
    listed_at_ = at;
    listed_ = true;
    server_.seating.take(*this);
  }
  // Under the server's mutex, for one that waits, and so has its socket open: whether bytes of a
  // request have come that are not read yet.
  bool unread() {
    error_code error;
    return socket_.available(error) != 0 || error;
  }
  // Under the server's mutex: no longer counted, and closed soon.
  void evict_locked() {
    evicted_ = true;
    close_later();
    server_.seating.leave(*this);
    if (listed_) server_.connections.erase(listed_at_);
    listed_ = false;
  }

 private:
  enum class Phase { kReading, kHandling, kWriting, kLingering, kClosed };

  // Runs a step of the connection under its lock; what fails in it (memory, mostly) ends this
  // connection only. A whole request is answered here, with the lock let go meanwhile.
  template <typename Step>
  void step(Step&& what) {
    std::unique_lock<std::mutex> lock(mutex_);
    guarded(what);
    while (phase_ == Phase::kHandling && !answering_) {
      answering_ = true;
      lock.unlock();
      Response response;
      try {
        response = server_.handler.answer(http_.request(), http_.admitted());
      } catch (const std::exception& e) {
        response = refusal(500, std::string("the studio failed to answer: ") + e.what());
      }
      lock.lock();
      answering_ = false;
      if (phase_ != Phase::kHandling) return;  // closed meanwhile
      guarded([&] { go(http_.answer(response)); });
    }
  }

  template <typename Step>
  void guarded(Step&& what) {
    try {
      what();
    } catch (const std::exception& e) {
      log(std::string("a connection is closed after a failure: ") + e.what());
      close();
    }
  }

  void close() {
    if (phase_ == Phase::kClosed) return;
    const std::shared_ptr<Connection> keep = shared_from_this();
    phase_ = Phase::kClosed;
    {
      std::lock_guard<std::mutex> lock(server_.mutex);
      server_.seating.leave(*this);
      if (listed_) {
        server_.connections.erase(listed_at_);
        listed_ = false;
      }
      if (server_.connections.empty()) server_.none_left.notify_all();
    }
    error_code ignored;
    // Under Wine a write to a client that reads nothing outlives the socket's closing unless it
    // is cancelled first, and the threads could not end.
    socket_.cancel(ignored);
    socket_.close(ignored);
    timer_.cancel();
    server_.room_may_have_come();
  }

  void read() {
    phase_ = Phase::kReading;
    const bool idle = http_.idle();
    if (idle) {
      timing_request_ = false;
      arm(Clock::now() + server_.limits.idle);
    } else {
      if (!timing_request_) {
        request_deadline_ = Clock::now() + server_.limits.request;
        header_deadline_ = Clock::now() + server_.limits.header;
      }
      timing_request_ = true;
      // A header section has a deadline of its own: a client that sends one slowly is not waited
      // for as long as one that sends a large body.
      arm(http_.reading_header() ? std::min(header_deadline_, request_deadline_)
                                 : request_deadline_);
    }
    socket_.async_read_some(
        asio::buffer(buffer_),
        [self = shared_from_this(), round = ++read_round_](const error_code& error, size_t size) {
          self->step([&] {
            if (self->phase_ == Phase::kReading && round == self->read_round_)
              self->on_read(error, size);
          });
        });
    // Only now, with the read under way: its end waits for this step's lock.
    stand(idle ? Standing::kWaiting : Standing::kInRequest);
  }

  void on_read(const error_code& error, size_t size) {
    stand(Standing::kBusy);
    if (evicted_) return close();
    if (error == asio::error::eof) return go(http_.receive_end());
    if (error) return close();
    const HttpCodec::Step next = http_.receive(std::string_view(buffer_.data(), size));
    if (http_.credential_shown() && !trusted) {
      std::lock_guard<std::mutex> lock(server_.mutex);
      server_.seating.trust(*this);
    }
    go(next);
  }

  // What the HttpCodec asked for, once what it wrote is sent.
  void go(HttpCodec::Step step) {
    if (!http_.output().empty()) return send(step);
    switch (step) {
      case HttpCodec::Step::kRead:
        return read();
      case HttpCodec::Step::kHandle:
        // step() answers it once this step is done.
        phase_ = Phase::kHandling;
        timing_request_ = false;
        return disarm();
      case HttpCodec::Step::kClose:
        return linger();
    }
  }

  void send(HttpCodec::Step then) {
    phase_ = Phase::kWriting;
    sending_ = std::move(http_.output());
    http_.output().clear();
    // Most answers fit in what the socket holds: written at once, they need no wait.
    size_t sent = 0;
    error_code error;
    while (sent < sending_.size() && !error)
      sent +=
          socket_.write_some(asio::buffer(sending_.data() + sent, sending_.size() - sent), error);
    if (error && error != asio::error::would_block) return close();
    if (sent == sending_.size()) {
      sending_.clear();
      return go(then);
    }
    // A client that takes no answer is not waited for.
    arm(Clock::now() + server_.limits.request);
    asio::async_write(socket_, asio::buffer(sending_.data() + sent, sending_.size() - sent),
                      [self = shared_from_this(), then](const error_code& error, size_t) {
                        self->step([&] {
                          if (self->phase_ != Phase::kWriting) return;
                          if (error) return self->close();
                          self->sending_.clear();
                          self->go(then);
                        });
                      });
  }

  // RFC 9112 §9.6: the sending side is shut and what the client still sends is read, so that it
  // gets the answer rather than a reset.
  void linger() {
    phase_ = Phase::kLingering;
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    arm(Clock::now() + server_.limits.linger);
    drain();
    stand(Standing::kClosing);
  }

  void drain() {
    socket_.async_read_some(
        asio::buffer(buffer_),
        [self = shared_from_this(), round = ++read_round_](const error_code& error, size_t size) {
          self->step([&] {
            if (self->phase_ != Phase::kLingering || round != self->read_round_) return;
            self->drained_ += size;
            if (error || self->drained_ >= self->server_.limits.linger_bytes) return self->close();
            self->drain();
          });
        });
  }

  // The connection's deadline. The timer's wait is set again only when the deadline comes
  // sooner than it: a wait that ends before the deadline waits on, so that the many requests of
  // a page cost no timer call each.
  void arm(Clock::time_point at) {
    deadline_ = at;
    if (waiting_until_ && *waiting_until_ <= at) return;
    wait_until(at);
  }

  void wait_until(Clock::time_point at) {
    waiting_until_ = at;
    timer_.expires_at(at);
    timer_.async_wait([self = shared_from_this(), round = ++timer_round_](const error_code& error) {
      if (error) return;  // cancelled: a sooner wait or the end took over
      self->step([&] {
        if (round != self->timer_round_) return;
        self->waiting_until_.reset();
        if (self->deadline_ == Clock::time_point::max()) return;
        if (Clock::now() < self->deadline_) return self->wait_until(self->deadline_);
        self->on_deadline();
      });
    });
  }

  void disarm() { deadline_ = Clock::time_point::max(); }

  void on_deadline() {
    switch (phase_) {
      case Phase::kReading: {
        stand(Standing::kBusy);
        if (http_.idle()) return close();
        // The read under way is left to end on its own: its answer is ignored.
        ++read_round_;
        error_code ignored;
        socket_.cancel(ignored);
        return go(http_.time_out());
      }
      case Phase::kWriting:
      case Phase::kLingering:
        return close();
      case Phase::kHandling:
      case Phase::kClosed:
        return;
    }
  }

  // Where the connection stands, for the room it may make: one that comes to stand where it
  // could may be what accept() waits for.
  void stand(Standing standing) {
    {
      std::lock_guard<std::mutex> lock(server_.mutex);
      server_.seating.stand(*this, standing);
    }
    if (standing != Standing::kBusy) server_.room_may_have_come();
  }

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
  // Under the server's mutex.
  bool listed_ = false;
  std::list<std::shared_ptr<Connection>>::iterator listed_at_;
  std::atomic<bool> evicted_{false};
};

void Server::Impl::room_may_have_come() {
  if (stopping || !room_wanted.exchange(false)) return;
  std::lock_guard<std::mutex> lock(mutex);
  accept();
}

void Server::Impl::accept() {
  if (stopping) return;
  if (waiting) {
    if (connections.size() >= limits.connections && !make_room()) {
      room_wanted = true;
      return;
    }
    tcp::socket socket = std::move(*waiting);
    waiting.reset();
    serve(std::move(socket));
  }
  if (accepting || paused || !acceptor.is_open()) return;
  // At the cap with none that could make room, the next waits in the listening queue until one
  // ends or comes to stand where it could.
  if (connections.size() >= limits.connections && !to_make_room()) {
    room_wanted = true;
    return;
  }
  accepting = true;
#ifdef _WIN32
  // Windows has no wait for a listening socket to be readable under IOCP, and no small limit of
  // descriptors to run out of: a connection is taken as it comes.
  acceptor.async_accept([this](const error_code& error, tcp::socket socket) {
    std::lock_guard<std::mutex> lock(mutex);
    accepting = false;
    accepted(error, std::move(socket));
  });
#else
  // Taken only once one is there: an accept() without one fails too when the process has no
  // descriptor left, and would make room for nobody.
  acceptor.async_wait(tcp::acceptor::wait_read, [this](const error_code& error) {
    std::lock_guard<std::mutex> lock(mutex);
    accepting = false;
    tcp::socket socket(io);
    error_code taken = error;
    if (!taken) acceptor.accept(socket, taken);
    if (taken == asio::error::would_block || taken == asio::error::try_again) return accept();
    accepted(taken, std::move(socket));
  });
#endif
}

void Server::Impl::accepted(const error_code& error, tcp::socket socket) {
  if (stopping || error == asio::error::operation_aborted) return;
  if (error) {
    if (out_of_resources(error)) {
      if (!troubled)
        log("cannot take a connection (" + error.message() +
            "): a connection is closed to make room, or taking waits a little");
      troubled = true;
      make_room();
      paused = true;
      accept_pause.expires_after(kAcceptPause);
      accept_pause.async_wait([this](const error_code& waited) {
        std::lock_guard<std::mutex> lock(mutex);
        paused = false;
        if (!waited) accept();
      });
      return;
    }
    // A client gone before it was taken, and the like: the next one.
    return accept();
  }
  troubled = false;
  if (connections.size() >= limits.connections && !make_room()) {
    // Those waiting had requests coming after all: this one waits for room.
    waiting = std::move(socket);
    room_wanted = true;
    return;
  }
  serve(std::move(socket));
  accept();
}

void Server::Impl::serve(tcp::socket socket) {
  try {
    auto connection = std::make_shared<Connection>(*this, std::move(socket));
    connection->list(connections.insert(connections.end(), connection));
    connection->start();
  } catch (const std::exception& e) {
    log(std::string("cannot serve a connection: ") + e.what());
  }
}

Server::Impl::Connection* Server::Impl::to_make_room() const {
  return static_cast<Connection*>(seating.to_make_room(
      [](const Seat& seat) { return static_cast<Connection&>(const_cast<Seat&>(seat)).unread(); }));
}

bool Server::Impl::make_room() {
  Connection* connection = to_make_room();
  if (connection) connection->evict_locked();
  return connection != nullptr;
}

void Server::Impl::run(asio::io_context& context) {
  for (;;) {
    try {
      context.run();
      return;
    } catch (const std::exception& e) {
      log(std::string("a failure was left unhandled: ") + e.what());
    }
  }
}

Server::Server(Handler& handler, ServerLimits limits)
    : impl_(std::make_unique<Impl>(handler, limits)) {}

Server::~Server() { stop(); }

int Server::listen(int port) {
  error_code error;
  const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(at.protocol(), error);
#ifndef _WIN32
  // A restart on the same port must not wait for the last run's connections in TIME_WAIT. (On
  // Windows the option would let another program take the port too, and TIME_WAIT does not
  // keep a listening socket from it anyway.)
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
#endif
  if (!error) acceptor.bind(at, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (!error) acceptor.non_blocking(true, error);
  if (error)
    throw table::Failure("127.0.0.1:" + std::to_string(port), "cannot listen: " + error.message());
  return acceptor.local_endpoint().port();
}

void Server::start() {
  Impl& x = *impl_;
  try {
    x.io_guard.emplace(x.io.get_executor());
    for (int i = 0; i < std::max(1, x.limits.threads); ++i)
      x.threads.emplace_back([&x] { Impl::run(x.io); });
  } catch (const std::system_error& e) {
    stop();
    throw table::Failure("the studio's server", std::string("cannot start: ") + e.what());
  }
  std::lock_guard<std::mutex> lock(x.mutex);
  x.accept();
}

void Server::stop() {
  Impl& x = *impl_;
  if (x.stopping.exchange(true)) return;
  {
    std::unique_lock<std::mutex> lock(x.mutex);
    error_code ignored;
    x.acceptor.close(ignored);
    x.accept_pause.cancel();
    if (x.waiting) x.waiting->close(ignored);
    for (const std::shared_ptr<Impl::Connection>& connection : x.connections)
      connection->close_later();
    // A connection being answered closes once its answer is made.
    if (!x.threads.empty()) x.none_left.wait(lock, [&] { return x.connections.empty(); });
  }
  x.io_guard.reset();
  for (std::thread& thread : x.threads) thread.join();
}

}  // namespace studio
