/*
 * Renders the editor preview of one team, or of every team in a numbered grid, into an RGB buffer
 * that can be saved as PNG. load_template supplies the pixel indices and base palette, team_frame
 * turns them and a team's table entry into a frame of colour references, and the drawing helpers
 * copy that frame into an Image. The template is only read while rendering, so one load serves a
 * whole sheet. Each render function sizes its buffer before it draws, since the helpers write
 * straight into it.
 */
#include "cli/picture.h"

#include <cstring>
#include <memory>

#include "cli/game.h"
#include "cli/platform_files.h"
#include "embedded.inc"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FILE_NAMES_UTF8
#include <stb/stb_image_write.h>

namespace cli {
namespace {

// The built-in template, served as a file to the editor's own loader.
class EmbeddedTemplate : public kit::FileSystem {
  class Reader : public kit::File {
   public:
    bool seek(uint32_t offset) override {
      at_ = offset;
      return true;
    }
    // A short read, even of zero bytes at the end, still returns true: the caller has to look at
    // *done to learn how much arrived.
    bool read(void* buffer, uint32_t size, uint32_t* done) override {
      // seek accepts any offset, so at_ may lie past the end; testing it first keeps the unsigned
      // subtraction from wrapping. With a template of 100 bytes and at_ at 90, a request for 20
      // gets 10.
      const uint32_t have =
          at_ < sizeof kEmbeddedTemplate ? uint32_t(sizeof kEmbeddedTemplate) - at_ : 0;
      *done = size < have ? size : have;
      std::memcpy(buffer, kEmbeddedTemplate + at_, *done);
      at_ += *done;
      return true;
    }
    bool write(const void*, uint32_t, uint32_t* done) override {
      *done = 0;
      return false;
    }
    int64_t length() override { return sizeof kEmbeddedTemplate; }
    bool close() override { return true; }

   private:
    uint32_t at_ = 0;
  };

 public:
  // The name is ignored: every read request gets a new Reader that starts at offset 0, and any
  // other access gets null.
  std::unique_ptr<kit::File> open_existing(const char*, kit::Access access) override {
    if (access != kit::Access::kRead) return nullptr;
    return std::make_unique<Reader>();
  }
};

// Digits 0..9 in 3 x 5 cells, a row of three bits each from the top.
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// A colour reference keeps red in its low byte, then green, then blue, so 0x0000FF is stored as
// 255, 0, 0. Nothing checks x and y against the image; callers must stay inside it.
void put(Image& image, int x, int y, uint32_t colour_reference) {
  uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
  p[0] = uint8_t(colour_reference);
  p[1] = uint8_t(colour_reference >> 8);
  p[2] = uint8_t(colour_reference >> 16);
}

// Enlarges by repeating pixels: the integer division maps target columns 0..2 to source column 0
// and 3..5 to column 1 at scale 3.
void draw_frame(Image& image, const editor::PreviewFrame& frame, int left, int top, int scale) {
  for (int y = 0; y < editor::kPreviewHeight * scale; ++y)
    for (int x = 0; x < editor::kPreviewWidth * scale; ++x)
      put(image, left + x, top + y, frame.pixels[(y / scale) * editor::kPreviewWidth + x / scale]);
}

// A digit is three cells wide and advances four, which leaves one blank cell between digits. The
// mask 4 >> col reads a row from the left, so row value 6 lights the left and middle cells. Unlit
// cells keep the background. The number must not be negative, because a minus sign has no row in
// kDigits.
void draw_number(Image& image, int number, int left, int top, int dot) {
  const std::string digits = std::to_string(number);
  for (size_t d = 0; d < digits.size(); ++d)
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kDigits[digits[d] - '0'][row] & (4 >> col))
          for (int dy = 0; dy < dot; ++dy)
            for (int dx = 0; dx < dot; ++dx)
              put(image, left + int(d) * 4 * dot + col * dot + dx, top + row * dot + dy, 0xFFFFFF);
}

}  // namespace

Template load_template(const std::string& path) {
  Template base;
  if (path.empty()) {
    EmbeddedTemplate files;
    kit::LoadFile(files, "", base.pixeles, base.Color2);
    return base;
  }
  PlatformFileSystem files;
  if (kit::LoadFile(files, path.c_str(), base.pixeles, base.Color2) != 1)
    throw Failure{path + ": cannot be read as a template image"};
  return base;
}

void team_frame(const Template& base, const kit::TeamTable& table, int team,
                editor::PreviewFrame& frame) {
  // Work on a copy, so that one team's colours do not carry over into the next team's frame or
  // into the template.
  kit::Palette palette = base.Color2;
  kit::ComponentBuffer buffer{};
  kit::cargamemoria(table, team, buffer, palette);
  editor::build_frame(base.pixeles, palette, frame);
}

Image render_team(const Template& base, const kit::TeamTable& table, int team, int scale) {
  auto frame = std::make_unique<editor::PreviewFrame>();
  team_frame(base, table, team, *frame);
  Image image;
  image.width = editor::kPreviewWidth * scale;
  image.height = editor::kPreviewHeight * scale;
  image.rgb.assign(size_t(image.width) * image.height * 3, 0);
  draw_frame(image, *frame, 0, 0, scale);
  return image;
}

Image render_sheet(const Template& base, const kit::TeamTable& table, int columns) {
  constexpr int kLabel = 14;  // strip above each picture for its number
  constexpr int kGap = 4;
  // Rounds up so that a partly filled last row gets its space: 89 teams in 10 columns need (89 +
  // 9) / 10 = 9 rows. columns must be at least 1.
  const int rows = (kit::kTeamCount + columns - 1) / columns;
  const int cell_w = editor::kPreviewWidth + kGap;
  const int cell_h = editor::kPreviewHeight + kLabel + kGap;
  Image image;
  // Each cell brings the gap on its right and below; the extra kGap is the margin on the left and
  // at the top.
  image.width = columns * cell_w + kGap;
  image.height = rows * cell_h + kGap;
  image.rgb.assign(size_t(image.width) * image.height * 3, 0x30);
  auto frame = std::make_unique<editor::PreviewFrame>();
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    // Teams count from 1 and cells from 0: in 10 columns, team 12 lands in column 1 of row 1.
    const int left = kGap + ((team - 1) % columns) * cell_w;
    const int top = kGap + ((team - 1) / columns) * cell_h;
    team_frame(base, table, team, *frame);
    // With dots of 2 pixels a digit is 10 high, so it ends 12 pixels below top and fits the
    // 14-pixel strip.
    draw_number(image, team, left + 2, top + 2, 2);
    draw_frame(image, *frame, left, top + kLabel, 1);
  }
  return image;
}

void write_png(const Image& image, const std::string& path) {
  if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(),
                      image.width * 3))
    throw Failure{path + ": cannot be written"};
}

}  // namespace cli
