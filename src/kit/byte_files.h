// Bytes already in memory, served as read-only files: the template built into the tool, or an
// input read whole from standard input, go through the same loaders as files on disk.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kit/file_io.h"

namespace kit {

class ByteFiles : public FileSystem {
 public:
  // Serves `size` bytes at `data` (which must outlive this) as the file `name`.
  void add(const std::string& name, const uint8_t* data, size_t size);
  std::unique_ptr<File> open_existing(const char* name, Access access) override;
  WriteResult write_file(const char*, const std::string&, Replace, const char*) override {
    refuse();
    return WriteResult::kFailed;
  }
  bool remove(const char*) override { return refuse(); }
  bool status(const char* name, FileStatus& status) override;
  bool make_folders(const char*) override { return refuse(); }
  std::string error() const override { return error_; }

 private:
  struct Bytes {
    const uint8_t* data;
    size_t size;
  };
  bool refuse() {
    error_ = "Read-only";
    return false;
  }
  std::map<std::string, Bytes> files_;
  std::string error_;
};

}  // namespace kit
