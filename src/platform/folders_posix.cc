// What stands beside a file on POSIX systems, for finding its journal: a name's folder, where a
// symbolic link leads, the names of a folder, and a name opened without following it, the file
// opened being what is looked at.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/posix_file.h"

namespace platform {

std::string folder_of(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::string Files::folder_of(const char* name) { return platform::folder_of(name); }

std::string Files::real_name(const char* name) {
  struct stat st;
  if (::lstat(name, &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char* real = ::realpath(name, nullptr);
  if (!real) return name;
  const std::string resolved = real;
  std::free(real);
  return resolved;
}

bool Files::list_folder(const char* folder, const char* ending, std::vector<std::string>& names) {
  DIR* listing = ::opendir(*folder ? folder : ".");
  if (!listing) {
    error_ = system_error(errno);
    return false;
  }
  const size_t tail = std::strlen(ending);
  while (const struct dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name.size() < tail) continue;
    if (name.compare(name.size() - tail, tail, ending) == 0) names.push_back(name);
  }
  ::closedir(listing);
  return true;
}

int64_t Files::names_in_folder(const char* folder, const kit::FileId& id) {
  if (id.scheme != kit::IdScheme::kDeviceInode) return -1;
  DIR* listing = ::opendir(*folder ? folder : ".");
  if (!listing) {
    error_ = system_error(errno);
    return -1;
  }
  int64_t count = 0;
  while (const struct dirent* entry = ::readdir(listing)) {
    // The entry's own inode, as the folder holds it, is looked at more closely only when it may
    // be the file.
    if (entry->d_ino != id.file) continue;
    struct stat st;
    if (::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && uint64_t(st.st_dev) == id.device && uint64_t(st.st_ino) == id.file)
      ++count;
  }
  ::closedir(listing);
  return count;
}

// A lock file is locked through an ordinary descriptor: the wait is one blocking call on Linux.
std::unique_ptr<kit::File> Files::open_lock_file(const char* name, kit::Kind& kind) {
  return open_unfollowed(name, kind, kit::Access::kReadWrite);
}

bool Files::keepers_at(const char* name, kit::Keepers& keepers) {
  struct stat st;
  if (::lstat(name, &st) != 0) {
    error_ = system_error(errno);
    return false;
  }
  keepers = keepers_of(st);
  return true;
}

std::unique_ptr<kit::File> Files::open_unfollowed(const char* name, kit::Kind& kind,
                                                  kit::Access access) {
  struct stat st;
  if (::lstat(name, &st) != 0) {
    kind = errno == ENOENT || errno == ENOTDIR ? kit::Kind::kMissing : kit::Kind::kUnreadable;
    error_ = system_error(errno);
    return nullptr;
  }
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    kind = ::stat(name, &target) == 0 ? kit::Kind::kLink : kit::Kind::kDanglingLink;
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    kind = kind_of(st);
    return nullptr;
  }
  // Whatever took the name since the look above is what the checks below see.
  const int mode = access == kit::Access::kRead    ? O_RDONLY
                   : access == kit::Access::kWrite ? O_WRONLY
                                                   : O_RDWR;
  const int fd = ::open(name, mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    kind = errno == ELOOP    ? kit::Kind::kLink
           : errno == ENOENT ? kit::Kind::kMissing
                             : kit::Kind::kUnreadable;
    error_ = system_error(errno);
    return nullptr;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    kind = S_ISREG(st.st_mode) ? kit::Kind::kUnreadable : kind_of(st);
    error_ = system_error(errno);
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  kind = kit::Kind::kFile;
  return posix_file(fd);
}

}  // namespace platform
