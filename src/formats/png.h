// PNG files of pictures: a palette image for an indexed picture (a sheet of all 89 kits has a few
// dozen colours), else 24-bit colour. Rows are filtered "up" and compressed by zlib at its fastest
// level: the pictures are large areas of few colours drawn in blocks of two rows, which the filter
// makes mostly zeros.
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
  std::string png_;
  size_t stride_;
  std::vector<uint8_t> above_;
  std::vector<uint8_t> filtered_;
  bool first_row_ = true;
  std::string rows_;  // the compressed rows so far, and room for more
  size_t used_ = 0;
  std::unique_ptr<z_stream_s> zlib_;

  void compress(const uint8_t* bytes, size_t size, bool last);
};

// The PNG file of `image`.
std::string png_bytes(const Image& image);

}  // namespace formats
