/*
 * Draws the fixtures of a group as one image: a row for each home side, a column for each away
 * side, and in each fixture's cell the two players in the kits they wear. grid_cell alone decides
 * where a cell lies, and both the image's size and the drawing follow from it. The template's
 * pixels are palette indices, so a player is the same cropped shape painted through another list
 * of colours. Those colours come from the team table, altered for a mixed kit and then for the
 * vision drawn. Within a cell the order is background, players, stripes, since later drawing
 * covers earlier.
 */
#include "table/fixture_grid.h"

#include <algorithm>
#include <cmath>

#include "formats/font.h"
#include "formats/png.h"
#include "kit/preview.h"
#include "kit/team_names.h"

namespace table {
namespace {

constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kYellow = 0x00D8F8;  // colour references: red in the low byte
constexpr uint32_t kBlack = 0x000000;
// Must not be less than kStripe, or the stripes would cover the edges of the players.
constexpr int kPad = 3;     // around the players, where a flagged fixture's stripes go
constexpr int kGap = 4;     // between cells and headers
constexpr int kStripe = 3;  // the stripes' width, and the border's
constexpr int kLine = formats::kGlyphHeight + 2;  // a line of text and the space under it

// The part of the template that is not its background (the colour of its top-left pixel): the
// player and the ball.
struct Crop {
  int left, top, width, height;
};

// Takes y from the top, while the template's rows are stored bottom row first: y = 0 reads the
// last row of the array.
int template_index(const Template& base, int x, int y) {
  return kit::limited_index(base.pixeles[(kit::kTemplateHeight - 1 - y) * kit::kTemplateWidth + x]);
}

Crop crop_of(const Template& base) {
  const int background = template_index(base, 0, 0);
  // The bounds start inside out, so the first pixel that differs from the background sets all
  // four, and a `right` still at -1 means that none did.
  int left = kit::kTemplateWidth, right = -1, top = kit::kTemplateHeight, bottom = -1;
  for (int y = 0; y < kit::kTemplateHeight; ++y)
    for (int x = 0; x < kit::kTemplateWidth; ++x)
      if (template_index(base, x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {0, 0, kit::kTemplateWidth, kit::kTemplateHeight};  // all background
  // Both bounds are inclusive, hence the + 1: columns 10 to 29 give a width of 20.
  return {left, top, right - left + 1, bottom - top + 1};
}

// Splits the reference into red, green and blue from the low byte up, and packs the result in the
// same order. Rounding and clamping keep each channel in its own byte, as a value above 255 or
// below 0 would spill into the others.
uint32_t seen_reference(uint32_t colour, const Vision& vision) {
  const Seen seen = seen_rgb(
      {double(colour & 0xFF), double(colour >> 8 & 0xFF), double(colour >> 16 & 0xFF)}, vision);
  uint32_t reference = 0;
  for (int i = 0; i < 3; ++i)
    reference |= uint32_t(std::clamp(std::lround(seen[i]), 0L, 255L)) << (8 * i);
  return reference;
}

// The preview's 40 colours of a side as it wears `wear`: the shirt kit's, with the pants and socks
// of the pants kit; as `vision` sees them.
std::vector<uint32_t> wear_colours(const Template& base, const kit::TeamTable& table,
                                   const Wear& wear, const Vision& vision) {
  // Worked on a copy, so the caller's table keeps its words. The loop reads from `table` and
  // writes to the shirt kit of `worn`; when both garments come from one kit it changes nothing.
  kit::TeamTable worn = table;
  for (int slot = kit::kPants1; slot < kit::kSocks1 + kit::kGarmentSlots; ++slot)
    kit::set_slot_word(worn, wear.shirt, slot, kit::slot_word(table, wear.pants, slot));
  std::vector<uint32_t> colours = team_palette(base, worn, wear.shirt);
  for (uint32_t& colour : colours) colour = seen_reference(colour, vision);
  return colours;
}

void fill(formats::Image& image, int left, int top, int width, int height, uint32_t colour) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) image.put(x, y, colour);
}

// A border of diagonal stripes, yellow and black, `kStripe` wide.
void stripes(formats::Image& image, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      const bool edge = x < left + kStripe || x >= left + width - kStripe || y < top + kStripe ||
                        y >= top + height - kStripe;
      // The colour hangs on x + y, which is constant along a diagonal: sums 0 to 2 are black, 3 to
      // 5 yellow, 6 to 8 black again.
      if (edge) image.put(x, y, (x + y) / kStripe % 2 ? kYellow : kBlack);
    }
}

// Paints the whole crop, background pixels included, so `colours` needs an entry for every index
// the crop holds.
void player(formats::Image& image, const Template& base, const Crop& crop,
            const std::vector<uint32_t>& colours, int left, int top) {
  for (int y = 0; y < crop.height; ++y)
    for (int x = 0; x < crop.width; ++x)
      image.put(left + x, top + y, colours[template_index(base, crop.left + x, crop.top + y)]);
}

// `text` cut to `width` pixels.
std::string fitted(const std::string& text, int width) {
  std::string cut = text;
  while (!cut.empty() && formats::text_width(cut) > width) {
    cut.pop_back();
    while (!cut.empty() && (uint8_t(cut.back()) & 0xC0) == 0x80) cut.pop_back();  // whole UTF-8
  }
  return cut;
}

// Measures the same "number name" text that the row headers draw; the widest one sets where the
// first column of cells starts.
int header_width(const std::vector<int>& sides) {
  int width = 0;
  for (int side : sides)
    width = std::max(width, formats::text_width(std::to_string(side) + " " + kit::team_name(side)));
  return width;
}

}  // namespace

