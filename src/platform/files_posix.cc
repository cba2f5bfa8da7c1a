// The kit's file interface over POSIX calls, for Linux: open(2) and friends, flock(2) and an
// open-file-description lock of fcntl(2) for the lock, and a new file renamed into place for
// whole-file writes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/files.h"

namespace platform {
namespace {

std::string system_error(int code) { return std::strerror(code); }

// What a name that is not a regular file is, in words that match the system's own.
std::string not_a_file(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "Is a directory";
  if (S_ISFIFO(st.st_mode)) return "Is a FIFO (a named pipe), not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "Is a device, not a file";
  if (S_ISSOCK(st.st_mode)) return "Is a socket, not a file";
  return "Is not a regular file";
}

class PosixFile : public kit::File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(); }

  bool seek(uint32_t offset) override {
    return check(::lseek(fd_, offset, SEEK_SET) == off_t(offset));
  }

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
    return check(::fstat(fd_, &st) == 0) ? int64_t(st.st_size) : -1;
  }

  bool close() override {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return check(::close(fd) == 0);
  }

  // Two locks of one kind: flock, which other programs of ours take, and a lock of fcntl's
  // kind, which Wine takes for a Windows program's LockFileEx, so that the window editor under
  // Wine and the tool on Linux keep out of each other's way too. Both go with the descriptor.
  bool lock(kit::LockKind kind, double seconds) override {
    const bool exclusive = kind == kit::LockKind::kExclusive;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool flocked = false;
    for (;;) {
      if (!flocked) flocked = ::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
      if (flocked) {
        struct flock whole = {};
        whole.l_type = exclusive ? F_WRLCK : F_RDLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd_, F_OFD_SETLK, &whole) == 0) return true;
      }
      if (errno != EWOULDBLOCK && errno != EAGAIN && errno != EACCES && errno != EINTR)
        return check(false);
      if (std::chrono::steady_clock::now() >= end) {
        if (flocked) ::flock(fd_, LOCK_UN);
        error_ = "Locked by another program";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  bool flush() override { return check(::fsync(fd_) == 0); }

  bool identify(kit::FileId& id) override {
    struct stat st;
    if (!check(::fstat(fd_, &st) == 0)) return false;
    id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
  }

  std::string error() const override { return error_; }

 private:
  bool check(bool ok) {
    if (!ok) error_ = system_error(errno);
    return ok;
  }

  // Repeats the call until all is moved, the end of the file is reached or an error comes.
  template <typename Call>
  bool transfer(uint32_t size, uint32_t* done, Call call) {
    uint32_t at = 0;
    while (at < size) {
      const ssize_t n = call(at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *done = at;
        return check(false);
      }
      if (n == 0) break;
      at += uint32_t(n);
    }
    *done = at;
    return true;
  }

  int fd_;
  std::string error_;
};

// Writes all of `bytes` to `fd`.
bool write_all(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    at += size_t(n);
  }
  return true;
}

// A new, empty file beside `name`, named so that nothing else takes it: ".NAME.NNNN.tmp".
int create_beside(const std::string& name, std::string& temporary) {
  static unsigned counter = 0;
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    temporary = folder + "." + base + "." + std::to_string(::getpid()) + "-" +
                std::to_string(++counter) + "-" + std::to_string(tick % 100000) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives `temporary` the name `name`; with Replace::kNever only when nothing has it.
bool rename_into_place(const std::string& temporary, const std::string& name,
                       kit::Replace replace) {
  if (replace == kit::Replace::kAlways) return ::rename(temporary.c_str(), name.c_str()) == 0;
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails the same way on a taken name.
  if (::link(temporary.c_str(), name.c_str()) != 0) return false;
  ::unlink(temporary.c_str());
  return true;
}

}  // namespace

std::unique_ptr<kit::File> Files::open_existing(const char* name, kit::Access access) {
  const int mode = access == kit::Access::kRead    ? O_RDONLY
                   : access == kit::Access::kWrite ? O_WRONLY
                                                   : O_RDWR;
  // Without O_NONBLOCK, opening a FIFO waits for its other end for ever.
  const int fd = ::open(name, mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error_ = system_error(errno);
    return nullptr;
  }
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    error_ = known ? not_a_file(st) : system_error(errno);
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<PosixFile>(fd);
}

kit::WriteResult Files::write_file(const char* name, const std::string& bytes,
                                   kit::Replace replace) {
  using kit::WriteResult;
  struct stat st;
  if (::lstat(name, &st) == 0) {
    if (replace == kit::Replace::kNever) {
      error_ = system_error(EEXIST);
      return WriteResult::kNameTaken;
    }
    if (S_ISDIR(st.st_mode)) {
      error_ = "Is a directory";
      return WriteResult::kFailed;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      // A device or a pipe: write into it, as a shell's redirection would.
      const int fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) {
        error_ = system_error(errno);
        return WriteResult::kFailed;
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      const bool written = write_all(fd, bytes);
      const int code = errno;
      const bool closed = ::close(fd) == 0;
      if (!written || !closed) error_ = system_error(written ? errno : code);
      return written && closed ? WriteResult::kWritten : WriteResult::kFailed;
    }
  }
  std::string temporary;
  const int fd = create_beside(name, temporary);
  if (fd < 0) {
    error_ = system_error(errno);
    return WriteResult::kFailed;
  }
  bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  int code = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && !rename_into_place(temporary, name, replace)) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    error_ = system_error(code);
    return code == EEXIST ? WriteResult::kNameTaken : WriteResult::kFailed;
  }
  // The folder is not pushed to the disk: after a crash the name holds the old file or the new
  // one, each whole, which is all that is promised.
  return WriteResult::kWritten;
}

bool Files::remove(const char* name) {
  struct stat st;
  if (::lstat(name, &st) == 0 && S_ISDIR(st.st_mode)) {
    error_ = "Is a directory";
    return false;
  }
  if (::unlink(name) == 0) return true;
  error_ = system_error(errno);
  return false;
}

bool Files::status(const char* name, kit::FileStatus& status) {
  struct stat st;
  if (::stat(name, &st) != 0) {
    error_ = system_error(errno);
    return false;
  }
  status.id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  status.size = int64_t(st.st_size);
  status.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool Files::make_folders(const char* name) {
  const std::string path = name;
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      error_ = system_error(errno);
      return false;
    }
  }
  struct stat st;
  if (::stat(name, &st) != 0) {
    error_ = system_error(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error_ = system_error(ENOTDIR);
    return false;
  }
  return true;
}

}  // namespace platform
