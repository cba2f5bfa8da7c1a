#include "table/fixtures.h"

#include <gtest/gtest.h>

#include "kit/colour.h"

namespace {

using table::KitChoice;
using table::Vision;

constexpr uint16_t word(int red, int green, int blue) {
  return kit::encode_word({red, green, blue});
}

constexpr uint16_t kRed = word(26, 2, 2);
constexpr uint16_t kBlack = word(0, 0, 0);
constexpr uint16_t kGreen = word(4, 18, 4);
constexpr uint16_t kBlue = word(0, 8, 28);
constexpr uint16_t kWhite = word(31, 31, 31);
constexpr uint16_t kYellow = word(31, 28, 0);

void set_kit(kit::TeamTable& table, int team, uint16_t shirt, uint16_t pants) {
  kit::set_slot_word(table, team, kit::kShirt1, shirt);
  kit::set_slot_word(table, team, kit::kPants1, pants);
}

// Every kit in blue over white; the home side (1) in red over white.
kit::TeamTable home_in_red() {
  kit::TeamTable table{};
  for (int team = 1; team <= kit::kTeamCount; ++team) set_kit(table, team, kBlue, kWhite);
  set_kit(table, 1, kRed, kWhite);
  set_kit(table, 37, kBlue, kBlack);
  return table;
}

TEST(Fixtures, TheAwaySideWearsItsFirstKitItsOtherAMixOrNothingClears) {
  struct Kit {
    uint16_t shirt, pants;
  };
  const struct {
    const char* what;
    Kit first, other;
    std::vector<Vision> visions;
    KitChoice choice;
    table::Wear wears;
  } cases[] = {
      {"its first kit clears",
       {kBlue, kBlack},
       {kRed, kWhite},
       {Vision::kNormal},
       KitChoice::kFirst,
       {2, 2}},
      {"its first shirt is the home shirt",
       {kRed, kBlack},
       {kWhite, kBlack},
       {Vision::kNormal},
       KitChoice::kOther,
       {38, 38}},
      {"its first pants are the home pants",
       {kBlue, kWhite},
       {kYellow, kBlack},
       {Vision::kNormal},
       KitChoice::kOther,
       {38, 38}},
      // The first kit's pants and the other's shirt clash: the first shirt over the other pants.
      {"a mix", {kYellow, kWhite}, {kRed, kBlack}, {Vision::kNormal}, KitChoice::kMixed, {2, 38}},
      {"the other mix",
       {kRed, kBlack},
       {kYellow, kWhite},
       {Vision::kNormal},
       KitChoice::kMixed,
       {38, 2}},
      // A mix whose own shirt and pants are alike is no choice.
      {"no mix of its own colours",
       {kWhite, kWhite},
       {kRed, kWhite},
       {Vision::kNormal},
       KitChoice::kNone,
       {2, 2}},
      {"both shirts red",
       {kRed, kWhite},
       {kRed, kWhite},
       {Vision::kNormal},
       KitChoice::kNone,
       {2, 2}},
      // Green against red: clear to most eyes, a clash to a deutan and so in every vision at once.
      {"green to most eyes",
       {kGreen, kBlack},
       {kWhite, kBlack},
       {Vision::kNormal},
       KitChoice::kFirst,
       {2, 2}},
      {"green to a deutan",
       {kGreen, kBlack},
       {kWhite, kBlack},
       {Vision::kDeutan},
       KitChoice::kOther,
       {38, 38}},
      {"green in every vision",
       {kGreen, kBlack},
       {kWhite, kBlack},
       {std::begin(table::kFullVisions), std::end(table::kFullVisions)},
       KitChoice::kOther,
       {38, 38}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::TeamTable table = home_in_red();
    set_kit(table, 2, c.first.shirt, c.first.pants);
    set_kit(table, 38, c.other.shirt, c.other.pants);
    const table::Rule rule = table::default_rule(c.visions);
    const table::Fixture f = table::fixture(table, 1, 2, rule);
    EXPECT_EQ(1, f.home);
    EXPECT_EQ(2, f.away);
    EXPECT_EQ(1, f.home_wears.shirt);
    EXPECT_EQ(1, f.home_wears.pants);
    EXPECT_EQ(table::kKitChoiceNames[int(c.choice)], table::kKitChoiceNames[int(f.choice)]);
    if (c.choice != KitChoice::kNone) {
      EXPECT_EQ(c.wears.shirt, f.away_wears.shirt);
      EXPECT_EQ(c.wears.pants, f.away_wears.pants);
    }
    // The distances of what they wear, in each vision; a clash in one whenever nothing clears.
    ASSERT_EQ(c.visions.size(), f.apart.size());
    bool any_clash = false;
    for (size_t v = 0; v < c.visions.size(); ++v) {
      EXPECT_EQ(c.visions[v], f.apart[v].vision);
      EXPECT_DOUBLE_EQ(
          table::colour_distance(kit::slot_word(table, f.away_wears.shirt, kit::kShirt1), kRed,
                                 c.visions[v], table::Measure::kCiede2000),
          f.apart[v].shirts);
      EXPECT_DOUBLE_EQ(
          table::colour_distance(kit::slot_word(table, f.away_wears.pants, kit::kPants1), kWhite,
                                 c.visions[v], table::Measure::kCiede2000),
          f.apart[v].pants);
      any_clash = any_clash || f.apart[v].clash;
    }
    EXPECT_EQ(c.choice == KitChoice::kNone, any_clash);
  }
}

// Of two mixes that clear, the one farther from a clash.
TEST(Fixtures, OfTwoMixesTheFartherFromAClash) {
  kit::TeamTable table = home_in_red();
  // The first kit's pants are the home pants, the other's shirt is the home shirt's; each mix
  // clears, the black pants more than the yellow shirt does.
  set_kit(table, 2, kYellow, kWhite);
  set_kit(table, 38, kRed, kBlack);
  table::Fixture f = table::fixture(table, 1, 2, table::default_rule());
  EXPECT_EQ(2, f.away_wears.shirt);
  EXPECT_EQ(38, f.away_wears.pants);
}

// A fixture that nothing clears is flagged with the least change that would clear it: one colour
// of one kit, the away side's other kit before its first and before the home kit; set, the
// fixture clears and nothing the clash rule or the group measured clear becomes a clash.
TEST(Fixtures, AFlaggedFixturesFixClearsItAndMakesNoClash) {
  kit::TeamTable table = home_in_red();
  set_kit(table, 2, kRed, kBlack);
  set_kit(table, 38, kRed, kBlack);
  for (const std::vector<Vision>& visions :
       {std::vector<Vision>{Vision::kNormal}, std::vector<Vision>{Vision::kProtan},
        std::vector<Vision>(std::begin(table::kFullVisions), std::end(table::kFullVisions))}) {
    SCOPED_TRACE(table::visions_name(visions));
    const table::Rule rule = table::default_rule(visions);
    const table::Fixture f = table::fixture(table, 1, 2, rule);
    ASSERT_EQ(KitChoice::kNone, f.choice);
    ASSERT_TRUE(f.fix);
    EXPECT_EQ(38, f.fix->team);
    EXPECT_EQ(kit::kShirt1, f.fix->slot);
    EXPECT_EQ(kRed, f.fix->before);
    EXPECT_EQ(38, f.away_wears.shirt) << "what the fix clears";
    kit::TeamTable fixed = table;
    kit::set_slot_word(fixed, f.fix->team, f.fix->slot, f.fix->after);
    const table::Fixture after = table::fixture(fixed, 1, 2, rule);
    EXPECT_EQ(KitChoice::kOther, after.choice);
    // Clear in normal vision too, and no new clash by the rule.
    EXPECT_NE(KitChoice::kNone, table::fixture(fixed, 1, 2, table::default_rule()).choice);
    std::vector<table::Vision> fix_visions = table::fix_visions(rule);
    const size_t before = table::check_table(table, table::default_rule(fix_visions)).size();
    EXPECT_LE(table::check_table(fixed, table::default_rule(fix_visions)).size(), before);
  }
  // Two garments that clash at once are more than one colour can clear.
  set_kit(table, 2, kRed, kWhite);
  set_kit(table, 38, kRed, kWhite);
  const table::Fixture stuck = table::fixture(table, 1, 2, table::default_rule());
  EXPECT_EQ(KitChoice::kNone, stuck.choice);
  EXPECT_FALSE(stuck.fix);
  EXPECT_EQ(2, stuck.away_wears.shirt);
}

TEST(Fixtures, AGroupIsItsSidesEachOnceByTheirFirstKits) {
  EXPECT_EQ(std::vector<int>({4, 1, 88, 73}), table::group_sides({40, 4, 1, 37, 88, 80, 73}));
  const kit::TeamTable table = home_in_red();
  const std::vector<table::Fixture> fixtures =
      table::group_fixtures(table, {4, 1, 88}, table::default_rule());
  std::vector<std::pair<int, int>> pairs;
  for (const table::Fixture& f : fixtures) pairs.push_back({f.home, f.away});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 1}, {4, 88}, {1, 4}, {1, 88}, {88, 4}, {88, 1}}),
            pairs);
  // 88 has one kit: in blue over white against 4 in the same, nothing clears.
  EXPECT_EQ(KitChoice::kNone, fixtures[1].choice);
  // 1 in red over white has white pants, its other kit 4's blue shirt: red over black.
  EXPECT_EQ(KitChoice::kMixed, fixtures[0].choice);
  EXPECT_EQ(1, fixtures[0].away_wears.shirt);
  EXPECT_EQ(37, fixtures[0].away_wears.pants);
}

