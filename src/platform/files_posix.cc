// The kit's file interface over POSIX calls, for Linux: open(2) and friends, flock(2) and an
// open-file-description lock of fcntl(2) for the lock, and for whole-file writes a new file
// without a name (O_TMPFILE) linked into place, or where there is none a named temporary file
// renamed into place and removed if a signal ends the program first.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/files.h"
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
        holder_ = lock_holder();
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
    keepers.owner = "uid " + std::to_string(st.st_uid);
    keepers.owner_is_user = st.st_uid == ::geteuid();
    keepers.group = std::to_string(st.st_gid);
    keepers.group_writes = (st.st_mode & S_IWGRP) != 0;
    keepers.others_write = (st.st_mode & S_IWOTH) != 0;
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

namespace {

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

// --- Temporary names and the signals that would strand them ------------------------------------
//
// A temporary file that has a name is listed here while it exists, so that SIGINT, SIGTERM and
// SIGHUP remove it before they end the program. Fixed slots and lock-free atomics: all that a
// signal handler may touch. A write that finds every slot taken goes on unlisted.

struct TemporarySlot {
  std::atomic<bool> taken{false};
  std::atomic<bool> live{false};
  char name[PATH_MAX];
};
TemporarySlot temporaries[16];

void remove_temporaries(int signal) {
  for (TemporarySlot& slot : temporaries)
    if (slot.live.load()) ::unlink(slot.name);
  // SA_RESETHAND gave the signal its default action back on entry, and it stays blocked until this
  // returns: then it ends the program as it would have without the handler.
  ::raise(signal);
}

// Only signals whose action is still the default get the handler: one that is ignored (a program
// started under nohup) stays ignored. The studio blocks SIGINT and SIGTERM in every thread and
// takes them with sigwait, so the handler never runs for them there.
void watch_stranding_signals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction now = {};
      if (::sigaction(signal, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) ||
          now.sa_handler != SIG_DFL)
        continue;
      struct sigaction action = {};
      action.sa_handler = remove_temporaries;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

// Lists one name while it is held.
class ListedName {
 public:
  ListedName() = default;
  ListedName(const ListedName&) = delete;
  ListedName& operator=(const ListedName&) = delete;
  ~ListedName() { release(); }

  // Lists `name` before the file is made, so that no moment passes with the file there unlisted.
  void hold(const std::string& name) {
    release();
    watch_stranding_signals();
    if (name.size() >= PATH_MAX) return;  // the system refuses such a name anyway
    for (TemporarySlot& slot : temporaries) {
      if (slot.taken.exchange(true)) continue;
      std::memcpy(slot.name, name.c_str(), name.size() + 1);
      slot.live.store(true);
      slot_ = &slot;
      return;
    }
  }

  void release() {
    if (!slot_) return;
    slot_->live.store(false);
    slot_->taken.store(false);
    slot_ = nullptr;
  }

