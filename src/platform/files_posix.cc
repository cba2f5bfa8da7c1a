// The kit's file interface over POSIX calls, for Linux: open(2) and friends, and flock(2) and an
// open-file-description lock of fcntl(2) for the lock, waited for in lock_wait_posix.cc. Whole-file
// writes have a file of their own (whole_write_posix.cc).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/lock_wait.h"
#include "platform/posix_file.h"

namespace platform {

std::string system_error(int code) { return std::strerror(code); }

kit::Kind kind_of(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return kit::Kind::kFile;
  if (S_ISDIR(st.st_mode)) return kit::Kind::kFolder;
  if (S_ISFIFO(st.st_mode)) return kit::Kind::kPipe;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return kit::Kind::kDevice;
  if (S_ISLNK(st.st_mode)) return kit::Kind::kLink;
  return kit::Kind::kOther;
}

namespace {

// The fields of each line of the colon-separated file `path` (/etc/passwd, /etc/group).
std::vector<std::vector<std::string>> entries_of(const char* path) {
  std::vector<std::vector<std::string>> entries;
  FILE* in = std::fopen(path, "re");
  if (!in) return entries;
  char line[4096];
  while (std::fgets(line, sizeof line, in)) {
    std::vector<std::string> fields{""};
    for (const char* c = line; *c && *c != '\n'; ++c) {
      if (*c == ':')
        fields.emplace_back();
      else
        fields.back() += *c;
    }
    entries.push_back(std::move(fields));
  }
  std::fclose(in);
  return entries;
}

// The groups the user `uid` is in, as numbers: from the files of the user database themselves.
// The tool is linked statically, and a static program cannot safely load the C library's modules
// for other user databases (systemd's crashed one): a user only they know is taken as in no group.
std::vector<std::string> groups_of(uid_t uid) {
  std::string name, primary;
  for (const auto& user : entries_of("/etc/passwd"))
    if (user.size() > 3 && user[2] == std::to_string(uid)) {
      name = user[0];
      primary = user[3];
      break;
    }
  std::vector<std::string> groups;
  if (name.empty()) return groups;
  groups.push_back(primary);
  for (const auto& group : entries_of("/etc/group")) {
    if (group.size() < 4 || group[2] == primary) continue;
    std::string members = group[3] + ",";
    for (size_t at = 0, comma; (comma = members.find(',', at)) != std::string::npos; at = comma + 1)
      if (members.compare(at, comma - at, name) == 0) {
        groups.push_back(group[2]);
        break;
      }
  }
  return groups;
}

}  // namespace

kit::Keepers keepers_of(const struct stat& st) {
  kit::Keepers keepers;
  keepers.owner = "uid " + std::to_string(st.st_uid);
  keepers.owner_is_user = st.st_uid == ::geteuid();
  keepers.owner_is_admin = st.st_uid == 0;
  keepers.group = std::to_string(st.st_gid);
  keepers.group_writes = (st.st_mode & S_IWGRP) != 0;
  keepers.others_write = (st.st_mode & S_IWOTH) != 0;
  keepers.group_opens = (st.st_mode & (S_IRGRP | S_IWGRP)) != 0;
  keepers.others_open = (st.st_mode & (S_IROTH | S_IWOTH)) != 0;
  // Asked of the user database only for another user's file, which is seldom looked at.
  if (!keepers.owner_is_user && !keepers.owner_is_admin)
    keepers.owner_groups = groups_of(st.st_uid);
  return keepers;
}

namespace {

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
  // Wine and the tool on Linux keep out of each other's way too. Both go with the descriptor, and
  // each is waited for in a blocking call, which takes it as soon as it is let go.
  bool lock(kit::LockKind kind, double seconds) override {
    const bool exclusive = kind == kit::LockKind::kExclusive;
    struct flock whole = {};
    whole.l_type = exclusive ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    const int operation = exclusive ? LOCK_EX : LOCK_SH;
    // First without waiting: most locks are free, and a free one needs no timer.
    if (::flock(fd_, operation | LOCK_NB) == 0 && ::fcntl(fd_, F_OFD_SETLK, &whole) == 0)
      return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const auto left = [&] {
      const std::chrono::duration<double> rest = end - std::chrono::steady_clock::now();
      return rest.count();
    };
    int failed = wait_for_lock(left(), [&] { return ::flock(fd_, operation); });
    if (failed == 0)
      failed = wait_for_lock(left(), [&] { return ::fcntl(fd_, F_OFD_SETLKW, &whole); });
    if (failed == 0) return true;
    ::flock(fd_, LOCK_UN);
    if (failed != ETIMEDOUT && failed != EWOULDBLOCK && failed != EAGAIN && failed != EACCES)
      return check_code(failed);
    holder_ = lock_holder();
    error_ = "Locked by another program";
    return false;
  }

