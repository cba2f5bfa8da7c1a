// HTTP/1.1 (RFC 9110 and RFC 9112) of one connection of the studio, over bytes and without a
// socket: what a client sends is parsed here with Beast's parser and what the server sends is
// written here, so that the socket server and the fuzz target run the same code.
//
// What it promises: the header section alone makes the Request's headers (the trailer fields of
// a chunked body never join them); field lines given more than once are joined with ", " (RFC
// 9110 §5.3; Cookie with "; ", RFC 6265 §5.4), so that two Hosts make one that is not well
// formed; the handler admits a request on its header section before any of its body is taken,
// which is then held to the limit it set. A parse error gets 400, a header section over 16 KB
// 431, a body over its limit 413, a transfer coding other than one chunked 400 or 501. Every
// answer has a Date and a Content-Length (that of the GET's body for HEAD, which gets no body).
// An answer of 400 or more ends the connection, as does a Transfer-Encoding or a request that
// asks for it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "studio/handler.h"

namespace studio {

// The longest header section taken (request line and fields).
inline constexpr size_t kHeaderLimit = 16 * 1024;

class HttpCodec {
 public:
  // What the connection is to do once `output()` is sent.
  enum class Step {
    kRead,    // take more bytes: receive()
    kHandle,  // a whole request waits: answer(handler.answer(request(), admitted()))
    kClose,   // end the connection, lingeringly
  };

  // Admits requests through `handler`; answering them is the caller's, which may do it on
  // another thread.
  explicit HttpCodec(const Handler& handler);
  ~HttpCodec();
  HttpCodec(const HttpCodec&) = delete;
  HttpCodec& operator=(const HttpCodec&) = delete;

  // Takes bytes the client sent and goes as far as they allow.
  Step receive(std::string_view bytes);
  // The client has sent all it will.
  Step receive_end();
  // The answer to request(): written to output(), then the next request, if it came already.
  Step answer(const Response& response);
  // The request did not come whole in time: 408, or nothing when none had begun.
  Step time_out();

  const Request& request() const;
  // What the handler let request() in to, on its header section.
  const Admitted& admitted() const;
  // What is to be sent, in order; the caller takes it away as it sends it.
  std::string& output();
  // Whether the connection waits for a request of which nothing has come.
  bool idle() const;
  // Whether part of a header section has come, and not all of it.
  bool reading_header() const;
  // Whether a request of this connection was admitted on a credential (Admitted::credential).
  bool credential_shown() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The date as a Date header gives it (RFC 9110 §5.6.7): "Sun, 06 Nov 1994 08:49:37 GMT".
std::string http_date(long long seconds_since_1970);

// Serves `input` as the bytes of one connection, handed over `piece` bytes at a time, with the
// handler called in turn, and returns all that the server sends back. For the fuzz target.
std::string serve_bytes(Handler& handler, std::string_view input, size_t piece = size_t(-1));

}  // namespace studio
