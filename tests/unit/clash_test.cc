#include "table/clash.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rgb_rule.h"

namespace {

using Kind = table::Finding::Kind;

TEST(Clash, DistanceIsEuclideanOnThePreviewScale) {
  EXPECT_EQ(0, rgb_distance(0x0000, 0x8000));  // bit 15 does not show
  EXPECT_DOUBLE_EQ(248, rgb_distance(0x0000, 0x001F));
  EXPECT_NEAR(429.5, rgb_distance(0x0000, 0x7FFF), 0.1);
}

// A red and a green of about one lightness, as kits have them: far apart to most eyes, almost one
// colour without green cones (deutan), told apart by lightness without red ones (protan).
constexpr uint16_t kRed = kit::encode_word({25, 4, 4});    // #C82020
constexpr uint16_t kGreen = kit::encode_word({8, 18, 4});  // #409020

TEST(Clash, DistancesInEachVision) {
  using table::Vision;
  const struct {
    uint16_t a, b;
    Vision vision;
    double distance;
  } cases[] = {
      {kRed, kGreen, Vision::kNormal, 176.2},
      {kRed, kGreen, Vision::kDeutan, 25.9},
      {kRed, kGreen, Vision::kProtan, 82.1},
      // Grey stays grey in each (the matrices' rows add up to 1): black to white is the same.
      {0x0000, 0x7FFF, Vision::kNormal, 429.5},
      {0x0000, 0x7FFF, Vision::kDeutan, 429.5},
      {0x0000, 0x7FFF, Vision::kProtan, 429.5},
      // Blue, which both keep, against yellow.
      {kit::encode_word({0, 0, 31}), kit::encode_word({31, 31, 0}), Vision::kDeutan, 370.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(table::vision_name(c.vision));
    EXPECT_NEAR(c.distance, rgb_distance(c.a, c.b, c.vision), 0.1);
    EXPECT_DOUBLE_EQ(rgb_distance(c.a, c.b, c.vision), rgb_distance(c.b, c.a, c.vision));
  }
  EXPECT_EQ(0, rgb_distance(0x0000, 0x8000, Vision::kDeutan));  // bit 15 does not show
  // What the simulation takes past the screen's range is clamped to its edge: a deutan's blue of
  // red comes out below 0, a protan's red of yellow past 1.
  EXPECT_EQ(0, table::seen_colour(kit::encode_word({31, 0, 0}), Vision::kDeutan)[2]);
  EXPECT_DOUBLE_EQ(255, table::seen_colour(kit::encode_word({31, 31, 0}), Vision::kProtan)[0]);
  for (int i = 0; i < table::kDeficiencyCount; ++i)
    EXPECT_EQ(table::kFullVisions[i], table::vision_by_name(table::kVisionNames[i]));
  EXPECT_FALSE(table::vision_by_name("Deutan"));
}

TEST(Clash, ARedAndAGreenKitClashOnlyForADeutan) {
  kit::TeamTable table{};
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    kit::set_slot_word(table, team, kit::kShirt1, kit::encode_word({31, 31, 31}));
    kit::set_slot_word(table, team, kit::kPants1, kit::encode_word({0, 0, 31}));
  }
  kit::set_slot_word(table, 1, kit::kShirt1, kRed);
  kit::set_slot_word(table, 37, kit::kShirt1, kGreen);
  for (const auto& [first, second] : table::kit_pairs())
    if (first != 1) kit::set_slot_word(table, second, kit::kShirt1, 0);
  EXPECT_TRUE(table::check_table(table, rgb(48)).empty());
  EXPECT_TRUE(table::check_table(table, rgb(48, table::Vision::kProtan)).empty());
  const auto findings = table::check_table(table, rgb(48, table::Vision::kDeutan));
  ASSERT_EQ(1u, findings.size());
  EXPECT_EQ(Kind::kShirtsOfTwoKits, findings[0].kind);
  EXPECT_EQ(1, findings[0].team);
  EXPECT_EQ(37, findings[0].other_team);
  EXPECT_NEAR(25.9, findings[0].distance, 0.1);
}

TEST(Clash, PairsAreTheFirstAndSecondKitsOfEachSide) {
  const auto pairs = table::kit_pairs();
  ASSERT_EQ(42u, pairs.size());
  EXPECT_EQ(std::make_pair(1, 37), pairs.front());
  EXPECT_EQ(std::make_pair(35, 71), pairs[34]);
  EXPECT_EQ(std::make_pair(79, 86), pairs.back());
  EXPECT_EQ(80, table::kit_partner(73));
  EXPECT_EQ(73, table::kit_partner(80));
  EXPECT_EQ(1, table::kit_partner(37));
  for (int alone : {36, 72, 87, 89}) EXPECT_FALSE(table::kit_partner(alone)) << alone;
}

// Every team's shirt far from its pants, and every kit pair's shirts far apart.
kit::TeamTable clear_of_clashes() {
  kit::TeamTable table{};
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    kit::set_slot_word(table, team, kit::kShirt1, kit::encode_word({31, 0, 0}));
    kit::set_slot_word(table, team, kit::kPants1, kit::encode_word({0, 0, 31}));
  }
  for (const auto& [first, second] : table::kit_pairs())
    kit::set_slot_word(table, second, kit::kShirt1, kit::encode_word({0, 31, 0}));
  return table;
}

