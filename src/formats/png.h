// PNG files of pictures: a palette image for an indexed picture (a sheet of all 89 kits has a few
// dozen colours), else 24-bit colour. Rows are filtered "up", so that a row like the one above
// becomes zeros, and compressed by zlib. Most rows of a scaled picture are copies of the row above
// (31 of 32 at scale 16, as the preview is drawn in blocks of two rows), and zlib would take every
// byte of them through its window: a long run of them is written instead as deflate data that zlib
// made once for a run of that many rows, put into the stream between two of its flushes, with the
// stream's Adler-32 combined from the run's rather than read from its bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/image.h"

struct z_stream_s;

namespace formats {

// Takes a picture's rows one at a time, top first, so that a large picture need not be held
// whole.
class PngWriter {
 public:
  // `palette` as colour references, at most 256 of them; empty for red, green and blue.
  PngWriter(int width, int height, const std::vector<uint32_t>& palette);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  // One row: `width` indices, or 3 x `width` bytes of red, green and blue.
  void add_row(const uint8_t* row);
  // The whole file, once every row was added.
  std::string finish();

 private:
  // A run of rows like the one above as raw deflate data that stands alone (it refers to nothing
  // before it) and ends on a byte.
  struct Run {
    size_t rows;
    std::string deflated;
    uint32_t adler;  // of its bytes
  };

  std::string png_;
  size_t stride_;
  std::vector<uint8_t> above_;
  std::vector<uint8_t> filtered_;
  std::vector<uint8_t> copy_;  // a row like the one above, filtered
  uint32_t copy_adler_;
  bool first_row_ = true;
  size_t copies_ = 0;  // rows like the one above, not yet written
  std::string rows_;   // the zlib stream of the rows so far, and room for more
  size_t used_ = 0;
  uint32_t adler_ = 1;  // of every byte of the rows so far
  std::unique_ptr<z_stream_s> zlib_;
  std::unique_ptr<z_stream_s> runs_zlib_;  // makes the runs, once each
  std::vector<Run> runs_;

  void deflate_rows(const uint8_t* bytes, size_t size, int flush);
  void write_copies();
  const Run& run_of(size_t rows);
};

// The PNG file of `image`.
std::string png_bytes(const Image& image);

}  // namespace formats
