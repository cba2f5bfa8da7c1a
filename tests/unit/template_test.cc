#include <gtest/gtest.h>

#include "fakes.h"
#include "kit/template_image.h"

namespace {

// A template laid out as an ordinary 8-bit BMP writes it: 1078 bytes of headers and a 256-entry
// colour table, then the 3472 pixel bytes and nothing after them.
fakes::Bytes ordinary_bmp() {
  fakes::Bytes bytes(1078 + 3472, 0);
  for (int entry = 0; entry < 256; ++entry) {
    bytes[54 + 4 * entry] = uint8_t(entry);          // blue
    bytes[54 + 4 * entry + 1] = uint8_t(entry + 1);  // green
    bytes[54 + 4 * entry + 2] = uint8_t(entry + 2);  // red
    bytes[54 + 4 * entry + 3] = uint8_t(200 + entry % 50);
  }
  bytes[54 + 4 * 39] = 10;
  bytes[54 + 4 * 39 + 1] = 20;
  bytes[54 + 4 * 39 + 2] = 30;
  for (int k = 0; k < 3472; ++k) bytes[1078 + k] = uint8_t(k % 40);
  return bytes;
}

TEST(Template, ReadsIndicesFromTheByteBeforeTheRowsAndSwapsTheColourTable) {
  fakes::MemoryFileSystem files;
  files.files["mitad.bmp"] = ordinary_bmp();
  kit::TemplateIndices pixeles{};
  kit::Palette palette{};
  EXPECT_EQ(1, kit::LoadFile(files, "mitad.bmp", pixeles, palette));
  const fakes::Bytes& file = files.files["mitad.bmp"];
  EXPECT_EQ(file[1077], pixeles[0]);  // the colour table's last byte
  EXPECT_EQ(file[1078], pixeles[1]);
  EXPECT_EQ(file[file.size() - 2], pixeles[3471]);  // the file's last byte is not read
  EXPECT_EQ(30, palette[39].red);
  EXPECT_EQ(20, palette[39].green);
  EXPECT_EQ(10, palette[39].blue);
  EXPECT_EQ(200 + 39, palette[39].fourth);
  EXPECT_EQ(2, palette[0].red);
  EXPECT_EQ(0, palette[0].blue);
}

TEST(Template, EmptyShortAndMissingFiles) {
  const struct {
    const char* what;
    bool exists;
    size_t size;
    int result;
  } cases[] = {{"missing", false, 0, 0},
               {"empty", true, 0, 1},
               {"header only", true, 54, 1},
               {"colour table cut", true, 100, 1},
               {"no indices", true, 1077, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    fakes::Bytes bytes = ordinary_bmp();
    bytes.resize(c.size);
    if (c.exists) files.files["mitad.bmp"] = bytes;
    kit::TemplateIndices pixeles{};
    kit::Palette palette{};
    EXPECT_EQ(c.result, kit::LoadFile(files, "mitad.bmp", pixeles, palette));
    EXPECT_EQ(kit::TemplateIndices{}, pixeles);
    if (c.size <= 54) {
      for (const auto& entry : palette) EXPECT_EQ(0, entry.red | entry.green | entry.blue);
    } else {
      EXPECT_EQ(2, palette[0].red);                        // what arrived was swapped
      EXPECT_EQ(c.size >= 214 ? 30 : 0, palette[39].red);  // what did not arrive stayed zero
    }
  }
}

}  // namespace
