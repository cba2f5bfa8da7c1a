#include "formats/png.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace formats {
namespace {

// zlib's level 2 is as fast as its fastest here, and finds a little more in the sheet's labels
// and outlines (50 KB against 55 at level 1).
constexpr int kLevel = 2;
// Level 2 tuned: a match is taken whole up to the longest deflate has (258 bytes, not 16), so that
// the rows' long stretches of zeros are a few matches, not many; each string of a match of up to
// 3 bytes is entered in the table (5 at level 2), and 4 earlier strings are tried (8). Every
// picture is no larger (the sheet 47 KB against 50), for 4% fewer instructions in the sheet.
constexpr int kGoodLength = 4, kLazy = 3, kNiceLength = 258, kChain = 4;
// The header zlib writes for a stream of level 2 and a 32 KB window: deflate, "fast".
constexpr char kZlibHeader[] = "\x78\x5E";
// Each run put into the stream clears zlib's table of where strings were (a full flush): at this
// size it is 4 KB rather than 64, and the rows between runs are short; the files came out no
// larger at any scale.
constexpr int kMemLevel = 4;
// Runs of fewer bytes go to zlib with the other rows: a run put in costs its two flushes, which a
// short one does not repay.
constexpr size_t kRunsFrom = 4096;
// A longer run is written as runs of at most this many bytes of rows, so that few lengths are
// ever made (at scale 16, runs of 9 rows and a few shorter ones), each at once.
constexpr size_t kRunPiece = 16384;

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

// A raw deflate stream, with no header nor check of its own: the writer puts runs of its own
// between its flushes, and keeps the check itself.
void start_raw(z_stream& z, int level) {
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  if (level == kLevel) deflateTune(&z, kGoodLength, kLazy, kNiceLength, kChain);
}

// Gives `size` bytes to `z` with `flush`, its output appended to out[..used], which grows.
void deflate_into(z_stream& z, const uint8_t* bytes, size_t size, int flush, std::string& out,
                  size_t& used) {
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = uInt(size);
  for (;;) {
    if (used == out.size()) out.resize(std::max<size_t>(2 * out.size(), 64 * 1024));
    z.next_out = reinterpret_cast<Bytef*>(&out[used]);
    z.avail_out = uInt(out.size() - used);
    const int result = deflate(&z, flush);
    used = out.size() - z.avail_out;
    if (result == Z_STREAM_ERROR) throw std::logic_error("zlib's stream of a PNG was spoilt");
    if (result == Z_STREAM_END || (flush != Z_FINISH && z.avail_in == 0 && z.avail_out > 0)) return;
  }
}

}  // namespace

PngWriter::PngWriter(int width, int height, const std::vector<uint32_t>& palette)
    : png_("\x89PNG\r\n\x1a\n", 8),
      stride_(size_t(width) * (palette.empty() ? 3 : 1)),
      above_(stride_),
      filtered_(stride_ + 1),
      copy_(stride_ + 1),
      rows_(kZlibHeader, 2),
      used_(2),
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
  copy_[0] = 2;
  copy_adler_ = uint32_t(adler32(1, copy_.data(), uInt(copy_.size())));
  start_raw(*zlib_, kLevel);
}

PngWriter::~PngWriter() {
  deflateEnd(zlib_.get());
  if (runs_zlib_) deflateEnd(runs_zlib_.get());
}

void PngWriter::deflate_rows(const uint8_t* bytes, size_t size, int flush) {
  deflate_into(*zlib_, bytes, size, flush, rows_, used_);
}

const PngWriter::Run& PngWriter::run_of(size_t rows) {
  for (const Run& run : runs_)
    if (run.rows == rows) return run;
  // Made at zlib's best: once for the picture, and a run of zeros is quick at any level.
  if (!runs_zlib_) {
    runs_zlib_ = std::make_unique<z_stream>();
    start_raw(*runs_zlib_, Z_BEST_COMPRESSION);
  } else {
    deflateReset(runs_zlib_.get());
  }
  Run run{rows, std::string(), 1};
  size_t used = 0;
  for (size_t i = 0; i < rows; ++i) {
    deflate_into(*runs_zlib_, copy_.data(), copy_.size(), Z_NO_FLUSH, run.deflated, used);
    run.adler = uint32_t(adler32_combine(run.adler, copy_adler_, z_off_t(copy_.size())));
  }
  // A sync flush ends the data on a byte, in blocks none of which is the stream's last.
  deflate_into(*runs_zlib_, nullptr, 0, Z_SYNC_FLUSH, run.deflated, used);
  run.deflated.resize(used);
  runs_.push_back(std::move(run));
  return runs_.back();
}

void PngWriter::write_copies() {
  const size_t rows = copies_;
  copies_ = 0;
  if (rows * copy_.size() < kRunsFrom) {
    for (size_t i = 0; i < rows; ++i) {
      deflate_rows(copy_.data(), copy_.size(), Z_NO_FLUSH);
      adler_ = uint32_t(adler32_combine(adler_, copy_adler_, z_off_t(copy_.size())));
    }
    return;
  }
  // A full flush ends zlib's data on a byte and forgets what came before, so that nothing after
  // it refers back across the runs put in.
  deflate_rows(nullptr, 0, Z_FULL_FLUSH);
  const size_t piece = std::max<size_t>(1, kRunPiece / copy_.size());
  for (size_t left = rows; left > 0;) {
    const Run& run = run_of(std::min(left, piece));
    left -= run.rows;
    if (rows_.size() - used_ < run.deflated.size())
      rows_.resize(std::max(2 * rows_.size(), used_ + run.deflated.size()));
    std::memcpy(&rows_[used_], run.deflated.data(), run.deflated.size());
    used_ += run.deflated.size();
    adler_ = uint32_t(adler32_combine(adler_, run.adler, z_off_t(run.rows * copy_.size())));
  }
}

void PngWriter::add_row(const uint8_t* row) {
  // A row like the one above (most rows of a scaled picture) filters to zeros: counted, and
  // written with the others of its run.
  if (!first_row_ && std::memcmp(row, above_.data(), stride_) == 0) {
    ++copies_;
    return;
  }
  if (copies_ > 0) write_copies();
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
  deflate_rows(filtered_.data(), filtered_.size(), Z_NO_FLUSH);
  adler_ = uint32_t(adler32(adler_, filtered_.data(), uInt(filtered_.size())));
}

std::string PngWriter::finish() {
  if (copies_ > 0) write_copies();
  deflate_rows(nullptr, 0, Z_FINISH);
  rows_.resize(used_);
  put32(rows_, adler_);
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
