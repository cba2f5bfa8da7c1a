// Fixture files on disk for tests of the game data file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kit/game_file.h"

namespace test_files {

using Bytes = std::vector<uint8_t>;

// The standard fixes the output sequence of mt19937, so one size and seed give the same bytes on
// every run and platform.
inline Bytes random_bytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

// A file that cannot be opened reads as an empty vector, not as an error, so a missing file and an
// empty one look the same to the caller.
inline Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline bool inside_blocks(size_t offset) {
  for (const kit::Block& b : kit::kBlocks)
    if (offset >= b.file_offset && offset < b.file_offset + b.length) return true;
  return false;
}

// The file offset of byte `at` of the team table.
inline size_t file_offset(size_t at) {
  // With a block at file offset 1000, table offset 200 and length 50, byte 210 of the table lies
  // at 1010 in the file. The end is exclusive, so byte 250 belongs to the next block.
  for (const kit::Block& b : kit::kBlocks)
    if (at >= b.table_offset && at < b.table_offset + b.length)
      return b.file_offset + at - b.table_offset;
  return 0;
}

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  // Construct it inside a running test: outside one, current_test_info() is null. The random
  // number keeps two runs of the same test in separate folders.
  TempDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("paletas-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace test_files
