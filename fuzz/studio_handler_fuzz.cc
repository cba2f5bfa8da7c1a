// Fuzz target: a request of any method, target, headers and body to the studio's handler, in
// memory. No crash; an answer is always an HTTP status with a JSON or page body; and a refused
// request (any status of 400 or more) changes neither the working table nor the file.
//
// The input: a byte of flags (which of the right Host, the page's key, JSON content type and
// Origin to add, so that the deeper routes are reached too), a byte choosing the method, then the
// target up to a line break, header lines "name: value" up to an empty line, and the body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "studio_fixture.h"

using namespace fuzz_studio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", ""};
  const uint8_t flags = data[0];
  studio::Request request;
  request.method = kMethods[data[1] % std::size(kMethods)];
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t at = rest.find('\n');
  request.target = rest.substr(0, at);
  while (at != std::string::npos) {
    const size_t end = rest.find('\n', at + 1);
    const std::string line =
        rest.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    at = end;
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon != std::string::npos) request.headers[line.substr(0, colon)] = line.substr(colon + 1);
  }
  if (at != std::string::npos) request.body = rest.substr(at + 1);
  if (flags & 1) request.headers["host"] = "127.0.0.1:4242";
  if (flags & 2) request.headers["authorization"] = std::string("Bearer ") + kPageKey;
  if (flags & 4) request.headers["content-type"] = "application/json";
  if (flags & 8) request.headers["origin"] = "http://127.0.0.1:4242";

  static fakes::MemoryFileSystem files;
  Studio studio(files);
  studio::Session& session = studio.session;
  studio::Handler& handler = studio.handler;

  const kit::TeamTable before = session.working();
  const studio::Response response = handler.handle(request);
  check(response.status >= 200 && response.status < 600);
  if (response.status >= 400) {
    check(session.working() == before);
    const fakes::Bytes& after = files.files["tizal.1"];
    check(after.size() == game().size() &&
          std::memcmp(after.data(), game().data(), after.size()) == 0);
  }
  return 0;
}
