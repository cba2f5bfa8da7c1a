#include "kit/record_bytes.h"

#include <algorithm>

namespace kit {

std::string read_start(File& file, size_t most) {
  // Only as much as the file holds is set aside: a history may be read with a bound of megabytes.
  const int64_t length = file.length();
  std::string bytes(length >= 0 ? std::min(size_t(length), most) : most, '\0');
  uint32_t done = 0;
  if (bytes.empty() || !file.seek(0) || !file.read(&bytes[0], uint32_t(bytes.size()), &done))
    done = 0;
  bytes.resize(done);
  return bytes;
}

}  // namespace kit
