// The studio's HTTP server over Boost.Asio: a few threads run every socket and timer
// asynchronously, and the handler in line, so that no client gets a thread of its own, an answer
// takes no more hand-over between threads than in a thread of its own, and a slow answer (a save
// waiting for a lock) holds up one thread, not the other connections. Each connection's bytes go
// through an HttpCodec (server_protocol.h) and are moved by a Connection (server_connection.cc);
// this file takes connections and keeps the limits of ServerLimits.
#include <string>
#include <system_error>

#include "platform/console.h"
#include "studio/server_impl.h"
#include "table/failure.h"

namespace studio {
namespace {

// How long taking connections waits when the system has no descriptor or memory for one.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// Failures of accept() that pass once something is closed: taking again at once would only
// fail again, as fast as the system can say so.
bool out_of_resources(const error_code& error) {
  return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
         error == asio::error::no_memory ||
         error == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace

// One write, whole: lines of the server's threads never mix, and a console gets its characters.
void log_line(const std::string& line) {
  std::string ignored;
  platform::write_standard(platform::Stream::kError, "paletas: studio: " + line + "\n", ignored);
}

void Server::Impl::room_may_have_come() {
  if (stopping || !room_wanted.exchange(false)) return;
  std::lock_guard<std::mutex> lock(mutex);
  accept();
}

void Server::Impl::accept() {
  if (stopping) return;
  if (waiting) {
    // What it has sent since it was taken, judged again: it may have come after.
    waiting->judge();
    if (connections.size() >= limits.connections && !make_room()) {
      room_wanted = true;
      return;
    }
    serve(std::move(waiting));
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
        log_line("cannot take a connection (" + error.message() +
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
  std::shared_ptr<Connection> connection;
  try {
    connection = std::make_shared<Connection>(*this, std::move(socket));
    // Before anyone is chosen to make room: on 127.0.0.1 the page's whole header section comes
    // with its connection, and so shows its credential before a stranger's can push it out.
    connection->judge();
  } catch (const std::exception& e) {
    log_line(std::string("cannot serve a connection: ") + e.what());
    return accept();
  }
  if (connections.size() >= limits.connections && !make_room()) {
    // Those waiting had requests coming after all: this one waits for room.
    waiting = std::move(connection);
    room_wanted = true;
    return;
  }
  serve(std::move(connection));
  accept();
}

void Server::Impl::serve(std::shared_ptr<Connection> connection) {
  try {
    connection->list(connections.insert(connections.end(), connection));
    connection->start();
  } catch (const std::exception& e) {
    log_line(std::string("cannot serve a connection: ") + e.what());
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
      log_line(std::string("a failure was left unhandled: ") + e.what());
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
    x.waiting.reset();  // its socket closes with it: nothing of it has begun
    for (const std::shared_ptr<Impl::Connection>& connection : x.connections)
      connection->close_later();
    // A connection being answered closes once its answer is made.
    if (!x.threads.empty()) x.none_left.wait(lock, [&] { return x.connections.empty(); });
  }
  x.io_guard.reset();
  for (std::thread& thread : x.threads) thread.join();
}

}  // namespace studio
