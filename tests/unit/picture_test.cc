// Pictures and their PNG files: PNG readers read back every pixel, a team's picture is its frame
// scaled, and the sheet shows each team's preview under its number and name.
#include "table/picture.h"

#include <gtest/gtest.h>

#include <random>

#include "formats/font.h"
#include "formats/png.h"
#include "kit/team_names.h"
#include "table/demo.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// The pixels of a PNG file as colour references, as a reader of PNG files sees them.
std::vector<uint32_t> decoded(const std::string& png, int& width, int& height) {
  int channels = 0;
  unsigned char* rgb = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                             int(png.size()), &width, &height, &channels, 3);
  std::vector<uint32_t> pixels;
  if (!rgb) return pixels;
  for (int i = 0; i < width * height; ++i)
    pixels.push_back(rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16);
  stbi_image_free(rgb);
  return pixels;
}

TEST(Png, IndexedAndFullColourPicturesReadBackPixelForPixel) {
  std::mt19937 random(6);
  formats::Image indexed;
  indexed.width = 37;
  indexed.height = 21;
  indexed.palette = {0x000000, 0x0000FF, 0x00FF00, 0xABCDEF, 0x123456};
  for (int i = 0; i < indexed.width * indexed.height; ++i)
    indexed.pixels.push_back(uint8_t(i / 50 % 5));
  formats::Image full;  // more colours than a palette holds
  full.width = 40;
  full.height = 30;
  for (int i = 0; i < full.width * full.height * 3; ++i) full.pixels.push_back(uint8_t(random()));
  for (const formats::Image* image : {&indexed, &full}) {
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = decoded(formats::png_bytes(*image), width, height);
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(image->at(x, y), pixels[size_t(y) * width + x]) << x << ", " << y;
  }
}

// A team's picture is the editor's frame of it, each pixel `scale` x `scale`, as a reader of PNG
// files decodes it.
TEST(Png, ATeamsPictureDecodesToItsFrameAtEveryScale) {
  const table::Template base = table::builtin_template();
  const kit::TeamTable demo = table::demo_table();
  for (int team : {1, 6, 89})
    for (int scale : {1, 3, 16}) {
      SCOPED_TRACE(testing::Message() << "team " << team << " at scale " << scale);
      kit::PreviewFrame frame;
      table::team_frame(base, demo, team, frame);
      int width = 0, height = 0;
      const std::vector<uint32_t> pixels =
          decoded(table::team_png(base, demo, team, scale), width, height);
      ASSERT_EQ(kit::kPreviewWidth * scale, width);
      ASSERT_EQ(kit::kPreviewHeight * scale, height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(frame.pixels[size_t(y / scale) * kit::kPreviewWidth + x / scale],
                    pixels[size_t(y) * width + x])
              << x << ", " << y;
    }
}

TEST(Sheet, EachPreviewStandsUnderItsNumberAndName) {
  const table::Template base = table::builtin_template();
  const kit::TeamTable demo = table::demo_table();
  const formats::Image sheet = table::render_sheet(base, demo, 10);
  EXPECT_EQ(table::sheet_height(10), sheet.height);
  int width = 0, height = 0;
  EXPECT_EQ(
      [&] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < sheet.height; ++y)
          for (int x = 0; x < sheet.width; ++x) pixels.push_back(sheet.at(x, y));
        return pixels;
      }(),
      decoded(table::sheet_png(base, demo, 10), width, height));

  // Team 16 is the sixth of the second row: its label, then its preview.
  const int left = 4 + 5 * 116, top = 140 + 4;  // a band of 140 rows, then the gap
  formats::Image label;
  label.width = 112;
  label.height = formats::kGlyphHeight;
  label.palette = {0x303030, 0xFFFFFF};
  label.pixels.assign(size_t(label.width) * label.height, 0);
  formats::draw_text(label, "16 Croacia 1", 1, 0, 0xFFFFFF);
  for (int y = 0; y < label.height; ++y)
    for (int x = 0; x < label.width; ++x)
      ASSERT_EQ(label.at(x, y), sheet.at(left + x, top + 2 + y)) << x << ", " << y;
  kit::PreviewFrame frame;
  table::team_frame(base, demo, 16, frame);
  for (int y = 0; y < kit::kPreviewHeight; ++y)
    for (int x = 0; x < kit::kPreviewWidth; ++x)
      ASSERT_EQ(frame.pixels[size_t(y) * kit::kPreviewWidth + x],
                sheet.at(left + x, top + formats::kGlyphHeight + 3 + y));
}

// Each team's preview, in a sheet whose colours fit one palette (the demo's) and in one whose
// do not (every colour word made up at random), where the sheet is red, green and blue.
TEST(Sheet, EveryPreviewIsItsTeamsFrameWhetherTheColoursFitAPaletteOrNot) {
  const table::Template base = table::builtin_template();
  kit::TeamTable random_words = table::demo_table();
  std::mt19937 random(34);
  for (uint8_t& byte : random_words) byte = uint8_t(random());
  const struct {
    const char* name;
    kit::TeamTable table;
    bool indexed;
  } cases[] = {{"the demo", table::demo_table(), true}, {"random words", random_words, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const formats::Image sheet = table::render_sheet(base, c.table, 7);
    EXPECT_EQ(c.indexed, sheet.indexed());
    int width = 0, height = 0;
    const std::vector<uint32_t> file = decoded(table::sheet_png(base, c.table, 7), width, height);
    ASSERT_EQ(sheet.width, width);
    for (int team = 1; team <= kit::kTeamCount; ++team) {
      const int left = 4 + (team - 1) % 7 * 116;
      const int top = 4 + (team - 1) / 7 * 140 + formats::kGlyphHeight + 3;
      kit::PreviewFrame frame;
      table::team_frame(base, c.table, team, frame);
      for (int y = 0; y < kit::kPreviewHeight; ++y)
        for (int x = 0; x < kit::kPreviewWidth; ++x) {
          const uint32_t pixel = frame.pixels[size_t(y) * kit::kPreviewWidth + x];
          ASSERT_EQ(pixel, sheet.at(left + x, top + y)) << team << ": " << x << ", " << y;
          ASSERT_EQ(pixel, file[size_t(top + y) * width + left + x]) << team;
        }
    }
  }
}

TEST(Font, EveryCharacterOfEveryTeamNameHasAGlyphAndTheLongestFit) {
  for (const char* name : kit::kTeamNames) {
    const std::string text = name;
    for (size_t at = 0; at < text.size();) {
      const size_t length = (text[at] & 0x80) ? 2 : 1;  // the names are ASCII and Latin-1
      EXPECT_TRUE(formats::has_glyph(text.substr(at, length))) << name << " at " << at;
      at += length;
    }
    EXPECT_LE(formats::text_width("89 " + text), kit::kPreviewWidth) << name;
  }
  EXPECT_FALSE(formats::has_glyph("\xe2\x82\xac"));  // a euro sign: drawn as a box
}

}  // namespace
