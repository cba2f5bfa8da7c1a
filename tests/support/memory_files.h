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

class MemoryFile : public kit::File {
 public:
  MemoryFile(Bytes& bytes, int* writes_left, bool garble = false)
      : bytes_(bytes), writes_left_(writes_left), garble_(garble) {}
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
  bool write(const void* data, uint32_t size, uint32_t* done) override {
    if (writes_left_ && *writes_left_ == 0) {
      // A full disk: half the bytes arrive.
      size /= 2;
      write_bytes(data, size);
      *done = size;
      return false;
    }
    if (writes_left_ && *writes_left_ > 0) --*writes_left_;
    write_bytes(data, size);
    *done = size;
    return true;
  }
  int64_t length() override { return int64_t(bytes_.size()); }
  bool close() override { return true; }

 private:
  void write_bytes(const void* data, uint32_t size) {
    if (at_ + size > bytes_.size()) bytes_.resize(at_ + size);
    std::memcpy(bytes_.data() + at_, data, size);
    if (garble_ && size > 0) bytes_[at_] ^= 1;
    at_ += size;
  }
  Bytes& bytes_;
  int* writes_left_;
  bool garble_;
  uint32_t at_ = 0;
};

class MemoryFileSystem : public kit::FileSystem {
 public:
  std::map<std::string, Bytes> files;
  std::set<std::string> write_locked;  // held open elsewhere without write sharing
  int writes_left = -1;                // writes that succeed before the disk is full; -1 no limit
  bool garble_writes = false;          // a failing disk: what is written is not what reads back

  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override {
    auto found = files.find(name);
    if (found == files.end()) return nullptr;
    if (access == kit::Access::kWrite && write_locked.count(name)) return nullptr;
    return std::make_unique<MemoryFile>(found->second, &writes_left, garble_writes);
  }
};

}  // namespace fakes
