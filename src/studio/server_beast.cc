// The studio's HTTP server over Boost.Asio: one thread runs every socket and timer
// asynchronously and a few others run the handler, so that no client gets a thread of its own
// and a slow answer holds up no other connection. Each connection's bytes go through an
// Exchange (server_protocol.h); this file only moves them and keeps the limits of ServerLimits.
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <future>
#include <iostream>
#include <list>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "studio/server.h"
#include "studio/server_protocol.h"
#include "table/failure.h"

namespace studio {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;
using Guard = asio::executor_work_guard<asio::io_context::executor_type>;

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

  // Takes the next connection, when there is room for it or an idle one can make room.
  void accept();
  void accepted(const error_code& error, tcp::socket socket);
  void serve(tcp::socket socket);
  // A connection ended or came to wait for a request: accept() once what runs now is done.
  void room_may_have_come();
  bool close_oldest_idle();
  void close_all();
  static void run(asio::io_context& context);

  Handler& handler;
  const ServerLimits limits;
  asio::io_context io;    // every socket and timer, on the one thread that runs it
  asio::io_context work;  // the handler's calls, on the workers
  std::optional<Guard> io_guard, work_guard;
  tcp::acceptor acceptor;
  asio::steady_timer accept_pause;
  std::thread io_thread;
  std::vector<std::thread> workers;
  std::atomic<bool> stopping{false};
  // The rest only on the I/O thread.
  bool accepting = false;
  bool accept_posted = false;
  std::optional<tcp::socket> waiting;  // taken at the cap when no idle one could make room
  bool paused = false;
  bool troubled = false;  // said already that connections cannot be taken
  std::list<std::shared_ptr<Connection>> connections;
  // Connections waiting for a request, the one waiting longest first: those never answered, and
  // those answered before, whose client has shown it is the studio's own.
  std::list<Connection*> fresh_idle, used_idle;
};

