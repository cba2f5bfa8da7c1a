// What the studio's server tests share: a studio on a file in memory served on a real socket of
// 127.0.0.1, a keep-alive client of Beast's own, and a connection of plain bytes for requests no
// HTTP library would send. Every wait has a deadline.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "kit/game_file.h"
#include "memory_files.h"
#include "studio/assets.h"
#include "studio/server.h"
#include "studio/session.h"
#include "table/picture.h"
#include "test_files.h"

namespace studio_server_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kToken[] = "fedcba9876543210fedcba9876543210";
constexpr char kPageKey[] = "0123456789abcdef0123456789abcdef";  // what the sign-in gives the page

// A keep-alive connection to the studio, with Beast's own HTTP client.
class Client {
 public:
  explicit Client(int port) : port_(port), socket_(io_) {
    socket_.connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  }
  http::response<http::string_body> send(http::verb verb, const std::string& target,
                                         const std::string& body = "", bool signed_in = true) {
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    if (signed_in) request.set(http::field::authorization, std::string("Bearer ") + kToken);
    if (verb == http::verb::post) request.set(http::field::content_type, "application/json");
    request.body() = body;
    request.prepare_payload();
    request.keep_alive(true);
    // A server that refuses a body answers before it has all of it, and closes: what it said is
    // still there to read.
    beast::error_code ignored;
    http::write(socket_, request, ignored);
    http::response<http::string_body> response;
    http::read(socket_, buffer_, response);
    return response;
  }

 private:
  int port_;
  asio::io_context io_;
  tcp::socket socket_;
  beast::flat_buffer buffer_;

 public:
  // Whether the server has closed this connection.
  bool closed() {
    char byte;
    beast::error_code error;
    socket_.read_some(asio::buffer(&byte, 1), error);
    return error == asio::error::eof;
  }
};

// An answer as it came.
struct Answer {
  int status = 0;                              // 0: none came whole in time
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? "" : found->second;
  }
};

// A connection of plain bytes, for requests no HTTP library would send; every wait has a
// deadline.
class Raw {
 public:
  enum End { kOpen, kClosed, kReset };

  explicit Raw(int port, bool connect_now = true, int receive_buffer = 0) : port_(port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0)
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    if (connect_now) connect();
  }
  ~Raw() { ::close(fd_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;

  bool connect() {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port_));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  }

  // Sends all of `bytes`; false when the connection ended first or the deadline passed.
  bool send(std::string_view bytes, Clock::duration within = 10s) {
    const auto deadline = Clock::now() + within;
    while (!bytes.empty()) {
      if (!wait(POLLOUT, deadline)) return false;
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(size_t(n));
    }
    return true;
  }

  // The next answer (an interim one too); status 0 when none came whole within the deadline.
  Answer answer(bool head = false, Clock::duration within = 10s) {
    const auto deadline = Clock::now() + within;
    for (;;) {
      const size_t end = buffer_.find("\r\n\r\n");
      if (end != std::string::npos) {
        Answer answer;
        std::istringstream lines(buffer_.substr(0, end));
        std::string line;
        std::getline(lines, line);
        if (line.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::atoi(line.c_str() + 9);
        while (std::getline(lines, line)) {
          const size_t colon = line.find(':');
          std::string name = line.substr(0, colon);
          for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
          std::string value = line.substr(colon + 2);
          if (!value.empty() && value.back() == '\r') value.pop_back();
          answer.headers[name] = value;
        }
        const size_t length = head || answer.status < 200
                                  ? 0
                                  : size_t(std::atoll(answer.header("content-length").c_str()));
        if (buffer_.size() >= end + 4 + length) {
          answer.body = buffer_.substr(end + 4, length);
          buffer_.erase(0, end + 4 + length);
          return answer;
        }
      }
      if (fill(deadline) <= 0) return {};
    }
  }

  // How the connection ends by the deadline, reading and dropping what still comes.
  End end(Clock::duration within = 10s) {
    const auto deadline = Clock::now() + within;
    buffer_.clear();
    for (;;) {
      const int got = fill(deadline);
      buffer_.clear();
      if (got == 0) return kClosed;
      if (got == -1) return errno == ECONNRESET ? kReset : kClosed;
      if (got == -2) return kOpen;
    }
  }

  int fd() const { return fd_; }

 private:
  bool wait(short events, Clock::time_point deadline) {
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, events, 0};
      const int n = ::poll(&p, 1, int(left.count()));
      if (n > 0) return true;
      if (n < 0 && errno != EINTR) return false;
    }
  }

  // More bytes: how many, 0 at the end, -1 on an error (in errno), -2 at the deadline.
  int fill(Clock::time_point deadline) {
    if (!wait(POLLIN, deadline)) return -2;
    char bytes[65536];
    const ssize_t n = ::recv(fd_, bytes, sizeof bytes, 0);
    if (n > 0) buffer_.append(bytes, size_t(n));
    return n < 0 ? -1 : int(n);
  }

  int port_;
  int fd_;
  std::string buffer_;
};

class StudioServer : public testing::Test {
 protected:
  StudioServer() {
    files.files["tizal.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 9);
    session = std::make_unique<studio::Session>(files, "tizal.1", false);
    handler = std::make_unique<studio::Handler>(
        *session, studio::PageTemplate{table::builtin_template(), true, ""}, kToken,
        studio::page_assets(), kPageKey);
    serve({});
  }
  ~StudioServer() override { server->stop(); }

  // A server of these limits in place of the one there is, on a port of its own.
  void serve(const studio::ServerLimits& limits) {
    if (server) server->stop();
    server = std::make_unique<studio::Server>(*handler, limits);
    port = server->listen(0);
    handler->set_port(port);
    server->start();
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port); }

  // The header section of a request as a script of the studio's sends it: to its Host, with the
  // token; `fields` are lines of more header fields, each ending in CRLF.
  std::string header_section(const std::string& method, const std::string& target,
                             const std::string& fields = "") const {
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: " + host() +
                       "\r\nAuthorization: Bearer " + kToken + "\r\n" + fields;
    if (method == "POST") text += "Content-Type: application/json\r\n";
    return text + "\r\n";
  }
  std::string request(const std::string& method, const std::string& target,
                      const std::string& body = "", const std::string& fields = "") const {
    const std::string length =
        method == "POST" ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "";
    return header_section(method, target, length + fields) + body;
  }

  uint16_t word(int team, int slot) { return kit::slot_word(session->working(), team, slot); }

  fakes::MemoryFileSystem files;
  std::unique_ptr<studio::Session> session;
  std::unique_ptr<studio::Handler> handler;
  std::unique_ptr<studio::Server> server;
  int port = 0;
};

}  // namespace studio_server_test
