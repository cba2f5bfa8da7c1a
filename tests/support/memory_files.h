// Files in memory, for tests and fuzz targets: a map of names to bytes, with the faults a disk
// and other programs can cause.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/file_io.h"

namespace fakes {

using Bytes = std::vector<uint8_t>;

class MemoryFileSystem;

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
  inline bool lock(double seconds) override;
  bool flush() override { return true; }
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
  std::set<std::string> pipes;         // names that are FIFOs, not files
  std::set<std::string> write_locked;  // held open elsewhere without write sharing
  std::set<std::string> lock_held;     // locked by another program
  int writes_left = -1;                // writes that succeed before the disk is full; -1 no limit
  bool garble_writes = false;          // a failing disk: what is written is not what reads back
  double lock_waited = 0;              // the longest wait a lock was asked to make

  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override {
    if (folders.count(name)) return fail("Is a directory");
    if (pipes.count(name)) return fail("Is a FIFO (a named pipe), not a file");
    auto found = files.find(name);
    if (found == files.end()) return fail("No such file or directory");
    if (access != kit::Access::kRead && write_locked.count(name))
      return fail("The process cannot access the file because it is being used by another process");
    return std::make_unique<MemoryFile>(found->second, *this, name);
  }

  kit::WriteResult write_file(const char* name, const std::string& bytes,
                              kit::Replace replace) override {
    const bool taken = files.count(name) || pipes.count(name) || folders.count(name);
    if (taken && replace == kit::Replace::kNever) {
      refuse("File exists");
      return kit::WriteResult::kNameTaken;
    }
    if (folders.count(name) || !take_write()) {
      refuse(folders.count(name) ? "Is a directory" : "No space left on device");
      return kit::WriteResult::kFailed;
    }
    files[name] = Bytes(bytes.begin(), bytes.end());
    return kit::WriteResult::kWritten;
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
};

bool MemoryFile::write(const void* data, uint32_t size, uint32_t* done) {
  if (!files_.take_write()) {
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

bool MemoryFile::lock(double seconds) {
  if (seconds > files_.lock_waited) files_.lock_waited = seconds;
  if (!files_.lock_held.count(name_)) return true;
  error_ = "Locked by another program";
  return false;
}

}  // namespace fakes
