// The bytes of the records the save discipline keeps beside a file (its journal, its history):
// numbers little-endian, and the file's identity as both record it; and the first bytes of one,
// read from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/file_io.h"

namespace kit {

// The identity's bytes: how it is numbered (4), the device (8) and the file number (8).
inline constexpr size_t kIdBytes = 20;

inline void put_le(std::string& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

inline uint64_t get_le(const std::string& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= uint64_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

inline void put_id(std::string& bytes, size_t at, const FileId& id) {
  put_le(bytes, at, uint32_t(id.scheme), 4);
  put_le(bytes, at + 4, id.device, 8);
  put_le(bytes, at + 12, id.file, 8);
}

inline FileId get_id(const std::string& bytes, size_t at) {
  FileId id;
  id.scheme = IdScheme(get_le(bytes, at, 4));
  id.device = get_le(bytes, at + 4, 8);
  id.file = get_le(bytes, at + 12, 8);
  return id;
}

// Up to `most` bytes of the open `file` from its start: fewer when it is shorter, none when it
// cannot be read.
std::string read_start(File& file, size_t most);

}  // namespace kit
