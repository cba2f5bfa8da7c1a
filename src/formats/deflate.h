// A zlib stream of runs, for pictures: each run of one byte value becomes that byte and copies of
// it (matches at distance 1), coded with deflate's fixed Huffman codes in one block. Many times
// faster than a general compressor on pictures of flat areas, whose rows after PNG's "up" filter
// are mostly zeros; any zlib reader inflates it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace formats {

class RunDeflater {
 public:
  RunDeflater();
  // Adds bytes to the stream; a run may go on from one call to the next.
  void add(const uint8_t* bytes, size_t size);
  // The same as `count` bytes of `value` given to add(), without reading them.
  void add_run(uint8_t value, size_t count);
  // The whole zlib stream of what was added.
  std::string finish();

 private:
  void put(uint32_t bits, int count);
  void flush_run();

  std::string out_;
  uint64_t bit_buffer_ = 0;
  int bits_filled_ = 0;
  int run_value_ = -1;  // the byte of the run being counted, or -1 before the first
  uint64_t run_length_ = 0;
  uint64_t adler_a_ = 1;  // the two sums of zlib's Adler-32 check
  uint64_t adler_b_ = 0;
};

// The zlib stream of `data` in one go.
std::string deflate_runs(const std::string& data);

}  // namespace formats
