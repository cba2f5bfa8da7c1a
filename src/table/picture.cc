/*
 * Draws previews of teams from a template image and a team table, singly or all on one sheet, as
 * images or as PNG files. The template's pixels are palette indices shared by every team; a team's
 * colours go into a copy of the template's palette, so two teams differ in palette and not in
 * shape. team_rows and draw_sheet hand out rows or bands through a callback, and the render and
 * PNG functions collect or compress them. The buffers behind those callbacks are reused, so a
 * callback has to use or copy the data before it returns.
 */
#include "table/picture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "embedded.inc"
#include "formats/font.h"
#include "formats/png.h"
#include "kit/byte_files.h"
#include "kit/team_names.h"
#include "table/failure.h"

namespace table {

using faults::Code;

namespace {

// Colour references hold red in the lowest byte, then green, then blue.
constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kText = 0xFFFFFF;

// The colours of `team`'s preview, as colour references.
void team_colours(const Template& base, const kit::TeamTable& table, int team,
                  uint32_t (&colours)[kit::kPaletteEntries]) {
  // A copy, because base serves every team: draw_sheet comes through here once for each of them.
  kit::Palette palette = base.Color2;
  kit::ComponentBuffer buffer{};
  kit::cargamemoria(table, team, buffer, palette);
  for (int i = 0; i < kit::kPaletteEntries; ++i) colours[i] = kit::colour_reference(palette[i]);
}

}  // namespace

// The embedded bytes are set up as a file in memory, so that the same kit::LoadFile that
// load_template uses decodes them.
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
  // Zeroed, and done counts the bytes read, so a file shorter than the header is recognised below.
  uint8_t header[54] = {};
  uint32_t done = 0;
  file->read(header, sizeof header, &done);
  file->close();
  // Reads a little-endian number by starting at its last byte: 38 00 00 00 in hex gives 0x38,
  // which is 56.
  auto number = [&](int at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | header[at + i];
    return value;
  };
  // In a BMP header offset 18 holds the width, 22 the height, 28 the bits a pixel and 30 the
  // compression, 0 for none. A top-down image has a negative height, which reads here as a huge
  // number and so gets the warning.
  const bool looks_right = done == sizeof header && header[0] == 'B' && header[1] == 'M' &&
                           number(18, 4) == kit::kTemplateWidth &&
                           number(22, 4) == kit::kTemplateHeight && number(28, 2) == 8 &&
                           number(30, 4) == 0;
  warning = looks_right ? ""
                        : path +
                              ": not a 56 x 62 BMP of 8 bits a pixel; drawn from it all the "
                              "same, as the editor would";
  // The header check decides only the warning; the file is opened afresh and a Failure comes only
  // if LoadFile does not return 1.
  Template base;
  if (kit::LoadFile(files, path.c_str(), base.pixeles, base.Color2) != 1) {
    const std::string reason = files.error();
    throw Failure(Code::kTemplateNotRead, path, "cannot be read as a template image: " + reason,
                  {{"file", path}, {"reason", reason}});
  }
  return base;
}

void team_frame(const Template& base, const kit::TeamTable& table, int team,
                kit::PreviewFrame& frame) {
  kit::Palette palette = base.Color2;
  kit::ComponentBuffer buffer{};
  kit::cargamemoria(table, team, buffer, palette);
  kit::build_frame(base.pixeles, palette, frame);
}

// Entry i is the colour of template index i, which is what lets the rows of team_rows be shown
// with any team's palette.
std::vector<uint32_t> team_palette(const Template& base, const kit::TeamTable& table, int team) {
  uint32_t colours[kit::kPaletteEntries];
  team_colours(base, table, team, colours);
  return std::vector<uint32_t>(std::begin(colours), std::end(colours));
}

void team_rows(const Template& base, int scale, const std::function<void(const uint8_t*)>& row) {
  uint8_t entries[kit::kPaletteEntries];
  // With each entry standing for itself, draw_blocks puts out palette indices instead of colours.
  for (int i = 0; i < kit::kPaletteEntries; ++i) entries[i] = uint8_t(i);
  std::vector<uint8_t> frame(size_t(kit::kPreviewWidth) * kit::kPreviewHeight);
  kit::draw_blocks(base.pixeles, entries, frame.data(), kit::kPreviewWidth);
  // Each frame row becomes one picture row of runs of `scale` pixels, given `scale` times.
  std::vector<uint8_t> scaled(size_t(kit::kPreviewWidth) * scale);
  for (int y = 0; y < kit::kPreviewHeight; ++y) {
    const uint8_t* from = &frame[size_t(y) * kit::kPreviewWidth];
    // At scale 3, pixel 2 of the frame row fills pixels 6 to 8. The scale has to be at least 1.
    for (int x = 0; x < kit::kPreviewWidth; ++x)
      std::fill_n(&scaled[size_t(x) * scale], scale, from[x]);
    for (int copy = 0; copy < scale; ++copy) row(scaled.data());
  }
}

