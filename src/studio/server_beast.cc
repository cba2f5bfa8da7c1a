// The studio's HTTP server over Boost.Beast: one thread accepts, one thread a connection reads
// requests (a body of at most 1 MiB), hands each to the handler and writes its response.
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "studio/server.h"
#include "table/failure.h"

namespace studio {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Server::Impl {
  explicit Impl(std::function<Response(const Request&)> h) : handler(std::move(h)), acceptor(io) {}

  void serve(tcp::socket& socket) {
    beast::flat_buffer buffer;
    beast::error_code error;
    for (;;) {
      http::request_parser<http::string_body> parser;
      parser.body_limit(kMaxBody);
      parser.header_limit(16 * 1024);
      http::read(socket, buffer, parser, error);
      if (error == http::error::body_limit) {
        respond(
            socket,
            {413, {{"Content-Type", "application/json"}}, "{\"error\":\"the body is over 1 MiB\"}"},
            false);
        break;
      }
      if (error) break;  // the other end went, or sent what is not HTTP
      const http::request<http::string_body>& message = parser.get();
      Request request;
      request.method = std::string(message.method_string());
      request.target = std::string(message.target());
      for (const auto& field : message) {
        request.headers[ascii_lower(std::string(field.name_string()))] = std::string(field.value());
      }
      request.body = message.body();
      if (!respond(socket, handler(request), message.keep_alive())) break;
      if (!message.keep_alive()) break;
    }
    socket.shutdown(tcp::socket::shutdown_both, error);
  }

  static bool respond(tcp::socket& socket, const Response& response, bool keep_alive) {
    http::response<http::string_body> message{http::status(response.status), 11};
    for (const auto& [name, value] : response.headers) message.set(name, value);
    message.body() = response.body;
    message.keep_alive(keep_alive);
    message.prepare_payload();
    beast::error_code error;
    http::write(socket, message, error);
    return !error;
  }

  // Connections hold sockets of `io`, so none may outlive it: stop() ends them all and waits.
  // A socket is entered here before its thread starts and closed under the same lock, so that
  // stop() never shuts down a descriptor that has been handed on to someone else.
  void run_connection(std::unique_ptr<tcp::socket> socket) {
    serve(*socket);
    std::lock_guard<std::mutex> lock(connections_mutex);
    open_connections.erase(socket.get());
    socket.reset();
    connections_ended.notify_all();
  }

  std::function<Response(const Request&)> handler;
  asio::io_context io;
  tcp::acceptor acceptor;
  std::thread accepting;
  std::atomic<bool> stopping{false};
  std::mutex connections_mutex;
  std::condition_variable connections_ended;
  std::set<tcp::socket*> open_connections;
};

Server::Server(std::function<Response(const Request&)> handler)
    : impl_(std::make_unique<Impl>(std::move(handler))) {}

Server::~Server() { stop(); }

int Server::listen(int port) {
  beast::error_code error;
  const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  impl_->acceptor.open(at.protocol(), error);
  if (!error) impl_->acceptor.bind(at, error);
  if (!error) impl_->acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error)
    throw table::Failure("127.0.0.1:" + std::to_string(port), "cannot listen: " + error.message());
  return impl_->acceptor.local_endpoint().port();
}

void Server::start() {
  impl_->accepting = std::thread([impl = impl_.get()] {
    while (!impl->stopping) {
      beast::error_code error;
      auto socket = std::make_unique<tcp::socket>(impl->io);
      impl->acceptor.accept(*socket, error);
      if (error) {
        if (impl->stopping) break;
        continue;
      }
      std::lock_guard<std::mutex> lock(impl->connections_mutex);
      impl->open_connections.insert(socket.get());
      std::thread([impl, s = std::move(socket)]() mutable {
        impl->run_connection(std::move(s));
      }).detach();
    }
  });
}

void Server::stop() {
  if (impl_->stopping.exchange(true) || !impl_->acceptor.is_open()) return;
  beast::error_code error;
  // A thread blocked in accept() wakes only for a connection: one of our own.
  const tcp::endpoint at = impl_->acceptor.local_endpoint(error);
  if (!error) {
    tcp::socket poke(impl_->io);
    poke.connect(at, error);
  }
  if (impl_->accepting.joinable()) impl_->accepting.join();
  impl_->acceptor.close(error);
  // Wakes every connection waiting for its next request; one being answered ends after it.
  std::unique_lock<std::mutex> lock(impl_->connections_mutex);
  for (tcp::socket* socket : impl_->open_connections)
    ::shutdown(socket->native_handle(), static_cast<int>(tcp::socket::shutdown_both));
  impl_->connections_ended.wait(lock, [&] { return impl_->open_connections.empty(); });
}

}  // namespace studio
