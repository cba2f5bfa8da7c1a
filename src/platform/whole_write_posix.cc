// Whole-file writes of the kit's file interface over POSIX calls, for Linux: a new file without a
// name (O_TMPFILE) linked into place, or where there is none a named temporary file renamed into
// place and removed if a signal ends the program first; either is pushed to the disk with its
// folder before it counts as written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/files.h"
#include "platform/posix_file.h"

namespace platform {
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
  if (replace != kit::Replace::kNever) return ::rename(temporary.c_str(), name.c_str()) == 0;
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
    if (replace == kit::Replace::kFile && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      error_ = S_ISDIR(st.st_mode)    ? "Is a directory"
               : S_ISFIFO(st.st_mode) ? "Is a FIFO (a named pipe), not a regular file"
                                      : "Is not a regular file";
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

}  // namespace platform