TEST(Clash, FindsBitFifteenShirtAgainstPantsAndShirtsOfTwoKits) {
  kit::TeamTable table = clear_of_clashes();
  EXPECT_TRUE(table::check_table(table, rgb(48)).empty());

  kit::set_slot_word(table, 5, 14, 0x8000);
  kit::set_slot_word(table, 7, kit::kPants1, kit::encode_word({30, 0, 0}));
  kit::set_slot_word(table, 80, kit::kShirt1, kit::encode_word({31, 0, 0}));
  const auto findings = table::check_table(table, rgb(48));
  ASSERT_EQ(3u, findings.size());
  EXPECT_EQ(Kind::kBit15, findings[0].kind);
  EXPECT_EQ(5, findings[0].team);
  EXPECT_EQ(14, findings[0].slot);
  EXPECT_EQ(Kind::kShirtAndPants, findings[1].kind);
  EXPECT_EQ(7, findings[1].team);
  EXPECT_DOUBLE_EQ(8, findings[1].distance);
  EXPECT_EQ(Kind::kShirtsOfTwoKits, findings[2].kind);
  EXPECT_EQ(73, findings[2].team);
  EXPECT_EQ(80, findings[2].other_team);
  EXPECT_TRUE(table::check_table(table, rgb(0)).size() == 1) << "only bit 15 at threshold 0";
}

// What a page names of a finding is found again as the table stands: the same kind at the same
// places, its distance as it is now; nothing once it is gone, or for places the rule never
// measures together.
TEST(Clash, AFindingIsFoundAgainByItsKindAndPlaces) {
  kit::TeamTable table = clear_of_clashes();
  kit::set_slot_word(table, 5, 14, 0x8000);
  kit::set_slot_word(table, 7, kit::kPants1, kit::encode_word({30, 0, 0}));
  kit::set_slot_word(table, 80, kit::kShirt1, kit::encode_word({31, 1, 0}));
  const struct {
    const char* what;
    table::Finding asked;
    bool found;
    double distance;
  } cases[] = {
      {"bit 15 of its slot", {Kind::kBit15, 5, 0, 14, 0, 0}, true, 0},
      {"bit 15 of another slot", {Kind::kBit15, 5, 0, 13, 0, 0}, false, 0},
      {"shirt and pants", {Kind::kShirtAndPants, 7, 0, 0, 0, 0}, true, 8},
      {"shirt and pants of a team without", {Kind::kShirtAndPants, 8, 0, 0, 0, 0}, false, 0},
      {"two kits", {Kind::kShirtsOfTwoKits, 73, 80, 0, 0, 0}, true, 8},
      {"two kits, named the other way", {Kind::kShirtsOfTwoKits, 80, 73, 0, 0, 0}, true, 8},
      {"two teams that are no pair", {Kind::kShirtsOfTwoKits, 73, 1, 0, 0, 0}, false, 0},
      {"a team with itself", {Kind::kShirtsOfTwoKits, 73, 73, 0, 0, 0}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<table::Finding> now = table::current_finding(table, c.asked, rgb(48));
    ASSERT_EQ(c.found, now.has_value());
    if (!now) continue;
    EXPECT_EQ(c.asked.kind, now->kind);
    EXPECT_EQ(std::min(c.asked.team, c.asked.other_team ? c.asked.other_team : c.asked.team),
              now->team);
    EXPECT_DOUBLE_EQ(c.distance, now->distance);
  }
  kit::set_slot_word(table, 7, kit::kPants1, kit::encode_word({0, 0, 31}));
  EXPECT_FALSE(table::current_finding(table, {Kind::kShirtAndPants, 7, 0, 0, 0, 0}, rgb(48)));
  // Two kits that clash only as a deutan sees them are found so, and only so: a clash is found
  // again in the vision it was seen in.
  kit::set_slot_word(table, 1, kit::kShirt1, kRed);
  kit::set_slot_word(table, 37, kit::kShirt1, kGreen);
  table::Finding red_green = {Kind::kShirtsOfTwoKits, 1, 37, 0, 0, 0};
  EXPECT_FALSE(table::current_finding(table, red_green, rgb(48)));
  EXPECT_FALSE(table::current_finding(table, red_green, rgb(48, table::Vision::kDeutan)));
  red_green.vision = table::Vision::kDeutan;
  EXPECT_FALSE(table::current_finding(table, red_green, rgb(48)));
  EXPECT_TRUE(table::current_finding(table, red_green, rgb(48, table::Vision::kDeutan)));
}

}  // namespace
