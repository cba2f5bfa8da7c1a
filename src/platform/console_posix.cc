// Standard output and error on Linux: bytes, through write(2).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console.h"

namespace platform {

size_t console_width(Stream) { return 0; }

bool write_standard(Stream stream, const std::string& text, std::string& error) {
  const int descriptor = stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(descriptor, text.data() + done, text.size() - done);
    // A signal came before any byte was taken, so the same remainder is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying it could loop for ever.
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing could be written";
      return false;
    }
    // A write may be partial: if 4 of 10 bytes went, the next starts at 4.
    done += size_t(n);
  }
  return true;
}

}  // namespace platform
