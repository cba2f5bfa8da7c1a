#include "kit/lock.h"

#include <algorithm>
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

// The lock files of `id` that stand in `folder`, by the number in their names.
std::map<int, std::string> lock_files(FileSystem& files, const std::string& folder,
                                      const FileId& id) {
  const std::string stem = stem_of(id);
  std::vector<std::string> listed;
  std::map<int, std::string> found;
  if (!files.list_folder(folder.c_str(), ".lock", listed)) return found;
  for (const std::string& name : listed) {
    if (name.size() < stem.size() + 5 || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string rest = name.substr(stem.size(), name.size() - stem.size() - 5);
    int n = 1;
    if (!rest.empty()) {
      if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' ||
          !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      n = std::atoi(rest.c_str() + 1);
    }
    // Only the names this program makes: another case of one, or "-02", is not one.
    if (folder + name == lock_name(folder, id, n)) found[n] = folder + name;
  }
  return found;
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
  for (int round = 0; round < kRounds; ++round) {
    lock.held.clear();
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
      if (opened->keepers(lock_keepers) && writers_only(lock_keepers, keepers))
        lock.held.push_back(std::move(opened));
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
    lock.taken = FileLock::Taken::kHeld;
    return lock;
  }
  lock.taken = FileLock::Taken::kLockedOut;
  return lock;
}

}  // namespace kit