formats::Image render_team(const Template& base, const kit::TeamTable& table, int team, int scale) {
  formats::Image image;
  image.width = kit::kPreviewWidth * scale;
  image.height = kit::kPreviewHeight * scale;
  image.palette = team_palette(base, table, team);
  image.pixels.reserve(size_t(image.width) * image.height);
  team_rows(base, scale, [&](const uint8_t* row) {
    image.pixels.insert(image.pixels.end(), row, row + image.width);
  });
  return image;
}

namespace {

constexpr int kLabel =
    formats::kGlyphHeight + 3;  // strip above each picture for its number and name
constexpr int kGap = 4;
constexpr int kCellWidth = kit::kPreviewWidth + kGap;
// A cell carries the gap above it and to its left; the sheet's last gaps, below and to the right,
// are added where the sizes are worked out.
constexpr int kCellHeight = kGap + kLabel + kit::kPreviewHeight;

// Rounds up so that a part-filled last row counts: 89 teams in 10 columns give 98 / 10, so 9 rows.
// columns has to be at least 1.
int sheet_rows(int columns) { return (kit::kTeamCount + columns - 1) / columns; }

}  // namespace

int sheet_height(int columns) { return sheet_rows(columns) * kCellHeight + kGap; }

// Works in two passes: the first gathers every team's colours and settles whether one palette can
// hold them, the second draws the bands. The choice has to come first because it sets the pixel
// format of all the bands.
void draw_sheet(const Template& base, const kit::TeamTable& table, int columns,
                const std::function<void(const formats::Image& band)>& band) {
  // One palette for the whole sheet when the teams' colours fit in one; red, green and blue
  // otherwise.
  std::vector<std::array<uint32_t, kit::kPaletteEntries>> colours(kit::kTeamCount + 1);
  // Indexed by team number, so element 0 stays unused.
  std::vector<std::array<uint8_t, kit::kPaletteEntries>> entries(kit::kTeamCount + 1);
  // The background has to be entry 0, because an indexed band is cleared by filling it with zeros.
  std::vector<uint32_t> palette{kBackground, kText};
  std::unordered_map<uint32_t, uint8_t> index_of{{kBackground, 0}, {kText, 1}};
  bool fits = true;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    uint32_t own[kit::kPaletteEntries];
    team_colours(base, table, team, own);
    std::copy(std::begin(own), std::end(own), colours[team].begin());
    // Once the colours no longer fit, this loop is skipped, but the teams' loop goes on, since the
    // red, green and blue route needs the colours of every team.
    for (int i = 0; i < kit::kPaletteEntries && fits; ++i) {
      // As formats::palette_index gives them, in the order they come, without a search.
      const auto [at, added] = index_of.emplace(own[i], uint8_t(palette.size()));
      // With 255 colours held, a new one still gets index 255. With 256 held its index would wrap
      // to 0, but fits turns false here and the entries are then not used.
      fits = !added || palette.size() < 256;
      if (added && fits) palette.push_back(own[i]);
      entries[team][i] = at->second;
    }
  }
  // The preview drawn once in the template's own entries: each team's is this through the team's
  // entries, each row of blocks looked up once and copied below.
  std::vector<uint8_t> shape(size_t(kit::kPreviewWidth) * kit::kPreviewHeight);
  {
    uint8_t identity[kit::kPaletteEntries];
    for (int i = 0; i < kit::kPaletteEntries; ++i) identity[i] = uint8_t(i);
    kit::draw_blocks(base.pixeles, identity, shape.data(), kit::kPreviewWidth);
  }
  // Rows with equal indices look equal under any team's colours, so this is worked out once. Row 0
  // stays false, as it has no preview row above to copy.
  std::vector<bool> as_above(kit::kPreviewHeight, false);
  for (int y = 1; y < kit::kPreviewHeight; ++y)
    as_above[y] = std::equal(&shape[size_t(y) * kit::kPreviewWidth],
                             &shape[size_t(y + 1) * kit::kPreviewWidth],
                             &shape[size_t(y - 1) * kit::kPreviewWidth]);
  formats::Image image;
  image.width = columns * kCellWidth + kGap;
  if (fits) image.palette = palette;
  std::vector<uint32_t> frame(size_t(kit::kPreviewWidth) * kit::kPreviewHeight);
  const int rows = sheet_rows(columns);
  for (int row = 0; row < rows; ++row) {
    // Only the last band has the closing gap, which makes the heights add up to sheet_height.
    image.height = kCellHeight + (row + 1 == rows ? kGap : 0);
    if (fits) {
      // The image still holds the previous band, so it is cleared in full; cells without a team
      // then stay background.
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
      // Teams start at 1: in 10 columns, row 8 and column 8 give 89, and the next column ends the
      // row.
      const int team = row * columns + column + 1;
      if (team > kit::kTeamCount) break;
      const int left = kGap + column * kCellWidth;
      formats::draw_text(image, std::to_string(team) + " " + kit::team_name(team), left + 1,
                         kGap + 2, kText);
      const int top = kGap + kLabel;
      if (fits) {
        uint8_t own[kit::kPaletteEntries];
        std::copy(entries[team].begin(), entries[team].end(), own);
        for (int y = 0; y < kit::kPreviewHeight; ++y) {
          uint8_t* to = &image.pixels[size_t(top + y) * image.width + left];
          if (as_above[y]) {
            // Copies from the line just drawn in this band, so the rows have to be drawn from the
            // top down.
            std::memcpy(to, to - image.width, kit::kPreviewWidth);
            continue;
          }
          // A block's pixels are alike: one look-up for each, its colour put as many times.
          const uint8_t* from = &shape[size_t(y) * kit::kPreviewWidth];
          // Counts on blocks starting at multiples of kBlockSize and on the preview's width being
          // a whole number of them.
          for (int x = 0; x < kit::kPreviewWidth; x += kit::kBlockSize)
            std::memset(to + x, own[from[x]], kit::kBlockSize);
        }
      } else {
        uint32_t own[kit::kPaletteEntries];
        std::copy(colours[team].begin(), colours[team].end(), own);
        // Here the entries are the colours themselves, so the frame holds colour references for
        // put.
        kit::draw_blocks(base.pixeles, own, frame.data(), kit::kPreviewWidth);
        for (int y = 0; y < kit::kPreviewHeight; ++y)
          for (int x = 0; x < kit::kPreviewWidth; ++x)
            image.put(left + x, top + y, frame[size_t(y) * kit::kPreviewWidth + x]);
      }
    }
    band(image);
  }
}

