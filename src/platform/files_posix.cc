#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {
namespace {

class PosixFile : public kit::File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(); }

  bool seek(uint32_t offset) override { return ::lseek(fd_, offset, SEEK_SET) == off_t(offset); }

  bool read(void* buffer, uint32_t size, uint32_t* done) override {
    return transfer(size, done, [&](uint32_t at) {
      return ::read(fd_, static_cast<char*>(buffer) + at, size - at);
    });
  }

  bool write(const void* data, uint32_t size, uint32_t* done) override {
    return transfer(size, done, [&](uint32_t at) {
      return ::write(fd_, static_cast<const char*>(data) + at, size - at);
    });
  }

  int64_t length() override {
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
  }

  bool close() override {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  // Repeats the call until all is moved, the end of the file is reached or an error comes.
  template <typename Call>
  bool transfer(uint32_t size, uint32_t* done, Call call) {
    uint32_t at = 0;
    while (at < size) {
      const ssize_t n = call(at);
      if (n < 0) {
        *done = at;
        return false;
      }
      if (n == 0) break;
      at += uint32_t(n);
    }
    *done = at;
    return true;
  }

  int fd_;
};

}  // namespace

std::unique_ptr<kit::File> Files::open_existing(const char* name, kit::Access access) {
  const int fd = ::open(name, (access == kit::Access::kRead ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFile>(fd);
}

}  // namespace platform
