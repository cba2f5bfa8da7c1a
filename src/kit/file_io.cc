#include "kit/file_io.h"

#include <chrono>
#include <thread>

namespace kit {

std::unique_ptr<File> FileSystem::open_waiting(const char* name, Access access, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    std::unique_ptr<File> file = open_existing(name, access);
    if (file || !busy() || std::chrono::steady_clock::now() >= end) return file;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string FileSystem::folder_of(const char* name) {
  const std::string path = name;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where nothing finer is known: what opens as a file is one, whatever stands at the name.
std::unique_ptr<File> FileSystem::open_unfollowed(const char* name, Kind& kind, Access access) {
  std::unique_ptr<File> file = open_existing(name, access);
  kind = file ? Kind::kFile : Kind::kMissing;
  return file;
}

}  // namespace kit
