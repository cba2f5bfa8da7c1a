/*
 * Serves named stretches of memory through the File and FileSystem interfaces without copying
 * them. add() records a pointer and a size under a name, and open_existing() gives a reader with
 * its own position over those same bytes. The bytes must therefore outlive the readers too.
 */
#include "kit/byte_files.h"

#include <cstring>

namespace kit {
namespace {

class ByteFile : public File {
 public:
  ByteFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool seek(uint32_t offset) override {
    at_ = offset;
    return true;
  }
  bool read(void* buffer, uint32_t size, uint32_t* done) override {
    // A position at or past the end counts as 0 bytes left instead of wrapping round, and the read
    // still succeeds: with 10 bytes, a read of 8 at position 6 delivers 4 and the next delivers 0.
    const size_t have = at_ < size_ ? size_ - at_ : 0;
    *done = uint32_t(size < have ? size : have);
    if (*done) std::memcpy(buffer, data_ + at_, *done);
    at_ += *done;
    return true;
  }
  bool write(const void*, uint32_t, uint32_t* done) override {
    *done = 0;
    return false;
  }
  int64_t length() override { return int64_t(size_); }
  bool close() override { return true; }
  bool lock(LockKind, double) override { return true; }  // nothing else can change these bytes
  bool flush() override { return true; }
  bool identify(FileId& id) override {
    // The address serves as the file number, as in status(), so a name and its open file compare
    // equal.
    id = {0, reinterpret_cast<uintptr_t>(data_)};
    return true;
  }
  std::string error() const override { return "Read-only"; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

void ByteFiles::add(const std::string& name, const uint8_t* data, size_t size) {
  files_[name] = {data, size};
}

std::unique_ptr<File> ByteFiles::open_existing(const char* name, Access access) {
  auto found = files_.find(name);
  if (found == files_.end() || access != Access::kRead) {
    error_ = found == files_.end() ? "No such file or directory" : "Read-only";
    return nullptr;
  }
  return std::make_unique<ByteFile>(found->second.data, found->second.size);
}

bool ByteFiles::status(const char* name, FileStatus& status) {
  auto found = files_.find(name);
  if (found == files_.end()) {
    error_ = "No such file or directory";
    return false;
  }
  status.id = {0, reinterpret_cast<uintptr_t>(found->second.data)};
  status.size = int64_t(found->second.size);
  status.modified = 0;
  return true;
}

}  // namespace kit
