// Fuzz target: the bytes of one connection, as the studio's server reads them from a socket, into
// its HTTP (server_protocol.cc) and on to the handler, in memory. No crash; what goes back is
// whole answers one after the other, each dated and with its length, and none after one of 400
// or more; and when none is a success, neither the working table nor the file has changed.
//
// The input: a byte saying how the bytes arrive (1 to 64 at a time, or all at once from 128 up),
// then the bytes. The seeds carry the studio's Host (127.0.0.1:4242) and its token.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "studio/server_protocol.h"
#include "studio_fixture.h"

namespace {

using namespace fuzz_studio;

// The value of field `name` ("content-length") in a header section, or npos when missing.
size_t field(std::string_view header, std::string_view name) {
  size_t at = 0;
  while ((at = header.find("\r\n", at)) != std::string_view::npos) {
    at += 2;
    if (header.size() - at > name.size() && header[at + name.size()] == ':' &&
        std::equal(name.begin(), name.end(), header.begin() + long(at),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
      return at + name.size() + 1;
  }
  return std::string_view::npos;
}

// Walks the answers in `sent`; returns whether one of them was a success.
bool check_answers(std::string_view sent) {
  bool success = false;
  size_t at = 0;
  while (at < sent.size()) {
    check(sent.compare(at, 9, "HTTP/1.1 ") == 0);
    const size_t end = sent.find("\r\n\r\n", at);
    check(end != std::string_view::npos);
    const std::string_view header = sent.substr(at, end + 2 - at);
    const int status = std::atoi(std::string(header.substr(9, 3)).c_str());
    check(status >= 100 && status < 600);
    at = end + 4;
    if (status == 100) continue;
    check(field(header, "date") != std::string_view::npos);
    const size_t length_at = field(header, "content-length");
    check(length_at != std::string_view::npos);
    const size_t length = size_t(std::atoll(std::string(header.substr(length_at)).c_str()));
    if (status < 400) success = true;
    // An answer to HEAD has no body; which request was one is not known here.
    const bool body =
        at + length <= sent.size() &&
        (at + length == sent.size() || sent.compare(at + length, 9, "HTTP/1.1 ") == 0);
    if (body) at += length;
    // The connection ends after an error.
    if (status >= 400) check(at == sent.size());
  }
  return success;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = data[0] >= 128 ? size_t(-1) : 1 + data[0] % 64;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  static fakes::MemoryFileSystem files;
  Studio studio(files);
  studio::Session& session = studio.session;
  studio::Handler& handler = studio.handler;

  const kit::TeamTable before = session.working();
  const std::string sent = studio::serve_bytes(handler, input, piece);
  if (!check_answers(sent)) {
    check(session.working() == before);
    const fakes::Bytes& after = files.files["tizal.1"];
    check(after.size() == game().size() &&
          std::memcmp(after.data(), game().data(), after.size()) == 0);
  }
  return 0;
}
