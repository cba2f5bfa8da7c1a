// The zlib stream of PNG files: rows like the one above are written as runs made apart from the
// rest, and the stream must read back as every row filtered, with its check, wherever the runs
// stand and however long they are; the kits' pictures come out no larger than one zlib stream of
// all their rows.
#include "formats/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "table/demo.h"
#include "table/picture.h"

namespace {

uint32_t get32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | uint8_t(bytes[at + i]);
  return value;
}

// The zlib stream of a PNG file: its IDAT chunks, one after the other.
std::string zlib_stream(const std::string& png) {
  std::string stream;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = get32(png, at);
    if (png.compare(at + 4, 4, "IDAT") == 0) stream += png.substr(at + 8, length);
    at += 12 + length;
  }
  return stream;
}

// The bytes of the stream as zlib reads them, which checks the stream's Adler-32 (as a PNG reader
// need not); empty when zlib refuses it.
std::string inflated(const std::string& stream, size_t expected) {
  std::string out(expected + 1, '\0');  // one more, so that a longer stream shows
  uLongf size = uLongf(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &size,
                 reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size())) != Z_OK)
    return "";
  out.resize(size);
  return out;
}

// The rows of `image` as a PNG holds them: each filtered "up" after its filter byte.
std::string filtered_rows(const formats::Image& image) {
  const size_t stride = size_t(image.width) * (image.indexed() ? 1 : 3);
  std::string rows;
  for (int y = 0; y < image.height; ++y) {
    rows += char(2);
    for (size_t x = 0; x < stride; ++x) {
      const uint8_t above = y > 0 ? image.pixels[size_t(y - 1) * stride + x] : 0;
      rows += char(image.pixels[size_t(y) * stride + x] - above);
    }
  }
  return rows;
}

// A picture `width` wide of the rows `kinds` says, top first: 'n' a row of its own, 'c' a copy
// of the row above; full colour when `colour`.
formats::Image picture(int width, const std::string& kinds, bool colour = false) {
  formats::Image image;
  image.width = width;
  image.height = int(kinds.size());
  if (!colour) image.palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
  const size_t stride = size_t(width) * (colour ? 3 : 1);
  uint32_t seed = 7;
  for (char kind : kinds) {
    const size_t above = image.pixels.size() - (image.pixels.empty() ? 0 : stride);
    for (size_t x = 0; x < stride; ++x) {
      seed = seed * 1103515245 + 12345;
      // Runs of a colour within the row, as a scaled picture has them.
      const uint8_t own = uint8_t(colour ? (seed >> 16) % 7 * 40 : (seed >> 16) % 5);
      image.pixels.push_back(kind == 'c'  ? image.pixels[above + x]
                             : x % 4 == 0 ? own
                                          : image.pixels.back());
    }
  }
  return image;
}

TEST(Png, RowsReadBackWithTheirCheckWhereverRunsOfCopiesStand) {
  const std::string many(300, 'c');
  const struct {
    const char* what;
    formats::Image image;
  } cases[] = {
      {"a row alone", picture(50, "n")},
      {"every row a copy of the first, runs of a whole piece and a shorter one",
       picture(300, "n" + many)},
      {"copies one at a time", picture(120, "ncncncncncnn")},
      // 101 bytes a row: 40 copies are 4,040 bytes, 41 are 4,141
      {"a run just shorter than one written apart, then one just longer",
       picture(100, "nn" + std::string(40, 'c') + "n" + std::string(41, 'c') + "n")},
      {"runs at the top, the middle and the end",
       picture(200, "n" + std::string(60, 'c') + "nnn" + std::string(90, 'c') + "n" +
                        std::string(70, 'c'))},
      {"two runs of one length and one of another, the same runs made once",
       picture(150, "n" + std::string(45, 'c') + "n" + std::string(45, 'c') + "n" +
                        std::string(46, 'c') + "n")},
      {"full colour", picture(90, "n" + std::string(50, 'c') + "nn" + std::string(20, 'c'), true)},
      {"rows longer than a piece", picture(20000, "nccnccccn")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rows = filtered_rows(c.image);
    EXPECT_EQ(rows, inflated(zlib_stream(formats::png_bytes(c.image)), rows.size()));
  }
}

// One zlib stream of every row at zlib's fastest: how large the kits' pictures used to be.
size_t one_stream_size(const std::string& rows) {
  uLongf size = compressBound(uLong(rows.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(rows.data()),
            uLong(rows.size()), Z_BEST_SPEED);
  return size;
}

TEST(Png, KitPicturesReadBackAndAreNoLargerThanOneStreamOfTheirRows) {
  const table::Template base = table::builtin_template();
  const kit::TeamTable demo = table::demo_table();
  for (int team : {1, 6, 89})
    for (int scale = 1; scale <= 16; ++scale) {
      SCOPED_TRACE(testing::Message() << "team " << team << " at scale " << scale);
      const std::string rows = filtered_rows(table::render_team(base, demo, team, scale));
      const std::string stream = zlib_stream(table::team_png(base, demo, team, scale));
      EXPECT_EQ(rows, inflated(stream, rows.size()));
      EXPECT_LE(stream.size(), one_stream_size(rows));
    }
  for (int columns : {1, 10, 89}) {
    SCOPED_TRACE(testing::Message() << "the sheet of " << columns << " columns");
    const std::string rows = filtered_rows(table::render_sheet(base, demo, columns));
    const std::string stream = zlib_stream(table::sheet_png(base, demo, columns));
    EXPECT_EQ(rows, inflated(stream, rows.size()));
    EXPECT_LE(stream.size(), one_stream_size(rows));
  }
}

}  // namespace
