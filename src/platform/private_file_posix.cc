// A private file on Linux: a folder of mode 0700 by mkdtemp, whatever the umask, held with a
// shared flock for as long as the file is in use.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/private_file.h"

namespace platform {
namespace {

constexpr char kPrefix[] = "paletas-";
constexpr size_t kFolderName = sizeof kPrefix - 1 + 6;  // mkdtemp's six characters

// Where a folder of its own is made, the runtime folder first: the user's own, in memory.
std::vector<std::string> bases() {
  std::vector<std::string> found;
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* base = std::getenv(variable); base && *base) found.push_back(base);
  found.push_back("/tmp");
  return found;
}

bool write_all(int fd, const std::string& bytes, int& code) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      code = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool PrivateFile::write(const std::string& name, const std::string& bytes, std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string folder;
  int code = 0;
  for (const std::string& base : bases()) {
    std::string pattern = base + "/" + kPrefix + "XXXXXX";
    if (::mkdtemp(pattern.data())) {
      folder = pattern;
      break;
    }
    code = errno;
  }
  if (folder.empty()) {
    error = std::string("no private folder can be made: ") + std::strerror(code);
    return false;
  }
  // Held before the file is made: a folder that is unlocked and holds the file was left.
  const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string path = folder + "/" + name;
  int fd = -1;
  bool ok = held >= 0 && ::flock(held, LOCK_SH) == 0;
  if (ok) {
    fd = ::openat(held, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
  }
  if (!ok) code = errno;
  ok = ok && write_all(fd, bytes, code);
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    error = path + ": " + std::strerror(code);
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    if (held >= 0) ::close(held);
    return false;
  }
  path_ = path;
  held_ = held;
  return true;
}

std::string PrivateFile::path() {
  std::lock_guard<std::mutex> lock(mutex_);
  return path_;
}

void PrivateFile::remove() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  ::rmdir(path_.substr(0, path_.find_last_of('/')).c_str());
  ::close(int(held_));
  path_.clear();
  held_ = -1;
}

void remove_abandoned_private_files(const std::string& name) {
  for (const std::string& base : bases()) {
    const int at = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) continue;
    DIR* entries = ::fdopendir(::dup(at));
    while (const dirent* entry = entries ? ::readdir(entries) : nullptr) {
      const std::string folder = entry->d_name;
      if (folder.size() != kFolderName || folder.rfind(kPrefix, 0) != 0) continue;
      // Only a folder of this user's as mkdtemp makes it, not held by a program that runs, and
      // holding the file as a PrivateFile makes it.
      const int held =
          ::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (held < 0) continue;
      struct stat about {};
      struct stat file {};
      if (::fstat(held, &about) == 0 && about.st_uid == ::geteuid() &&
          (about.st_mode & 07777) == 0700 && ::flock(held, LOCK_EX | LOCK_NB) == 0 &&
          ::fstatat(held, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) &&
          file.st_uid == ::geteuid() && ::unlinkat(held, name.c_str(), 0) == 0)
        ::unlinkat(at, folder.c_str(), AT_REMOVEDIR);
      ::close(held);
    }
    if (entries) ::closedir(entries);
    ::close(at);
  }
}

}  // namespace platform
