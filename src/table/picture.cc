#include "table/picture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "embedded.inc"
#include "kit/byte_files.h"
#include "kit/team_names.h"
#include "table/failure.h"
#include "table/font.h"

namespace table {
namespace {

constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kText = 0xFFFFFF;

// The colours of `team`'s preview, as colour references.
void team_colours(const Template& base, const kit::TeamTable& table, int team,
                  uint32_t (&colours)[kit::kPaletteEntries]) {
  kit::Palette palette = base.Color2;
  kit::ComponentBuffer buffer{};
  kit::cargamemoria(table, team, buffer, palette);
  for (int i = 0; i < kit::kPaletteEntries; ++i) colours[i] = editor::colour_reference(palette[i]);
}

// The index of `colour` in `palette`, added when it is not there; -1 when 256 are taken.
int index_of(std::vector<uint32_t>& palette, uint32_t colour) {
  for (size_t i = 0; i < palette.size(); ++i)
    if (palette[i] == colour) return int(i);
  if (palette.size() == 256) return -1;
  palette.push_back(colour);
  return int(palette.size() - 1);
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
  if (!file) {
    const std::string reason = files.error();
    throw Failure(Code::kNotOpened, path, "cannot be opened for reading: " + reason,
                  {{"file", path}, {"access", "read"}, {"reason", reason}});
  }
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
  if (kit::LoadFile(files, path.c_str(), base.pixeles, base.Color2) != 1) {
    const std::string reason = files.error();
    throw Failure(Code::kTemplateNotRead, path, "cannot be read as a template image: " + reason,
                  {{"file", path}, {"reason", reason}});
  }
  return base;
}

void team_frame(const Template& base, const kit::TeamTable& table, int team,
                editor::PreviewFrame& frame) {
  kit::Palette palette = base.Color2;
  kit::ComponentBuffer buffer{};
  kit::cargamemoria(table, team, buffer, palette);
  editor::build_frame(base.pixeles, palette, frame);
}

uint32_t Image::at(int x, int y) const {
  const size_t i = size_t(y) * width + x;
  if (indexed()) return palette[pixels[i]];
  return uint32_t(pixels[3 * i]) | uint32_t(pixels[3 * i + 1]) << 8 |
         uint32_t(pixels[3 * i + 2]) << 16;
}

void Image::put(int x, int y, uint32_t colour) {
  const size_t i = size_t(y) * width + x;
  if (indexed()) {
    const int index = index_of(palette, colour);
    if (index < 0) throw Failure("a picture of more than 256 colours cannot be drawn by index");
    pixels[i] = uint8_t(index);
    return;
  }
  pixels[3 * i] = uint8_t(colour);
  pixels[3 * i + 1] = uint8_t(colour >> 8);
  pixels[3 * i + 2] = uint8_t(colour >> 16);
}

std::vector<uint32_t> team_palette(const Template& base, const kit::TeamTable& table, int team) {
  uint32_t colours[kit::kPaletteEntries];
  team_colours(base, table, team, colours);
  return std::vector<uint32_t>(std::begin(colours), std::end(colours));
}

void team_rows(const Template& base, int scale, const std::function<void(const uint8_t*)>& row) {
  uint8_t entries[kit::kPaletteEntries];
  for (int i = 0; i < kit::kPaletteEntries; ++i) entries[i] = uint8_t(i);
  std::vector<uint8_t> frame(size_t(editor::kPreviewWidth) * editor::kPreviewHeight);
  editor::draw_blocks(base.pixeles, entries, frame.data(), editor::kPreviewWidth);
  // Each frame row becomes one picture row of runs of `scale` pixels, given `scale` times.
  std::vector<uint8_t> scaled(size_t(editor::kPreviewWidth) * scale);
  for (int y = 0; y < editor::kPreviewHeight; ++y) {
    const uint8_t* from = &frame[size_t(y) * editor::kPreviewWidth];
    for (int x = 0; x < editor::kPreviewWidth; ++x)
      std::fill_n(&scaled[size_t(x) * scale], scale, from[x]);
    for (int copy = 0; copy < scale; ++copy) row(scaled.data());
  }
}

Image render_team(const Template& base, const kit::TeamTable& table, int team, int scale) {
  Image image;
  image.width = editor::kPreviewWidth * scale;
  image.height = editor::kPreviewHeight * scale;
  image.palette = team_palette(base, table, team);
  image.pixels.reserve(size_t(image.width) * image.height);
  team_rows(base, scale, [&](const uint8_t* row) {
    image.pixels.insert(image.pixels.end(), row, row + image.width);
  });
  return image;
}

namespace {

constexpr int kLabel = kGlyphHeight + 3;  // strip above each picture for its number and name
constexpr int kGap = 4;
constexpr int kCellWidth = editor::kPreviewWidth + kGap;
constexpr int kCellHeight = kGap + kLabel + editor::kPreviewHeight;

int sheet_rows(int columns) { return (kit::kTeamCount + columns - 1) / columns; }

}  // namespace

int sheet_height(int columns) { return sheet_rows(columns) * kCellHeight + kGap; }

void draw_sheet(const Template& base, const kit::TeamTable& table, int columns,
                const std::function<void(const Image& band)>& band) {
  // One palette for the whole sheet when the teams' colours fit in one; red, green and blue
  // otherwise.
  std::vector<std::array<uint32_t, kit::kPaletteEntries>> colours(kit::kTeamCount + 1);
  std::vector<uint32_t> palette{kBackground, kText};
  bool fits = true;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    uint32_t own[kit::kPaletteEntries];
    team_colours(base, table, team, own);
    std::copy(std::begin(own), std::end(own), colours[team].begin());
    for (uint32_t colour : own) fits = fits && index_of(palette, colour) >= 0;
  }
  Image image;
  image.width = columns * kCellWidth + kGap;
  if (fits) image.palette = palette;
  std::vector<uint32_t> frame(size_t(editor::kPreviewWidth) * editor::kPreviewHeight);
  const int rows = sheet_rows(columns);
  for (int row = 0; row < rows; ++row) {
    image.height = kCellHeight + (row + 1 == rows ? kGap : 0);
    if (fits) {
      image.pixels.assign(size_t(image.width) * image.height, 0);
    } else {
      image.pixels.resize(size_t(image.width) * image.height * 3);
      for (size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = uint8_t(kBackground);
        image.pixels[i + 1] = uint8_t(kBackground >> 8);
        image.pixels[i + 2] = uint8_t(kBackground >> 16);
      }
    }
    for (int column = 0; column < columns; ++column) {
      const int team = row * columns + column + 1;
      if (team > kit::kTeamCount) break;
      const int left = kGap + column * kCellWidth;
      draw_text(image, std::to_string(team) + " " + kit::team_name(team), left + 1, kGap + 2,
                kText);
      const int top = kGap + kLabel;
      if (fits) {
        uint8_t entries[kit::kPaletteEntries];
        for (int i = 0; i < kit::kPaletteEntries; ++i)
          entries[i] = uint8_t(index_of(image.palette, colours[team][i]));
        editor::draw_blocks(base.pixeles, entries, &image.pixels[size_t(top) * image.width + left],
                            size_t(image.width));
      } else {
        uint32_t own[kit::kPaletteEntries];
        std::copy(colours[team].begin(), colours[team].end(), own);
        editor::draw_blocks(base.pixeles, own, frame.data(), editor::kPreviewWidth);
        for (int y = 0; y < editor::kPreviewHeight; ++y)
          for (int x = 0; x < editor::kPreviewWidth; ++x)
            image.put(left + x, top + y, frame[size_t(y) * editor::kPreviewWidth + x]);
      }
    }
    band(image);
  }
}

Image render_sheet(const Template& base, const kit::TeamTable& table, int columns) {
  Image sheet;
  draw_sheet(base, table, columns, [&](const Image& band) {
    sheet.width = band.width;
    sheet.height += band.height;
    sheet.palette = band.palette;
    sheet.pixels.insert(sheet.pixels.end(), band.pixels.begin(), band.pixels.end());
  });
  return sheet;
}

}  // namespace table