  bool flush() override { return check(::fsync(fd_) == 0); }

  bool identify(kit::FileId& id) override {
    struct stat st;
    if (!check(::fstat(fd_, &st) == 0)) return false;
    id = {uint64_t(st.st_dev), uint64_t(st.st_ino), kit::IdScheme::kDeviceInode};
    return true;
  }

  int64_t links() override {
    struct stat st;
    return check(::fstat(fd_, &st) == 0) ? int64_t(st.st_nlink) : -1;
  }

  bool keepers(kit::Keepers& keepers) override {
    struct stat st;
    if (!check(::fstat(fd_, &st) == 0)) return false;
    keepers = keepers_of(st);
    return true;
  }

  kit::Holder holder() const override { return holder_; }

  std::string error() const override { return error_; }

 private:
  // Who holds the record lock that keeps a lock for writing out: a reader's lock for reading
  // tells itself apart. flock's locks cannot be asked about: a program holding one alone is
  // someone.
  kit::Holder lock_holder() const {
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_RDLCK)
      return kit::Holder::kReader;
    return kit::Holder::kUnknown;
  }

  bool check(bool ok) {
    if (!ok) error_ = system_error(errno);
    return ok;
  }
  bool check_code(int code) {
    error_ = system_error(code);
    return false;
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
  kit::Holder holder_ = kit::Holder::kUnknown;
};

}  // namespace

std::unique_ptr<kit::File> posix_file(int fd) { return std::make_unique<PosixFile>(fd); }

thread_local std::string Files::error_;
thread_local bool Files::busy_ = false;
thread_local bool Files::read_only_ = false;
thread_local unsigned long Files::error_code_ = 0;

std::string Files::error() const { return error_; }

std::unique_ptr<kit::File> Files::open_existing(const char* name, kit::Access access) {
  const int mode = access == kit::Access::kRead    ? O_RDONLY
                   : access == kit::Access::kWrite ? O_WRONLY
                                                   : O_RDWR;
  // Without O_NONBLOCK, opening a FIFO waits for its other end for ever.
  const int fd = ::open(name, mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  read_only_ = false;
  if (fd < 0) {
    const int code = errno;
    error_ = system_error(code);
    // Refused to all alike, not to this user alone: a read-only disk, or a file nobody may write.
    struct stat st;
    read_only_ =
        mode != O_RDONLY && (code == EROFS || (code == EACCES && ::stat(name, &st) == 0 &&
                                               S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0));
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

kit::WriteResult Files::make_lock_file(const char* name, const char* like) {
  struct stat of;
  if (::stat(like, &of) != 0) {
    error_ = system_error(errno);
    return kit::WriteResult::kFailed;
  }
  const int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    const int code = errno;
    error_ = system_error(code);
    return code == EEXIST ? kit::WriteResult::kNameTaken : kit::WriteResult::kFailed;
  }
  // Whoever may write the file may open its lock, and no one else: its group when that may write
  // the file and the lock can be given that group, and everyone when everyone may. Root gives it
  // the file's owner.
  const bool root = ::geteuid() == 0;
  mode_t mode = 0600;
  if ((of.st_mode & S_IWGRP) && ::fchown(fd, root ? of.st_uid : uid_t(-1), of.st_gid) == 0)
    mode |= 0060;
  else if (root && ::fchown(fd, of.st_uid, gid_t(-1)) != 0)
    error_ = system_error(errno);
  if (of.st_mode & S_IWOTH) mode |= 0006;
  const bool ok = ::fchmod(fd, mode) == 0;
  if (!ok) error_ = system_error(errno);
  ::close(fd);
  return ok ? kit::WriteResult::kWritten : kit::WriteResult::kFailed;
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
  status.id = {uint64_t(st.st_dev), uint64_t(st.st_ino), kit::IdScheme::kDeviceInode};
  status.size = int64_t(st.st_size);
  status.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  status.written_at = int64_t(st.st_mtim.tv_sec);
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
