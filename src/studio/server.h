// The studio's transport: HTTP/1.1 on 127.0.0.1 with Boost.Beast. The bytes of each connection
// go through an HttpCodec (server_protocol.h), which asks the handler to admit a request on its
// header section and then to answer it whole. Beast stays inside the server's .cc files.
//
// What no client can take: a thread (a few serve every connection, so that a slow answer such as
// a save waiting for another program's lock holds up one of them and no other connection); more
// than `connections` connections (past them one makes room as seating.h has it: one that has shown
// no credential before one that has); time (limits for waiting, for a header section, for a
// request and for an answer to be taken);
// memory (no body is read before the handler has admitted its header section, and none past the
// limit it set).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "studio/handler.h"

namespace studio {

struct ServerLimits {
  size_t connections = 64;
  // A connection waiting for its next request is closed after this.
  std::chrono::milliseconds idle{30000};
  // A request must come whole (its header section and its body) within this of its first byte,
  // or it gets 408; an answer not taken by the client within this closes the connection.
  std::chrono::milliseconds request{30000};
  // Its header section must come whole within this of its first byte, or it gets 408.
  std::chrono::milliseconds header{10000};
  // After an answer that ends the connection, what the client still sends is read and dropped
  // for this long or up to `linger_bytes`, so that it reads the answer rather than a reset.
  std::chrono::milliseconds linger{1000};
  size_t linger_bytes = size_t(4) << 20;
  // Threads that run the sockets and the handler.
  int threads = 4;
};

class Server {
 public:
  explicit Server(Handler& handler, ServerLimits limits = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on 127.0.0.1:`port`, any free port for 0; returns the port. Throws table::Failure
  // when it cannot.
  int listen(int port);
  // Serves on threads of its own until stop(). Throws table::Failure when they cannot start.
  void start();
  // Closes every connection at once, whatever its client does, waits for the handler calls under
  // way (their answers are not sent) and returns.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace studio