class Server::Impl::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Server::Impl& server, tcp::socket socket)
      : server_(server),
        socket_(std::move(socket)),
        timer_(server.io),
        exchange_(server.handler),
        buffer_(kReadSize) {}

  void start() { read(); }

  void close() {
    if (phase_ == Phase::kClosed) return;
    const std::shared_ptr<Connection> keep = shared_from_this();
    phase_ = Phase::kClosed;
    leave_idle();
    error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
    server_.connections.erase(listed_at);
    server_.room_may_have_come();
  }

  bool has_bytes_waiting() {
    error_code error;
    return socket_.available(error) > 0;
  }

  // Where the server lists it.
  std::list<std::shared_ptr<Connection>>::iterator listed_at;

 private:
  enum class Phase { kReading, kHandling, kWriting, kLingering, kClosed };

  // Runs a step of the connection; what fails in it (memory, mostly) ends this connection only.
  template <typename Step>
  void guarded(Step&& step) {
    try {
      step();
    } catch (const std::exception& e) {
      log(std::string("a connection is closed after a failure: ") + e.what());
      close();
    }
  }

  void read() {
    phase_ = Phase::kReading;
    if (exchange_.idle()) {
      timing_request_ = false;
      enter_idle();
      arm(Clock::now() + server_.limits.idle);
    } else {
      if (!timing_request_) request_deadline_ = Clock::now() + server_.limits.request;
      timing_request_ = true;
      arm(request_deadline_);
    }
    socket_.async_read_some(
        asio::buffer(buffer_),
        [self = shared_from_this(), round = ++read_round_](const error_code& error, size_t size) {
          if (self->phase_ != Phase::kReading || round != self->read_round_) return;
          self->guarded([&] { self->on_read(error, size); });
        });
  }

  void on_read(const error_code& error, size_t size) {
    leave_idle();
    if (error == asio::error::eof) return go(exchange_.receive_end());
    if (error) return close();
    go(exchange_.receive(std::string_view(buffer_.data(), size)));
  }

  // What the Exchange asked for, once what it wrote is sent.
  void go(Exchange::Step step) {
    if (!exchange_.output().empty()) return send(step);
    switch (step) {
      case Exchange::Step::kRead:
        return read();
      case Exchange::Step::kHandle:
        return handle();
      case Exchange::Step::kClose:
        return linger();
    }
  }

  void send(Exchange::Step then) {
    phase_ = Phase::kWriting;
    sending_ = std::move(exchange_.output());
    exchange_.output().clear();
    // A client that takes no answer is not waited for.
    arm(Clock::now() + server_.limits.request);
    asio::async_write(socket_, asio::buffer(sending_),
                      [self = shared_from_this(), then](const error_code& error, size_t) {
                        if (self->phase_ != Phase::kWriting) return;
                        if (error) return self->close();
                        self->sending_.clear();
                        self->guarded([&] { self->go(then); });
                      });
  }

  // The handler runs on a worker; the answer comes back to this thread.
  void handle() {
    phase_ = Phase::kHandling;
    timing_request_ = false;
    disarm();
    asio::post(server_.work, [self = shared_from_this()]() mutable {
      Response response;
      const bool answering = !self->server_.stopping;  // else its connection is closed already
      if (answering) {
        try {
          response = self->server_.handler.handle(self->exchange_.request());
        } catch (const std::exception& e) {
          response = refusal(500, std::string("the studio failed to answer: ") + e.what());
        }
      }
      // The connection goes back whole, so that it ends on the thread of its socket.
      asio::io_context& io = self->server_.io;
      asio::post(io, [self = std::move(self), response = std::move(response), answering] {
        if (!answering || self->phase_ != Phase::kHandling) return;
        self->guarded([&] { self->go(self->exchange_.answer(response)); });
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
  }

  void drain() {
    socket_.async_read_some(
        asio::buffer(buffer_),
        [self = shared_from_this(), round = ++read_round_](const error_code& error, size_t size) {
          if (self->phase_ != Phase::kLingering || round != self->read_round_) return;
          self->drained_ += size;
          if (error || self->drained_ >= self->server_.limits.linger_bytes) return self->close();
          self->drain();
        });
  }

  void arm(Clock::time_point at) {
    timer_.expires_at(at);
    timer_.async_wait([self = shared_from_this(), round = ++timer_round_](const error_code& error) {
      if (error || round != self->timer_round_) return;
      self->guarded([&] { self->on_deadline(); });
    });
  }

  void disarm() {
    ++timer_round_;
    timer_.cancel();
  }

  void on_deadline() {
    switch (phase_) {
      case Phase::kReading: {
        leave_idle();
        if (exchange_.idle()) return close();
        // The read under way is left to end on its own: its answer is ignored.
        ++read_round_;
        error_code ignored;
        socket_.cancel(ignored);
        return go(exchange_.time_out());
      }
      case Phase::kWriting:
      case Phase::kLingering:
        return close();
      case Phase::kHandling:
      case Phase::kClosed:
        return;
    }
  }

  void enter_idle() {
    std::list<Connection*>& list =
        exchange_.answered_before() ? server_.used_idle : server_.fresh_idle;
    idle_at_ = list.insert(list.end(), this);
    idle_in_ = &list;
    server_.room_may_have_come();
  }

  void leave_idle() {
    if (!idle_in_) return;
    idle_in_->erase(idle_at_);
    idle_in_ = nullptr;
  }

  Server::Impl& server_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  Exchange exchange_;
  std::vector<char> buffer_;
  std::string sending_;
  Phase phase_ = Phase::kReading;
  // Each wait and read has its round: one that a later one has taken over from is ignored.
  unsigned timer_round_ = 0;
  unsigned read_round_ = 0;
  bool timing_request_ = false;
  Clock::time_point request_deadline_;
  size_t drained_ = 0;
  std::list<Connection*>* idle_in_ = nullptr;
  std::list<Connection*>::iterator idle_at_;
};

void Server::Impl::room_may_have_come() {
  if (accept_posted || stopping) return;
  accept_posted = true;
  asio::post(io, [this] {
    accept_posted = false;
    accept();
  });
}

void Server::Impl::accept() {
  if (stopping) return;
  if (waiting) {
    if (connections.size() >= limits.connections && !close_oldest_idle()) return;
    serve(std::move(*waiting));
    waiting.reset();
  }
  if (accepting || paused || !acceptor.is_open()) return;
  // At the cap with no connection idle, the next waits in the listening queue until one ends or
  // comes to wait for its next request.
  if (connections.size() >= limits.connections && fresh_idle.empty() && used_idle.empty()) return;
  accepting = true;
  acceptor.async_accept([this](const error_code& error, tcp::socket socket) {
    accepting = false;
    accepted(error, std::move(socket));
  });
}

void Server::Impl::accepted(const error_code& error, tcp::socket socket) {
  if (stopping || error == asio::error::operation_aborted) return;
  if (error) {
    if (out_of_resources(error)) {
      if (!troubled)
        log("cannot take a connection (" + error.message() +
            "): the idle one waiting longest is closed, or taking waits a little");
      troubled = true;
      close_oldest_idle();
      paused = true;
      accept_pause.expires_after(kAcceptPause);
      accept_pause.async_wait([this](const error_code& waited) {
        paused = false;
        if (!waited) accept();
      });
      return;
    }
    // A client gone before it was taken, and the like: the next one.
    return accept();
  }
  troubled = false;
  if (connections.size() >= limits.connections && !close_oldest_idle()) {
    // The idle ones had requests coming after all: this one waits for room.
    waiting = std::move(socket);
    return;
  }
  serve(std::move(socket));
  accept();
}

void Server::Impl::serve(tcp::socket socket) {
  try {
    auto connection = std::make_shared<Connection>(*this, std::move(socket));
    connection->listed_at = connections.insert(connections.end(), connection);
    connection->start();
  } catch (const std::exception& e) {
    log(std::string("cannot serve a connection: ") + e.what());
  }
}

bool Server::Impl::close_oldest_idle() {
  // One whose request has come but is not read yet is not idle: its client would get a reset.
  for (std::list<Connection*>* list : {&fresh_idle, &used_idle})
    for (Connection* connection : *list)
      if (!connection->has_bytes_waiting()) {
        connection->close();
        return true;
      }
  return false;
}

void Server::Impl::close_all() {
  error_code ignored;
  acceptor.close(ignored);
  accept_pause.cancel();
  if (waiting) waiting->close(ignored);
  while (!connections.empty()) connections.front()->close();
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
  if (error)
    throw table::Failure("127.0.0.1:" + std::to_string(port), "cannot listen: " + error.message());
  return acceptor.local_endpoint().port();
}

void Server::start() {
  Impl& x = *impl_;
  try {
    x.io_guard.emplace(x.io.get_executor());
    x.work_guard.emplace(x.work.get_executor());
    x.io_thread = std::thread([&x] { Impl::run(x.io); });
    for (int i = 0; i < std::max(1, x.limits.workers); ++i)
      x.workers.emplace_back([&x] { Impl::run(x.work); });
  } catch (const std::system_error& e) {
    stop();
    throw table::Failure("the studio's server", std::string("cannot start: ") + e.what());
  }
  asio::post(x.io, [&x] { x.accept(); });
}

void Server::stop() {
  Impl& x = *impl_;
  if (x.stopping.exchange(true)) return;
  if (x.io_thread.joinable()) {
    std::promise<void> closed;
    asio::post(x.io, [&] {
      x.close_all();
      closed.set_value();
    });
    closed.get_future().wait();
  } else {
    x.close_all();
  }
  // Calls of the handler under way end; those not begun are dropped. Then the I/O thread sees
  // their answers come back to closed connections, and ends.
  x.work_guard.reset();
  for (std::thread& worker : x.workers) worker.join();
  x.io_guard.reset();
  if (x.io_thread.joinable()) x.io_thread.join();
}

}  // namespace studio