GridCell grid_cell(const Template& base, const std::vector<int>& sides, int row, int column) {
  const Crop crop = crop_of(base);
  // The 1 is a column of pixels between the two players. With a crop 20 wide the cell is 47 wide:
  // home starts at 3, away at 24 and ends at 44, which leaves kPad on the right.
  const int width = 2 * kPad + 2 * crop.width + 1, height = 2 * kPad + crop.height;
  const int left = kGap + header_width(sides) + kGap + column * (width + kGap);
  // Above the first row stand the title and two header lines, number and name. Each row also takes
  // a kLine under its cell for the name of the choice.
  const int top = kGap + kLine + kGap + 2 * kLine + row * (height + kLine + kGap);
  return {left,       top,       width,   height, left + kPad, left + kPad + crop.width + 1,
          top + kPad, crop.left, crop.top};
}

formats::Image fixtures_grid(const Template& base, const kit::TeamTable& table,
                             const std::vector<int>& sides, const std::vector<Fixture>& fixtures,
                             const Rule& rule) {
  // A rule of several visions has no single look, so the grid is then drawn in normal vision.
  const Vision drawn = rule.visions.size() == 1 ? rule.visions[0] : Vision::kNormal;
  const Crop crop = crop_of(base);
  const int n = int(sides.size());
  // The bottom right cell, from which the image's size follows; below it come the line of its
  // choice and the legend.
  const GridCell last = grid_cell(base, sides, n - 1, n - 1);

  formats::Image image;
  image.width = last.left + last.width + kGap;
  image.height = last.top + last.height + kLine + kGap + kLine + kGap;
  // Three bytes a pixel; the cast comes first so that the product is not computed in int.
  image.pixels.assign(size_t(image.width) * image.height * 3, 0);
  fill(image, 0, 0, image.width, image.height, kBackground);

  char title[160];
  std::snprintf(title, sizeof title, "home (rows) v away (columns), %s threshold %g, %s vision%s",
                rule.measure == Measure::kRgb ? "rgb" : "CIEDE2000", rule.threshold,
                visions_name(rule.visions).c_str(), rule.visions.size() > 1 ? "s" : "");
  formats::draw_text(image, title, kGap, kGap, kText);
  for (int i = 0; i < n; ++i) {
    const GridCell column = grid_cell(base, sides, 0, i), row = grid_cell(base, sides, i, 0);
    const std::string number = std::to_string(sides[i]);
    formats::draw_text(image, number, column.left + 1, kGap + kLine + kGap, kText);
    formats::draw_text(image, fitted(kit::team_name(sides[i]), column.width), column.left + 1,
                       kGap + 2 * kLine + kGap, kText);
    formats::draw_text(image, number + " " + kit::team_name(sides[i]), kGap,
                       row.top + (row.height - formats::kGlyphHeight) / 2, kText);
  }
  const uint32_t pitch_index = uint32_t(template_index(base, 0, 0));
  // Every fixture's sides must be in `sides`: one that is not gets the index n, a cell beyond the
  // grid.
  const auto at = [&](int side) {
    return int(std::find(sides.begin(), sides.end(), side) - sides.begin());
  };
  for (const Fixture& f : fixtures) {
    const GridCell cell = grid_cell(base, sides, at(f.home), at(f.away));
    const std::vector<uint32_t> home = wear_colours(base, table, f.home_wears, drawn);
    const std::vector<uint32_t> away = wear_colours(base, table, f.away_wears, drawn);
    // The cell takes the home palette's colour for the template's background, so the padding
    // blends with the background around the home player. A cell with no fixture keeps the image's
    // background.
    fill(image, cell.left, cell.top, cell.width, cell.height, home[pitch_index]);
    player(image, base, crop, home, cell.home_left, cell.players_top);
    player(image, base, crop, away, cell.away_left, cell.players_top);
    if (f.choice == KitChoice::kNone) stripes(image, cell.left, cell.top, cell.width, cell.height);
    const char* said = kKitChoiceNames[int(f.choice)];
    formats::draw_text(image, said, cell.left + (cell.width - formats::text_width(said)) / 2,
                       cell.top + cell.height + 1, kText);
  }
  // Stands in the last kLine that the image's height set aside, clear of the choices under the
  // bottom row.
  formats::draw_text(image, "striped: no choice of the away side clears the home kit", kGap,
                     image.height - kLine - kGap + 1, kText);
  return image;
}

std::string fixtures_png(const Template& base, const kit::TeamTable& table,
                         const std::vector<int>& sides, const std::vector<Fixture>& fixtures,
                         const Rule& rule) {
  return formats::png_bytes(fixtures_grid(base, table, sides, fixtures, rule));
}

}  // namespace table
