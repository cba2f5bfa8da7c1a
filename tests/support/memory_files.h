// Files in memory, for tests and fuzz targets: a map of names to bytes, with the faults a disk
// and other programs can cause, and a kill at any step that changes the disk.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/file_io.h"

namespace fakes {

using Bytes = std::vector<uint8_t>;

class MemoryFileSystem;

// Thrown at the step a test chose to end the program at, as a kill would: nothing after it runs.
struct Killed {};

class MemoryFile : public kit::File {
 public:
  MemoryFile(Bytes& bytes, MemoryFileSystem& files, const std::string& name)
      : bytes_(bytes), files_(files), name_(name) {}
  bool seek(uint32_t offset) override {
    at_ = offset;
    return true;
  }
  bool read(void* buffer, uint32_t size, uint32_t* done) override {
    const uint32_t have = at_ < bytes_.size() ? uint32_t(bytes_.size()) - at_ : 0;
    *done = size < have ? size : have;
    if (*done) std::memcpy(buffer, bytes_.data() + at_, *done);
    at_ += *done;
    return true;
  }
  inline bool write(const void* data, uint32_t size, uint32_t* done) override;
  int64_t length() override { return int64_t(bytes_.size()); }
  bool close() override { return true; }
  inline bool lock(kit::LockKind kind, double seconds) override;
  inline bool flush() override;
  inline bool identify(kit::FileId& id) override;
  int64_t links() override { return 1; }
  inline bool keepers(kit::Keepers& keepers) override;
  std::string error() const override { return error_; }

 private:
  void write_bytes(const void* data, uint32_t size, bool garble) {
    if (at_ + size > bytes_.size()) bytes_.resize(at_ + size);
    if (size) std::memcpy(bytes_.data() + at_, data, size);
    if (garble && size > 0) bytes_[at_] ^= 1;
    at_ += size;
  }
  Bytes& bytes_;
  MemoryFileSystem& files_;
  std::string name_;
  std::string error_;
  uint32_t at_ = 0;
};

class MemoryFileSystem : public kit::FileSystem {
 public:
  std::map<std::string, Bytes> files;
  std::set<std::string> folders;
  std::set<std::string> pipes;            // names that are FIFOs, not files
  std::set<std::string> write_locked;     // held open elsewhere without write sharing
  std::set<std::string> lock_held;        // locked by another program
  std::set<std::string> read_only;        // may be read but not written (a file of another user)
  std::set<std::string> read_only_marks;  // marked read-only: nobody may write them
  std::set<std::string> devices;          // names that are devices
  std::set<std::string> unreadable;       // files that may not be read
  std::map<std::string, std::string> symlinks;  // a symbolic link's name and where it leads
  // When a file was last written, in seconds since 1970; one not listed, at the step count.
  std::map<std::string, int64_t> written_at;
  // Who may change each file; one not listed is the user's own and nobody else's.
  std::map<std::string, kit::Keepers> keepers;
  int writes_left = -1;        // writes that succeed before the disk is full; -1 no limit
  bool garble_writes = false;  // a failing disk: what is written is not what reads back
  double lock_waited = 0;      // the longest wait a lock was asked to make
  double open_waited = 0;      // the longest wait an open was asked to make
  std::vector<std::pair<std::string, kit::LockKind>> locks;  // every lock taken, in order
  // What another program does as a lock of the file named is asked for, before it is had.
  std::function<void(const std::string&)> on_lock;
  // Steps that change the disk (a write, a push to the disk, a whole-file write, a removal),
  // counted from 1; at step `kill_at` the program is killed (Killed is thrown) before the step
  // is done, or, with `torn_kill`, when half of a write's bytes are in.
  int steps = 0;
  int kill_at = 0;
  bool torn_kill = false;
  int fail_at = 0;  // the write at this step fails half-way, once, as a passing fault would