// The group's fixes, one at a time, clear every fixture that one colour can clear, and make no
// clash of the rule's; what is left is what no single colour clears. In normal vision that is
// nothing here; a deutan also sees 3's green shirt as 2's red, and with both sides' pants black
// no one colour clears 2 against 3 (the search is one colour a fixture, not the least set of
// changes over the group).
TEST(Fixtures, TheGroupIsFixedUntilNothingMoreCanBe) {
  kit::TeamTable table = home_in_red();
  set_kit(table, 2, kRed, kBlack);
  set_kit(table, 38, kRed, kBlack);
  set_kit(table, 3, kGreen, kBlack);
  set_kit(table, 39, kRed, kBlack);
  set_kit(table, 4, kWhite, kBlack);
  set_kit(table, 40, kWhite, kBlack);
  const std::vector<int> sides = {1, 2, 3, 4};
  for (const std::vector<Vision>& visions :
       {std::vector<Vision>{Vision::kNormal}, std::vector<Vision>{Vision::kDeutan},
        std::vector<Vision>(std::begin(table::kFullVisions), std::end(table::kFullVisions))}) {
    SCOPED_TRACE(table::visions_name(visions));
    const table::Rule rule = table::default_rule(visions);
    int flagged = 0;
    for (const table::Fixture& f : table::group_fixtures(table, sides, rule))
      flagged += f.choice == KitChoice::kNone;
    ASSERT_LT(0, flagged);
    const table::FixedGroup fixed = table::fix_group(table, sides, rule);
    EXPECT_FALSE(fixed.words.empty());
    kit::TeamTable after = table;
    table::apply(after, fixed.words);
    int left = 0;
    for (const table::Fixture& f : table::group_fixtures(after, sides, rule)) {
      if (f.choice != KitChoice::kNone) continue;
      ++left;
      EXPECT_FALSE(f.fix) << f.home << " v " << f.away;
    }
    EXPECT_LT(left, flagged);
    EXPECT_EQ(size_t(left), fixed.left.size());
    EXPECT_EQ(visions.size() == 1 && visions[0] == Vision::kNormal, fixed.left.empty());
    const table::Rule measured = table::default_rule(table::fix_visions(rule));
    EXPECT_LE(table::check_table(after, measured).size(),
              table::check_table(table, measured).size());
    for (const table::SlotWord& w : fixed.words)
      EXPECT_TRUE(w.slot == kit::kShirt1 || w.slot == kit::kPants1);
  }
}

}  // namespace
