#include "kit/lock.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "kit/journal.h"

namespace kit {
namespace {

// How many times the lock files are looked at again after one was made: more only while programs
// keep making them at once.
constexpr int kRounds = 8;

std::string stem_of(const FileId& id) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id.file));
  return std::string(".paletas-") + text;
}

// Whether `name` in `folder` is a lock file's name as this program makes them: then `id` is the
// file whose lock it is (on the device of `like`) and `n` the number after it.
bool lock_name_of(const std::string& folder, const std::string& name, const FileId& like,
                  FileId& id, int& n) {
  const std::string start = ".paletas-";
  const size_t digits = 16;
  if (name.size() < start.size() + digits + 5 || name.compare(0, start.size(), start) != 0)
    return false;
  const std::string number = name.substr(start.size(), digits);
  if (!std::all_of(number.begin(), number.end(), [](char c) { return std::isxdigit(uint8_t(c)); }))
    return false;
  const std::string rest =
      name.substr(start.size() + digits, name.size() - start.size() - digits - 5);
  n = 1;
  if (!rest.empty()) {
    if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' ||
        !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    n = std::atoi(rest.c_str() + 1);
  }
  id = like;
  id.file = std::strtoull(number.c_str(), nullptr, 16);
  // Only the names this program makes: another case of one, or "-02", is not one.
  return folder + name == lock_name(folder, id, n);
}

// The lock files of `id` that stand in `folder`, by the number in their names.
std::map<int, std::string> lock_files(FileSystem& files, const std::string& folder,
                                      const FileId& id) {
  std::vector<std::string> listed;
  std::map<int, std::string> found;
  if (!files.list_folder(folder.c_str(), ".lock", listed)) return found;
  FileId of;
  int n;
  for (const std::string& name : listed)
    if (lock_name_of(folder, name, id, of, n) && of.file == id.file) found[n] = folder + name;
  return found;
}

// Whether the lock file `lock` still has the name it was opened by: one removed meanwhile (a
// stale one, below) is no lock of anyone's any more.
bool still_named(FileSystem& files, File& lock, const std::string& name) {
  FileId id;
  FileStatus named;
  return lock.identify(id) && files.status(name.c_str(), named) && named.id == id;
}

// Removes the lock files of `folder` that are stale: of a number that no name in the folder has
// any more (a file replaced by a new one, or removed, leaves its lock file behind), made by the
// user running, and held by no one. Each is removed while it is held here, exclusively, so that
// a program that opened it before and takes it after finds its name gone and looks again.
// Anything else is left as it is: another user's, one held, one whose file is still here. A lock
// file is no game file (it is empty), so a number that only lock files have, the system having
// given a freed number to a new one, names no file.
void remove_stale_lock_files(FileSystem& files, const std::string& folder, const FileId& id) {
  std::vector<std::string> listed;
  if (!files.list_folder(folder.c_str(), ".lock", listed)) return;
  // The numbers of the lock files themselves, links not followed.
  std::vector<uint64_t> numbers_of_locks;
  FileId of;
  int n;
  for (const std::string& name : listed) {
    Kind kind = Kind::kMissing;
    const std::unique_ptr<File> lock = files.open_unfollowed((folder + name).c_str(), kind);
    FileId number;
    if (lock_name_of(folder, name, id, of, n) && lock && lock->identify(number))
      numbers_of_locks.push_back(number.file);
  }
  for (const std::string& name : listed) {
    if (!lock_name_of(folder, name, id, of, n) || of.file == id.file) continue;
    const std::string path = folder + name;
    Kind kind = Kind::kMissing;
    const std::unique_ptr<File> lock = files.open_lock_file(path.c_str(), kind);
    Keepers keepers;
    if (!lock || !lock->keepers(keepers) || !keepers.owner_is_user) continue;
    const int64_t names = files.names_in_folder(folder.c_str(), of);
    if (names < 0 ||
        names > std::count(numbers_of_locks.begin(), numbers_of_locks.end(), of.file) ||
        !lock->lock(LockKind::kExclusive, 0))
      continue;
    if (still_named(files, *lock, path)) files.remove(path.c_str());
  }
}

