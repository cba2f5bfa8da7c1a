// The little of a file system that the kit data needs: open an existing file for reading or for
// writing (never creating or truncating it), position from the beginning, read, write, close.
// Behind an interface so that tests can use an in-memory fake and each platform its own calls.
#pragma once

#include <cstdint>
#include <memory>

namespace kit {

class File {
 public:
  virtual ~File() = default;
  // Positions at `offset` bytes from the beginning of the file.
  virtual bool seek(uint32_t offset) = 0;
  // Reads up to `size` bytes; `*done` is how many arrived (fewer at the end of the file).
  virtual bool read(void* buffer, uint32_t size, uint32_t* done) = 0;
  // Writes `size` bytes; `*done` is how many were written.
  virtual bool write(const void* data, uint32_t size, uint32_t* done) = 0;
  // The file's length in bytes, or -1 when it cannot be told.
  virtual int64_t length() = 0;
  // Closes the file; false when the system reports a failure (data may not have reached it).
  virtual bool close() = 0;
};

enum class Access { kRead, kWrite };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file; null when it is missing or cannot be opened with that access. A file
  // opened for writing lets others read it but not write it.
  virtual std::unique_ptr<File> open_existing(const char* name, Access access) = 0;
};

}  // namespace kit
