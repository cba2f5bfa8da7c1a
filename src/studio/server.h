// The studio's transport: HTTP/1.1 on 127.0.0.1 with Boost.Beast, each request handed whole to
// a plain handler. Beast stays inside server_beast.cc.
#pragma once

#include <functional>
#include <memory>

#include "studio/handler.h"

namespace studio {

class Server {
 public:
  explicit Server(std::function<Response(const Request&)> handler);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on 127.0.0.1:`port`, any free port for 0; returns the port. Throws table::Failure
  // when it cannot.
  int listen(int port);
  // Serves on threads of its own until stop().
  void start();
  // Stops taking connections and returns once the open ones have ended: one waiting for its next
  // request at once, one being answered after its response.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace studio