double seconds_until(std::chrono::steady_clock::time_point end) {
  const std::chrono::duration<double> rest = end - std::chrono::steady_clock::now();
  return rest.count() > 0 ? rest.count() : 0;
}

}  // namespace

std::string lock_name(const std::string& folder, const FileId& id, int n) {
  return folder + stem_of(id) + (n > 1 ? "-" + std::to_string(n) : "") + ".lock";
}

bool writers_only(const Keepers& lock, const Keepers& file) {
  if (!lock.owner_is_account || !may_write(lock, file)) return false;
  const bool group_may =
      file.others_write || (file.group_writes && !file.group.empty() && lock.group == file.group);
  if (lock.group_opens && !group_may) return false;
  if (lock.others_open && !file.others_write) return false;
  return std::all_of(lock.openers.begin(), lock.openers.end(), [&](const std::string& opener) {
    return opener == lock.owner || opener == file.owner ||
           std::find(file.writers.begin(), file.writers.end(), opener) != file.writers.end();
  });
}

FileLock take_file_lock(FileSystem& files, const std::string& real, File& file, LockKind kind,
                        double seconds) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
  const bool saving = kind == LockKind::kExclusive;
  FileLock lock;
  FileId id;
  Keepers keepers;
  if (!file.identify(id) || !file.keepers(keepers)) {
    lock.taken = saving ? FileLock::Taken::kOwnFile : FileLock::Taken::kNone;
    return lock;
  }
  const std::string folder = files.folder_of(real.c_str());
  bool made_one = false;
  std::vector<std::string> names;  // of the lock files held
  for (int round = 0; round < kRounds; ++round) {
    lock.held.clear();
    names.clear();
    int free = 1;
    bool unopened = false;
    for (const auto& [n, name] : lock_files(files, folder, id)) {
      if (n == free) ++free;
      Kind what = Kind::kMissing;
      std::unique_ptr<File> opened = files.open_lock_file(name.c_str(), what);
      Keepers lock_keepers;
      if (!opened) {
        // One this user may not open counts when it is the writers' all the same.
        if (what == Kind::kUnreadable && !unopened &&
            files.keepers_at(name.c_str(), lock_keepers) && writers_only(lock_keepers, keepers)) {
          unopened = true;
          lock.name = name;
          lock.error = files.error();
        }
        continue;
      }
      if (opened->keepers(lock_keepers) && writers_only(lock_keepers, keepers)) {
        lock.held.push_back(std::move(opened));
        names.push_back(name);
      }
    }
    if (unopened) {
      lock.held.clear();
      lock.taken = saving ? FileLock::Taken::kNotOpened : FileLock::Taken::kNone;
      return lock;
    }
    if (lock.held.empty()) {
      // Only one who may write the file makes its lock: a reader who may not reads without one.
      if (!saving && !files.open_existing(real.c_str(), Access::kReadWrite)) {
        lock.taken = FileLock::Taken::kNone;
        return lock;
      }
      // Where none can be made, or what was made is not taken for the writers' (a system that
      // cannot give it the file's permissions), the file's own lock stands in.
      const WriteResult made =
          made_one ? WriteResult::kFailed
                   : files.make_lock_file(lock_name(folder, id, free).c_str(), real.c_str());
      if (made == WriteResult::kFailed) {
        lock.taken = FileLock::Taken::kOwnFile;
        return lock;
      }
      made_one = made == WriteResult::kWritten;
      continue;  // made, or made by another meanwhile: looked at again
    }
    for (const std::unique_ptr<File>& held : lock.held) {
      if (held->lock(kind, seconds_until(end))) continue;
      lock.holder = held->holder();
      lock.error = held->error();
      lock.held.clear();
      lock.taken = FileLock::Taken::kLockedOut;
      return lock;
    }
    bool named = true;
    for (size_t i = 0; i < names.size() && named; ++i)
      named = still_named(files, *lock.held[i], names[i]);
    if (!named) {
      made_one = false;  // what was made may be what was removed: another may be made
      continue;
    }
    // A new file's first lock file: the file may have replaced another, whose lock file it was.
    if (made_one) remove_stale_lock_files(files, folder, id);
    lock.taken = FileLock::Taken::kHeld;
    return lock;
  }
  lock.taken = FileLock::Taken::kLockedOut;
  return lock;
}

}  // namespace kit