  // The number of the file `name` has: a replaced file gets a new one.
  uint64_t id_of(const std::string& name) {
    auto found = ids.find(name);
    if (found == ids.end()) found = ids.emplace(name, ++last_id).first;
    return found->second;
  }
  // Puts other bytes under `name`, as a program that writes a new file and renames it would.
  void swap_in(const std::string& name, const Bytes& bytes) {
    files[name] = bytes;
    ids[name] = ++last_id;
  }
  // Counts a step; throws Killed at the chosen one.
  void step() {
    if (++steps == kill_at) throw Killed{};
  }

  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override {
    busy_ = marked_ = false;
    if (folders.count(name)) return fail("Is a directory");
    if (pipes.count(name)) return fail("Is a FIFO (a named pipe), not a file");
    auto found = files.find(name);
    if (found == files.end()) return fail("No such file or directory");
    busy_ = access != kit::Access::kRead && write_locked.count(name);
    if (busy_)
      return fail("The process cannot access the file because it is being used by another process");
    if (access != kit::Access::kRead && read_only.count(name)) return fail("Permission denied");
    marked_ = access != kit::Access::kRead && read_only_marks.count(name);
    if (marked_) return fail("Access denied");
    return std::make_unique<MemoryFile>(found->second, *this, name);
  }

  bool busy() const override { return busy_; }
  bool marked_read_only() const override { return marked_; }

  // No real time passes: the wait is only noted.
  std::unique_ptr<kit::File> open_waiting(const char* name, kit::Access access,
                                          double seconds) override {
    std::unique_ptr<kit::File> file = open_existing(name, access);
    if (!file && busy_ && seconds > open_waited) open_waited = seconds;
    return file;
  }

  kit::WriteResult write_file(const char* name, const std::string& bytes, kit::Replace replace,
                              const char*) override {
    const bool taken = files.count(name) || pipes.count(name) || folders.count(name) ||
                       symlinks.count(name) || devices.count(name);
    if (taken && replace == kit::Replace::kNever) {
      refuse("File exists");
      return kit::WriteResult::kNameTaken;
    }
    if (replace == kit::Replace::kFile &&
        (pipes.count(name) || folders.count(name) || devices.count(name))) {
      refuse(pipes.count(name) ? "Is a FIFO (a named pipe), not a regular file"
                               : "Is not a regular file");
      return kit::WriteResult::kNameTaken;
    }
    if (folders.count(name) || read_only_folder || !take_write()) {
      refuse(folders.count(name) ? "Is a directory"
             : read_only_folder  ? "Permission denied"
                                 : "No space left on device");
      return kit::WriteResult::kFailed;
    }
    step();
    symlinks.erase(name);  // a link is replaced, not written through
    swap_in(name, Bytes(bytes.begin(), bytes.end()));
    return kit::WriteResult::kWritten;
  }

  // Lock files, only when a test asks for them: otherwise the file's own lock stands in, as in a
  // folder where none can be made.
  bool lock_files = false;
  kit::WriteResult make_lock_file(const char* name, const char*) override {
    if (!lock_files || read_only_folder) {
      refuse("Permission denied");
      return kit::WriteResult::kFailed;
    }
    if (files.count(name) || pipes.count(name) || folders.count(name) || symlinks.count(name) ||
        devices.count(name)) {
      refuse("File exists");
      return kit::WriteResult::kNameTaken;
    }
    step();
    swap_in(name, Bytes());
    return kit::WriteResult::kWritten;
  }

  bool remove(const char* name) override {
    if (folders.count(name)) return refuse("Is a directory");
    if (symlinks.count(name) && !read_only_folder) {  // the link itself, never what it leads to
      step();
      symlinks.erase(name);
      return true;
    }
    if (!files.count(name)) return refuse("No such file or directory");
    if (read_only_folder) return refuse("Permission denied");
    step();
    files.erase(name);
    ids.erase(name);
    return true;
  }

  bool status(const char* name, kit::FileStatus& status) override {
    auto found = files.find(name);
    if (found == files.end()) return refuse("No such file or directory");
    status.id = {1, id_of(name)};
    status.size = int64_t(found->second.size());
    status.written_at = written_at.count(name) ? written_at.at(name) : steps;
    status.modified = status.written_at;
    return true;
  }

  bool read_only_folder = false;  // no new file and no removal beside the others

  kit::Keepers keepers_of(const std::string& name) const {
    auto found = keepers.find(name);
    if (found != keepers.end()) return found->second;
    kit::Keepers own;
    own.owner = "me";
    own.owner_is_user = true;
    return own;
  }

