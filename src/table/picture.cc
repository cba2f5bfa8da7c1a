#include "table/picture.h"

#include <memory>

#include "embedded.inc"
#include "kit/byte_files.h"
#include "table/failure.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace table {
namespace {

// Digits 0..9 in 3 x 5 cells, a row of three bits each from the top.
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void put(Image& image, int x, int y, uint32_t colour_reference) {
  uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
  p[0] = uint8_t(colour_reference);
  p[1] = uint8_t(colour_reference >> 8);
  p[2] = uint8_t(colour_reference >> 16);
}

void draw_frame(Image& image, const editor::PreviewFrame& frame, int left, int top, int scale) {
  for (int y = 0; y < editor::kPreviewHeight * scale; ++y)
    for (int x = 0; x < editor::kPreviewWidth * scale; ++x)
      put(image, left + x, top + y, frame.pixels[(y / scale) * editor::kPreviewWidth + x / scale]);
}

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

void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

Template builtin_template() {
  kit::ByteFiles files;
  files.add(kit::kTemplateFileName, kEmbeddedTemplate, sizeof kEmbeddedTemplate);
  Template base;
  kit::LoadFile(files, kit::kTemplateFileName, base.pixeles, base.Color2);
  return base;
}

Template load_template(kit::FileSystem& files, const std::string& path, std::string& warning) {
  std::unique_ptr<kit::File> file = files.open_existing(path.c_str(), kit::Access::kRead);
  if (!file) throw Failure(path, "cannot be opened for reading: " + files.error());
  uint8_t header[54] = {};
  uint32_t done = 0;
  file->read(header, sizeof header, &done);
  file->close();
  auto number = [&](int at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | header[at + i];
    return value;
  };
  const bool looks_right = done == sizeof header && header[0] == 'B' && header[1] == 'M' &&
                           number(18, 4) == kit::kTemplateWidth &&
                           number(22, 4) == kit::kTemplateHeight && number(28, 2) == 8 &&
                           number(30, 4) == 0;
  warning = looks_right ? ""
                        : path +
                              ": not a 56 x 62 BMP of 8 bits a pixel; drawn from it all the "
                              "same, as the editor would";
  Template base;
  if (kit::LoadFile(files, path.c_str(), base.pixeles, base.Color2) != 1)
    throw Failure(path, "cannot be read as a template image: " + files.error());
  return base;
}

void team_frame(const Template& base, const kit::TeamTable& table, int team,
                editor::PreviewFrame& frame) {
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
  const int rows = (kit::kTeamCount + columns - 1) / columns;
  const int cell_width = editor::kPreviewWidth + kGap;
  const int cell_height = editor::kPreviewHeight + kLabel + kGap;
  Image image;
  image.width = columns * cell_width + kGap;
  image.height = rows * cell_height + kGap;
  image.rgb.assign(size_t(image.width) * image.height * 3, 0x30);
  auto frame = std::make_unique<editor::PreviewFrame>();
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    const int left = kGap + ((team - 1) % columns) * cell_width;
    const int top = kGap + ((team - 1) / columns) * cell_height;
    team_frame(base, table, team, *frame);
    draw_number(image, team, left + 2, top + 2, 2);
    draw_frame(image, *frame, left, top + kLabel, 1);
  }
  return image;
}

std::string png_bytes(const Image& image) {
  std::string bytes;
  if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 3, image.rgb.data(),
                              image.width * 3))
    throw Failure("the picture cannot be encoded as PNG");
  return bytes;
}

}  // namespace table