formats::Image render_sheet(const Template& base, const kit::TeamTable& table, int columns) {
  formats::Image sheet;
  draw_sheet(base, table, columns, [&](const formats::Image& band) {
    sheet.width = band.width;
    sheet.height += band.height;
    sheet.palette = band.palette;
    sheet.pixels.insert(sheet.pixels.end(), band.pixels.begin(), band.pixels.end());
  });
  return sheet;
}

std::string team_png(const Template& base, const kit::TeamTable& table, int team, int scale) {
  formats::PngWriter png(kit::kPreviewWidth * scale, kit::kPreviewHeight * scale,
                         team_palette(base, table, team));
  team_rows(base, scale, [&](const uint8_t* row) { png.add_row(row); });
  return png.finish();
}

// The writer is made at the first band, when the width and palette are known. It is told the
// height of the whole sheet, because a PNG states its height ahead of its rows.
std::string sheet_png(const Template& base, const kit::TeamTable& table, int columns) {
  std::unique_ptr<formats::PngWriter> png;
  draw_sheet(base, table, columns, [&](const formats::Image& band) {
    if (!png)
      png = std::make_unique<formats::PngWriter>(band.width, sheet_height(columns), band.palette);
    // Bytes in a row: one index a pixel, or three bytes of colour.
    const size_t stride = size_t(band.width) * (band.indexed() ? 1 : 3);
    for (int y = 0; y < band.height; ++y) png->add_row(&band.pixels[size_t(y) * stride]);
  });
  return png->finish();
}

}  // namespace table
