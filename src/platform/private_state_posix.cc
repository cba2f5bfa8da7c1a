// The user's private state on Linux: a folder of mode 0700 under $XDG_STATE_HOME, a name through
// realpath(3), and a claim held with flock(2).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix_file.h"
#include "platform/private_state.h"

namespace platform {
namespace {

// The user's home folder, $HOME. (The user database is not asked: the tool is linked statically,
// and glibc's lookup of users needs its shared libraries at run time.)
std::string home_folder() {
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? home : "";
}

// Makes `folder` and the folders above it that are missing, each of mode 0700 (what exists is
// left as it is); false with `error` when one cannot be made.
bool make_private_folders(const std::string& folder, std::string& error) {
  for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": cannot be made (" + system_error(errno) + ")";
      return false;
    }
    if (at == std::string::npos) return true;
  }
}

}  // namespace

std::string private_folder(std::string& error) {
  // As the XDG base directories say: a relative $XDG_STATE_HOME is to be ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base = state && *state == '/' ? state : "";
  if (base.empty()) {
    const std::string home = home_folder();
    if (home.empty()) {
      error = "neither $XDG_STATE_HOME nor a home folder is known";
      return "";
    }
    base = home + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/paletas";
  if (!make_private_folders(folder, error)) return "";
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) {
    error = folder + ": " + system_error(errno);
    return "";
  }
  // Whatever stands there that is not the user's own closed folder is not believed.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    error = folder + ": is not a folder of yours that only you may enter";
    return "";
  }
  return folder;
}

std::string full_name(const std::string& name) {
  char* real = ::realpath(name.c_str(), nullptr);
  if (!real) return name;
  const std::string resolved = real;
  std::free(real);
  return resolved;
}

Claim::Taken Claim::take(const std::string& name, const std::string& text) {
  let_go();
  held_by_.clear();
  // A holder removes the name as it lets go: a claim found on a file that has lost its name is
  // taken again on the file that has it now.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(name.c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
      error_ = name + ": " + system_error(errno);
      return Taken::kFailed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      error_ = name + ": is not a file of yours";
      ::close(fd);
      return Taken::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int code = errno;
      if (code == EWOULDBLOCK) {
        char said[512];
        const ssize_t n = ::pread(fd, said, sizeof said, 0);
        held_by_.assign(said, n > 0 ? size_t(n) : 0);
        while (!held_by_.empty() && (held_by_.back() == '\n' || held_by_.back() == '\r'))
          held_by_.pop_back();
      }
      ::close(fd);
      if (code == EWOULDBLOCK) return Taken::kHeld;
      error_ = name + ": " + system_error(code);
      return Taken::kFailed;
    }
    struct stat now;
    if (::stat(name.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
      ::close(fd);
      continue;
    }
    const std::string line = text + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, line.data(), line.size(), 0) != ssize_t(line.size())) {
      error_ = name + ": " + system_error(errno);
      ::close(fd);
      return Taken::kFailed;
    }
    name_ = name;
    handle_ = fd;
    return Taken::kTaken;
  }
  error_ = name + ": changed at every attempt to take it";
  return Taken::kFailed;
}

void Claim::let_go() {
  if (handle_ < 0) return;
  // Removed while still held: whoever opened it meanwhile finds it has lost its name.
  ::unlink(name_.c_str());
  ::close(int(handle_));
  handle_ = -1;
}

}  // namespace platform
