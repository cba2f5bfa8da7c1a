#include "table/fixture_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "kit/colour.h"
#include "kit/preview.h"
#include "kit_colours.h"

namespace {

using table::Vision;

using namespace kit_colours;

// Home in red over white; 2 clears it in its first kit, 3 in a mix (its yellow shirt over its
// other kit's black pants), 4 in nothing (red over white in both kits).
kit::TeamTable group_table() {
  kit::TeamTable table{};
  for (int team = 1; team <= kit::kTeamCount; ++team) set_kit(table, team, kBlue, kWhite);
  set_kit(table, 1, kRed, kWhite);
  set_kit(table, 2, kBlue, kBlack);
  set_kit(table, 3, kYellow, kWhite);
  set_kit(table, 39, kRed, kBlack);
  set_kit(table, 4, kRed, kWhite);
  set_kit(table, 40, kRed, kWhite);
  return table;
}

// The colour the grid gives a word in `vision`, as a colour reference.
uint32_t seen(uint16_t w, const Vision& vision) {
  const table::Seen s = table::seen_colour(w, vision);
  uint32_t reference = 0;
  for (int i = 0; i < 3; ++i) reference |= uint32_t(std::lround(s[i])) << (8 * i);
  return reference;
}

// A template pixel (x, y from the top) of the preview palette's `entry`, in the player's part.
std::pair<int, int> pixel_of(const table::Template& base, int entry) {
  for (int y = 0; y < kit::kTemplateHeight; ++y)
    for (int x = 0; x < kit::kTemplateWidth; ++x)
      if (base.pixeles[(kit::kTemplateHeight - 1 - y) * kit::kTemplateWidth + x] == entry)
        return {x, y};
  return {-1, -1};
}

TEST(FixtureGrid, EachCellIsTheTwoPlayersInTheVisionAskedForAndNothingClearingIsStriped) {
  const table::Template base = table::builtin_template();
  const kit::TeamTable table = group_table();
  const std::vector<int> sides = {1, 2, 3, 4};
  const auto [shirt_x, shirt_y] = pixel_of(base, kit::kSlots[kit::kShirt1].palette_entry);
  const auto [pants_x, pants_y] = pixel_of(base, kit::kSlots[kit::kPants1].palette_entry);
  ASSERT_GE(shirt_x, 0);
  ASSERT_GE(pants_x, 0);
  for (const Vision& vision : {Vision::kNormal, Vision::kProtan, Vision::kGreyscale}) {
    SCOPED_TRACE(table::vision_name(vision));
    const table::Rule rule = table::default_rule({vision});
    const std::vector<table::Fixture> fixtures = table::group_fixtures(table, sides, rule);
    const formats::Image grid = table::fixtures_grid(base, table, sides, fixtures, rule);
    EXPECT_FALSE(grid.indexed());
    const table::GridCell last = table::grid_cell(base, sides, 3, 3);
    EXPECT_LT(last.left + last.width, grid.width);
    EXPECT_LT(last.top + last.height, grid.height);
    for (const table::Fixture& f : fixtures) {
      SCOPED_TRACE(std::to_string(f.home) + " v " + std::to_string(f.away));
      const int row = int(std::find(sides.begin(), sides.end(), f.home) - sides.begin());
      const int column = int(std::find(sides.begin(), sides.end(), f.away) - sides.begin());
      const table::GridCell cell = table::grid_cell(base, sides, row, column);
      const auto at = [&](int left, int x, int y) {
        return grid.at(left + x - cell.template_left, cell.players_top + y - cell.template_top);
      };
      EXPECT_EQ(seen(kit::slot_word(table, f.home_wears.shirt, kit::kShirt1), vision),
                at(cell.home_left, shirt_x, shirt_y));
      EXPECT_EQ(seen(kit::slot_word(table, f.away_wears.shirt, kit::kShirt1), vision),
                at(cell.away_left, shirt_x, shirt_y));
      EXPECT_EQ(seen(kit::slot_word(table, f.away_wears.pants, kit::kPants1), vision),
                at(cell.away_left, pants_x, pants_y));
      // The border: yellow and black stripes where nothing clears, the pitch elsewhere.
      std::set<uint32_t> border;
      for (int x = cell.left; x < cell.left + cell.width; ++x)
        for (int y : {cell.top, cell.top + cell.height - 1}) border.insert(grid.at(x, y));
      const bool striped = border == std::set<uint32_t>{0x000000, 0x00D8F8};
      EXPECT_EQ(f.choice == table::KitChoice::kNone, striped);
      if (!striped) {
        EXPECT_EQ(1u, border.size());
      }
    }
  }
  // The mix is worn as it is chosen: 3's yellow shirt over 39's black pants against 1.
  const std::vector<table::Fixture> normal =
      table::group_fixtures(table, sides, table::default_rule());
  EXPECT_EQ(table::KitChoice::kMixed, normal[1].choice);
  EXPECT_EQ(3, normal[1].away_wears.shirt);
  EXPECT_EQ(39, normal[1].away_wears.pants);
  EXPECT_EQ(table::KitChoice::kNone, normal[2].choice);
}

// With every vision at once the players are drawn as most eyes see them, and a fixture that any
// vision confuses is striped.
TEST(FixtureGrid, EveryVisionAtOnceIsDrawnInNormalVision) {
  const table::Template base = table::builtin_template();
  kit::TeamTable table = group_table();
  set_kit(table, 2, word(4, 18, 4), kBlack);  // green, which red-green viewers take for red
  const std::vector<int> sides = {1, 2};
  const table::Rule all = table::default_rule(
      std::vector<Vision>(std::begin(table::kFullVisions), std::end(table::kFullVisions)));
  const std::vector<table::Fixture> fixtures = table::group_fixtures(table, sides, all);
  const formats::Image grid = table::fixtures_grid(base, table, sides, fixtures, all);
  const table::GridCell cell = table::grid_cell(base, sides, 0, 1);
  const auto [x, y] = pixel_of(base, kit::kSlots[kit::kShirt1].palette_entry);
  EXPECT_EQ(seen(kRed, Vision::kNormal), grid.at(cell.home_left + x - cell.template_left,
                                                 cell.players_top + y - cell.template_top));
  // Green against red to red-green viewers, and on a black-and-white screen the other kit's blue
  // shirt against red too: nothing clears in every vision.
  EXPECT_EQ(table::KitChoice::kNone, fixtures[0].choice);
  const uint32_t corner = grid.at(cell.left, cell.top);
  EXPECT_TRUE(corner == 0x000000 || corner == 0x00D8F8) << std::hex << corner;
}

}  // namespace
