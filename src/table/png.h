// PNG files of pictures: a palette image for an indexed picture (a sheet of all 89 kits has a few
// dozen colours), else 24-bit colour. Rows are filtered "up" and compressed as runs
// (table/deflate.h): the pictures are large areas of few colours drawn in blocks of two rows, and
// a sheet is written many times faster than by a general compressor, at about the same size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/deflate.h"
#include "table/picture.h"

namespace table {

// Takes a picture's rows one at a time, top first, so that a large picture need not be held
// whole.
class PngWriter {
 public:
  // `palette` as colour references, at most 256 of them; empty for red, green and blue.
  PngWriter(int width, int height, const std::vector<uint32_t>& palette);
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
  RunDeflater deflater_;
};

// The PNG file of `image`.
std::string png_bytes(const Image& image);

// The PNG file of render_team's picture, drawn and compressed a row at a time.
std::string team_png(const Template& base, const kit::TeamTable& table, int team, int scale);

// The PNG file of the sheet (render_sheet), drawn and compressed a band at a time.
std::string sheet_png(const Template& base, const kit::TeamTable& table, int columns);

}  // namespace table