  bool keepers_at(const char* name, kit::Keepers& keepers) override {
    if (!files.count(name) && !folders.count(name) && !pipes.count(name) && !devices.count(name))
      return refuse("No such file or directory");
    keepers = keepers_of(name);
    return true;
  }

  std::string real_name(const char* name) override {
    std::string at = name;
    for (int hops = 0; hops < 40 && symlinks.count(at); ++hops) at = symlinks.at(at);
    return files.count(at) ? at : std::string(name);
  }

  bool list_folder(const char* folder, const char* ending,
                   std::vector<std::string>& names) override {
    const std::string in = folder, tail = ending;
    const auto add = [&](const std::string& name) {
      if (name.compare(0, in.size(), in) != 0) return;
      const std::string rest = name.substr(in.size());
      if (rest.find('/') == std::string::npos && rest.size() >= tail.size() &&
          rest.compare(rest.size() - tail.size(), tail.size(), tail) == 0)
        names.push_back(rest);
    };
    for (const auto& file : files) add(file.first);
    for (const auto& link : symlinks) add(link.first);
    for (const std::set<std::string>* kind : {&folders, &pipes, &devices})
      for (const std::string& name : *kind) add(name);
    return true;
  }

  int64_t names_in_folder(const char*, const kit::FileId&) override { return 1; }

  std::unique_ptr<kit::File> open_unfollowed(const char* name, kit::Kind& kind,
                                             kit::Access = kit::Access::kRead) override {
    kind = symlinks.count(name)
               ? (files.count(symlinks.at(name)) ? kit::Kind::kLink : kit::Kind::kDanglingLink)
           : folders.count(name)    ? kit::Kind::kFolder
           : pipes.count(name)      ? kit::Kind::kPipe
           : devices.count(name)    ? kit::Kind::kDevice
           : unreadable.count(name) ? kit::Kind::kUnreadable
           : files.count(name)      ? kit::Kind::kFile
                                    : kit::Kind::kMissing;
    if (kind != kit::Kind::kFile)
      return fail(kind == kit::Kind::kUnreadable ? "Permission denied" : "Not a regular file");
    return std::make_unique<MemoryFile>(files.at(name), *this, name);
  }

  bool make_folders(const char* name) override {
    if (files.count(name)) return refuse("Not a directory");
    folders.insert(name);
    return true;
  }

  std::string error() const override { return error_; }

  // One write's worth of disk: false once the disk is full.
  bool take_write() {
    if (writes_left == 0) return false;
    if (writes_left > 0) --writes_left;
    return true;
  }

 private:
  std::unique_ptr<kit::File> fail(const char* reason) {
    error_ = reason;
    return nullptr;
  }
  bool refuse(const char* reason) {
    error_ = reason;
    return false;
  }
  std::string error_;
  bool busy_ = false;
  bool marked_ = false;
  std::map<std::string, uint64_t> ids;
  uint64_t last_id = 0;
};

bool MemoryFile::write(const void* data, uint32_t size, uint32_t* done) {
  if (files_.steps + 1 == files_.kill_at && files_.torn_kill) write_bytes(data, size / 2, false);
  files_.step();
  if (files_.steps == files_.fail_at || !files_.take_write()) {
    // A full disk: half the bytes arrive.
    write_bytes(data, size / 2, files_.garble_writes);
    *done = size / 2;
    error_ = "No space left on device";
    return false;
  }
  write_bytes(data, size, files_.garble_writes);
  *done = size;
  return true;
}

bool MemoryFile::flush() {
  files_.step();
  return true;
}

bool MemoryFile::identify(kit::FileId& id) {
  id = {1, files_.id_of(name_)};
  return true;
}

bool MemoryFile::keepers(kit::Keepers& keepers) {
  keepers = files_.keepers_of(name_);
  return true;
}

bool MemoryFile::lock(kit::LockKind kind, double seconds) {
  files_.locks.push_back({name_, kind});
  if (files_.on_lock) files_.on_lock(name_);
  if (seconds > files_.lock_waited) files_.lock_waited = seconds;
  if (!files_.lock_held.count(name_)) return true;
  error_ = "Locked by another program";
  return false;
}

}  // namespace fakes