 private:
  TemporarySlot* slot_ = nullptr;
};

std::string folder_of(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// A name beside `name` that nothing else takes, ".NAME.PID-N-T.tmp", with the part taken from NAME
// shortened (never inside a UTF-8 character) so that the whole fits in NAME_MAX bytes.
std::string temporary_name(const std::string& name) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = folder_of(name);
  std::string base = name.substr(folder.size());
  const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::string tail = "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                           "-" + std::to_string(tick % 100000) + ".tmp";
  size_t room = NAME_MAX - 1 - tail.size();
  if (base.size() > room) {
    while (room > 0 && (static_cast<unsigned char>(base[room]) & 0xC0) == 0x80) --room;
    base.resize(room);
  }
  return folder + "." + base + tail;
}

// A new, empty file under a temporary name beside `name`, listed in `listed`.
int create_beside(const std::string& name, mode_t mode, std::string& temporary,
                  ListedName& listed) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = temporary_name(name);
    listed.hold(temporary);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    const int code = errno;
    listed.release();
    errno = code;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// A new file in `name`'s folder that has no name at all until it is linked in, so that a program
// killed even by SIGKILL leaves nothing behind; -1 where the kernel, the file system or a missing
// /proc (through which it is linked) does not allow it.
int create_unnamed(const std::string& name, mode_t mode) {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  if (!linkable) return -1;
  const std::string folder = folder_of(name);
  return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Gives the unnamed file `fd` the name `name`; with Replace::kNever only when nothing has it.
// `taken`: something had the name a moment ago.
bool link_into_place(int fd, const std::string& name, kit::Replace replace, bool taken) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const auto link_as = [&](const std::string& as) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, as.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  // A link is never made over a name that is taken: this is the no-replace step itself.
  if (replace == kit::Replace::kNever) return link_as(name);
  // A name that nothing had is linked at once, unless it was taken meanwhile.
  if (!taken) {
    if (link_as(name)) return true;
    if (errno != EEXIST) return false;
  }
  // A link cannot replace, so the file takes a temporary name and is renamed over `name`. A
  // SIGKILL in the microseconds between the two leaves that name behind; the other signals find
  // it listed.
  ListedName listed;
  std::string temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = temporary_name(name);
    listed.hold(temporary);
    if (link_as(temporary)) break;
    const int code = errno;
    listed.release();
    errno = code;
    if (errno != EEXIST || attempt == 99) return false;
  }
  if (::rename(temporary.c_str(), name.c_str()) == 0) return true;
  const int code = errno;
  ::unlink(temporary.c_str());
  errno = code;
  return false;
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

// Gives the new file `fd` the permissions of `model` and, as far as the system lets this program
// (only root gives a file away; a user may give one to a group of its own), its owner and group.
// A file left in another group than its model's gives that group nothing: it is never more open
// than its model.
void take_owner_and_mode(int fd, const struct stat& model) {
  if (::fchown(fd, model.st_uid, model.st_gid) != 0 && ::fchown(fd, uid_t(-1), model.st_gid) != 0) {
    // The user's own owner and group, then.
  }
  mode_t mode = model.st_mode & 0777;
  struct stat now;
  if (::fstat(fd, &now) != 0 || now.st_gid != model.st_gid) mode &= ~mode_t(S_IRWXG);
  // Failing this, the file keeps the owner-only permissions it was made with.
  ::fchmod(fd, mode);
}

}  // namespace

thread_local std::string Files::error_;
thread_local bool Files::busy_ = false;
thread_local unsigned long Files::error_code_ = 0;

std::string Files::error() const { return error_; }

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

namespace {

// Pushes the folder that holds `name` to the disk; a file system that cannot is left as it is.
void sync_folder_of(const char* name) {
  const std::string path = name;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

kit::WriteResult Files::write_file(const char* name, const std::string& bytes, kit::Replace replace,
                                   const char* like) {
  using kit::WriteResult;
  struct stat st;
  const bool exists = ::lstat(name, &st) == 0;
  if (exists) {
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
  // The file whose permissions and owner the new one takes: `like`, or the file it replaces (what
  // a link it replaces points to). Until it has them it is its owner's alone.
  struct stat model;
  const char* model_name = like ? like : exists ? name : nullptr;
  const bool modelled = model_name && ::stat(model_name, &model) == 0 && S_ISREG(model.st_mode);
  const mode_t mode = modelled ? 0600 : 0666;

  std::string temporary;
  ListedName listed;
  int fd = create_unnamed(name, mode);
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = create_beside(name, mode, temporary, listed);
  if (fd < 0) {
    error_ = system_error(errno);
    return WriteResult::kFailed;
  }
  bool ok = write_all(fd, bytes);
  if (ok && modelled) take_owner_and_mode(fd, model);
  ok = ok && ::fsync(fd) == 0;
  int code = ok ? 0 : errno;
  if (unnamed) {
    if (ok && !link_into_place(fd, name, replace, exists)) {
      ok = false;
      code = errno;
    }
    // Pushed to the disk already: the close has nothing left to lose. An unlinked file vanishes
    // with it.
    ::close(fd);
  } else {
    if (::close(fd) != 0 && ok) {
      ok = false;
      code = errno;
    }
    if (ok && !rename_into_place(temporary, name, replace)) {
      ok = false;
      code = errno;
    }
    if (!ok) ::unlink(temporary.c_str());
  }
  if (!ok) {
    error_ = system_error(code);
    return code == EEXIST ? WriteResult::kNameTaken : WriteResult::kFailed;
  }
  // The folder too is pushed to the disk, so that the new name outlives a power cut: a save's
  // journal must be on the disk before the blocks it guards are written.
  sync_folder_of(name);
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
  status.id = {uint64_t(st.st_dev), uint64_t(st.st_ino), kit::IdScheme::kDeviceInode};
  status.size = int64_t(st.st_size);
  status.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

std::string Files::folder_of(const char* name) { return platform::folder_of(name); }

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
