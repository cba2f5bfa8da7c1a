#include "formats/png.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace formats {
namespace {

void put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(value >> shift & 0xFF));
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uint32_t crc = uint32_t(
      crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start)));
  put32(out, crc);
}

}  // namespace

PngWriter::PngWriter(int width, int height, const std::vector<uint32_t>& palette)
    : png_("\x89PNG\r\n\x1a\n", 8),
      stride_(size_t(width) * (palette.empty() ? 3 : 1)),
      above_(stride_),
      filtered_(stride_ + 1),
      zlib_(std::make_unique<z_stream>()) {
  std::string header;
  put32(header, uint32_t(width));
  put32(header, uint32_t(height));
  header += char(8);                        // bits a sample
  header += char(palette.empty() ? 2 : 3);  // colour type: red, green and blue, or palette
  header.append("\0\0\0", 3);               // deflate, adaptive filters, no interlace
  chunk(png_, "IHDR", header);
  if (!palette.empty()) {
    std::string entries;
    for (uint32_t colour : palette) {
      entries.push_back(char(colour & 0xFF));
      entries.push_back(char(colour >> 8 & 0xFF));
      entries.push_back(char(colour >> 16 & 0xFF));
    }
    chunk(png_, "PLTE", entries);
  }
  // Filter 2, "up": each byte less the one above it. The previews are drawn in blocks of two
  // rows, so every other row becomes zeros, and flat areas too.
  filtered_[0] = 2;
  // Fastest: a sheet takes less than half the bytes the runs alone took, in a few milliseconds.
  if (deflateInit(zlib_.get(), Z_BEST_SPEED) != Z_OK) throw std::bad_alloc();
}

PngWriter::~PngWriter() { deflateEnd(zlib_.get()); }

void PngWriter::compress(const uint8_t* bytes, size_t size, bool last) {
  z_stream& z = *zlib_;
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = uInt(size);
  for (;;) {
    if (used_ == rows_.size()) rows_.resize(std::max<size_t>(2 * rows_.size(), 64 * 1024));
    z.next_out = reinterpret_cast<Bytef*>(&rows_[used_]);
    z.avail_out = uInt(rows_.size() - used_);
    const int result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    used_ = rows_.size() - z.avail_out;
    if (result == Z_STREAM_ERROR) throw std::logic_error("zlib's stream of a PNG was spoilt");
    if (result == Z_STREAM_END || (!last && z.avail_in == 0 && z.avail_out > 0)) return;
  }
}

void PngWriter::add_row(const uint8_t* row) {
  // A row like the one above (most rows of a scaled picture) filters to zeros.
  if (!first_row_ && std::memcmp(row, above_.data(), stride_) == 0) {
    std::memset(filtered_.data() + 1, 0, stride_);
    compress(filtered_.data(), filtered_.size(), false);
    return;
  }
  uint8_t* out = filtered_.data() + 1;
  if (first_row_) {
    std::memcpy(out, row, stride_);
  } else {
    // Eight bytes at a time, each less its own byte above, with no borrow from one to the next.
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= stride_; i += 8) {
      uint64_t a, b;
      std::memcpy(&a, row + i, 8);
      std::memcpy(&b, &above_[i], 8);
      const uint64_t difference = ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
      std::memcpy(out + i, &difference, 8);
    }
    for (; i < stride_; ++i) out[i] = uint8_t(row[i] - above_[i]);
  }
  std::memcpy(above_.data(), row, stride_);
  first_row_ = false;
  compress(filtered_.data(), filtered_.size(), false);
}

std::string PngWriter::finish() {
  compress(nullptr, 0, true);
  rows_.resize(used_);
  png_.reserve(png_.size() + rows_.size() + 32);
  chunk(png_, "IDAT", rows_);
  chunk(png_, "IEND", "");
  return std::move(png_);
}

std::string png_bytes(const Image& image) {
  PngWriter png(image.width, image.height, image.palette);
  const size_t stride = size_t(image.width) * (image.indexed() ? 1 : 3);
  for (int y = 0; y < image.height; ++y) png.add_row(&image.pixels[size_t(y) * stride]);
  return png.finish();
}

}  // namespace formats
