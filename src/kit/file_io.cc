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

}  // namespace kit
