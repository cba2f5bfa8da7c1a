#include "table/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kit/colour.h"
#include "kit_colours.h"
#include "table/change_json.h"
#include "table/fixture_fix.h"

namespace {

using table::KitChoice;
using table::Vision;

using namespace kit_colours;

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
}

// Shirts and shorts that clash at once, in every choice: no one colour clears the fixture, two do,
// each the least change of its slot, and set one after the other they clear it and make no clash.
// A side of one kit takes them on its one kit. In every vision at once nothing does: no colour is
// as far as the threshold from both the red and the white in all five, and the away side's other
// shirt must stay clear of its first kit's white shorts, which it would go over in a mix.
TEST(Fixtures, AFixtureWhoseShirtsAndShortsClashTakesTwoChanges) {
  const struct {
    const char* what;
    int away;
    std::vector<Vision> visions;
    bool cleared;
  } cases[] = {
      {"two kits alike", 2, {Vision::kNormal}, true},
      {"in protan vision", 2, {Vision::kProtan}, true},
      {"a side of one kit", 88, {Vision::kNormal}, true},
      {"in every vision",
       2,
       {std::begin(table::kFullVisions), std::end(table::kFullVisions)},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::TeamTable table = home_in_red();
    set_kit(table, c.away, kRed, kWhite);
    if (c.away == 2) set_kit(table, 38, kRed, kWhite);
    const table::Rule rule = table::default_rule(c.visions);
    const table::Fixture f = table::fixture(table, 1, c.away, rule);
    ASSERT_EQ(KitChoice::kNone, f.choice);
    EXPECT_FALSE(f.fix) << "no one colour clears it";
    const std::vector<table::Change> fixes = table::fixture_fixes(
        table, {{1, c.away}, {1, c.away}}, c.away, table::options_of(1, c.away), rule, nullptr);
    const table::FixedGroup group = table::fix_group(table, {1, c.away}, rule);
    if (!c.cleared) {
      EXPECT_TRUE(fixes.empty());
      EXPECT_TRUE(group.words.empty());
      // Both ways round, each said, none cleared.
      ASSERT_EQ(2u, group.left.size());
      EXPECT_EQ(std::make_pair(1, c.away), std::make_pair(group.left[0].home, group.left[0].away));
      EXPECT_EQ(std::make_pair(c.away, 1), std::make_pair(group.left[1].home, group.left[1].away));
      continue;
    }
    ASSERT_EQ(2u, fixes.size());
    // The away side's kit: its other's where it has one, the pants first, each from its colour.
    const int changed = c.away == 2 ? 38 : c.away;
    EXPECT_EQ(changed, fixes[0].team);
    EXPECT_EQ(kit::kPants1, fixes[0].slot);
    EXPECT_EQ(kWhite, fixes[0].before);
    EXPECT_EQ(changed, fixes[1].team);
    EXPECT_EQ(kit::kShirt1, fixes[1].slot);
    EXPECT_EQ(kRed, fixes[1].before);
    kit::TeamTable fixed = table;
    kit::set_slot_word(fixed, fixes[0].team, fixes[0].slot, fixes[0].after);
    EXPECT_EQ(KitChoice::kNone, table::fixture(fixed, 1, c.away, rule).choice)
        << "one is not enough";
    kit::set_slot_word(fixed, fixes[1].team, fixes[1].slot, fixes[1].after);
    const table::Fixture after = table::fixture(fixed, 1, c.away, rule);
    EXPECT_NE(KitChoice::kNone, after.choice);
    EXPECT_EQ(changed, after.away_wears.shirt) << "what the fixes clear";
    EXPECT_EQ(changed, after.away_wears.pants);
    EXPECT_NE(KitChoice::kNone, table::fixture(fixed, 1, c.away, table::default_rule()).choice);
    const table::Rule measured = table::default_rule(table::fix_visions(rule));
    EXPECT_LE(table::check_table(fixed, measured).size(),
              table::check_table(table, measured).size());
    // The group of the two: its fixture the other way round too, and nothing left.
    kit::TeamTable grouped = table;
    table::apply(grouped, group.words);
    EXPECT_TRUE(group.left.empty());
    for (const table::Fixture& g : table::group_fixtures(grouped, {1, c.away}, rule))
      EXPECT_NE(KitChoice::kNone, g.choice) << g.home << " v " << g.away;
  }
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

// The group's fixes, a fixture at a time with as many changes as it takes, clear every fixture
// that changes can clear, and make no clash of the rule's; what is left is said. A deutan also
// sees 3's green shirt as 2's red, and with every side's pants black two changes clear 2 against
// 3: fixed first, before the fixtures of one change narrow what its colours may be. In every
// vision at once 2 against 3 is left either way round.
TEST(Fixtures, TheGroupIsFixedUntilNothingMoreCanBe) {
  kit::TeamTable table = home_in_red();
  set_kit(table, 2, kRed, kBlack);
  set_kit(table, 38, kRed, kBlack);
  set_kit(table, 3, kGreen, kBlack);
  set_kit(table, 39, kRed, kBlack);
  set_kit(table, 4, kWhite, kBlack);
  set_kit(table, 40, kWhite, kBlack);
  const std::vector<int> sides = {1, 2, 3, 4};
  const struct {
    std::vector<Vision> visions;
    std::vector<std::pair<int, int>> left;
  } cases[] = {
      {{Vision::kNormal}, {}},
      {{Vision::kDeutan}, {}},
      {{std::begin(table::kFullVisions), std::end(table::kFullVisions)}, {{2, 3}, {3, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(table::visions_name(c.visions));
    const table::Rule rule = table::default_rule(c.visions);
    int flagged = 0;
    for (const table::Fixture& f : table::group_fixtures(table, sides, rule))
      flagged += f.choice == KitChoice::kNone;
    ASSERT_LT(0, flagged);
    const table::FixedGroup fixed = table::fix_group(table, sides, rule);
    EXPECT_FALSE(fixed.words.empty());
    kit::TeamTable after = table;
    table::apply(after, fixed.words);
    std::vector<std::pair<int, int>> left;
    for (const table::Fixture& f : table::group_fixtures(after, sides, rule)) {
      if (f.choice != KitChoice::kNone) continue;
      left.push_back({f.home, f.away});
      EXPECT_FALSE(f.fix) << f.home << " v " << f.away;
    }
    EXPECT_EQ(c.left, left);
    std::vector<std::pair<int, int>> said;
    for (const table::Fixture& f : fixed.left) said.push_back({f.home, f.away});
    EXPECT_EQ(left, said);
    const table::Rule measured = table::default_rule(table::fix_visions(rule));
    EXPECT_LE(table::check_table(after, measured).size(),
              table::check_table(table, measured).size());
    for (const table::SlotWord& w : fixed.words)
      EXPECT_TRUE(w.slot == kit::kShirt1 || w.slot == kit::kPants1);
  }
}

// A match is a fixture of the kits on: of two first kits, the group's fixture itself; the home
// side in its other kit is measured in it; a side's two kits side by side leave the away side the
// one the home side does not wear, and a side of one kit against itself nothing. Each choice the
// away side had is said with its distances, in the order taken.
TEST(Fixtures, AMatchIsTheFixtureOfTheKitsOnWithEveryChoiceMeasured) {
  kit::TeamTable table = home_in_red();  // 1 red over white, 37 blue over black
  set_kit(table, 2, kBlue, kBlack);
  set_kit(table, 38, kRed, kWhite);
  set_kit(table, 3, kRed, kBlack);
  set_kit(table, 39, kRed, kBlack);
  const struct {
    const char* what;
    int home, away;
    KitChoice choice;
    table::Wear wears;
    std::vector<std::pair<KitChoice, bool>> choices;  // each with whether it clears
  } cases[] = {
      {"the away side's first kit",
       1,
       2,
       KitChoice::kFirst,
       {2, 2},
       {{KitChoice::kFirst, true},
        {KitChoice::kOther, false},
        {KitChoice::kMixed, false},
        {KitChoice::kMixed, false}}},
      {"asked by its second kit",
       1,
       38,
       KitChoice::kFirst,
       {2, 2},
       {{KitChoice::kFirst, true},
        {KitChoice::kOther, false},
        {KitChoice::kMixed, false},
        {KitChoice::kMixed, false}}},
      {"the home side in its other kit",
       37,
       2,
       KitChoice::kOther,
       {38, 38},
       {{KitChoice::kFirst, false},
        {KitChoice::kOther, true},
        {KitChoice::kMixed, false},
        {KitChoice::kMixed, false}}},
      {"a side's second kit against its first",
       1,
       37,
       KitChoice::kOther,
       {37, 37},
       {{KitChoice::kOther, true}}},
      {"asked by the home kit itself",
       1,
       1,
       KitChoice::kOther,
       {37, 37},
       {{KitChoice::kOther, true}}},
      {"its first against its second",
       37,
       37,
       KitChoice::kFirst,
       {1, 1},
       {{KitChoice::kFirst, true}}},
      {"a side of one kit against itself",
       88,
       88,
       KitChoice::kNone,
       {88, 88},
       {{KitChoice::kFirst, false}}},
      {"nothing clears",
       1,
       3,
       KitChoice::kNone,
       {39, 39},
       {{KitChoice::kFirst, false},
        {KitChoice::kOther, false},
        {KitChoice::kMixed, false},
        {KitChoice::kMixed, false}}},
  };
  for (const table::Rule& rule :
       {table::default_rule(), table::default_rule({Vision::kDeutan, Vision::kProtan})}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in " + table::visions_name(rule.visions));
      const table::Match m = table::match(table, c.home, c.away, rule);
      const table::Fixture& f = m.fixture;
      EXPECT_EQ(c.home == 37 ? 1 : c.home, f.home);
      EXPECT_EQ(c.home, f.home_wears.shirt);
      EXPECT_EQ(c.home, f.home_wears.pants);
      EXPECT_EQ(table::kKitChoiceNames[int(c.choice)], table::kKitChoiceNames[int(f.choice)]);
      EXPECT_EQ(c.wears.shirt, f.away_wears.shirt);
      EXPECT_EQ(c.wears.pants, f.away_wears.pants);
      ASSERT_EQ(c.choices.size(), m.choices.size());
      for (size_t i = 0; i < m.choices.size(); ++i) {
        const table::Choice& choice = m.choices[i];
        EXPECT_EQ(c.choices[i].first, choice.choice) << i;
        EXPECT_EQ(c.choices[i].second, choice.clears) << i;
        // Each distance the least of the rule's visions.
        const auto least = [&](int a, int b, int slot_a, int slot_b) {
          double d = HUGE_VAL;
          for (const Vision& v : rule.visions)
            d = std::min(d, table::colour_distance(kit::slot_word(table, a, slot_a),
                                                   kit::slot_word(table, b, slot_b), v,
                                                   table::Measure::kCiede2000));
          return d;
        };
        EXPECT_DOUBLE_EQ(least(choice.wears.shirt, c.home, kit::kShirt1, kit::kShirt1),
                         choice.shirts);
        EXPECT_DOUBLE_EQ(least(choice.wears.pants, c.home, kit::kPants1, kit::kPants1),
                         choice.pants);
        EXPECT_EQ(choice.choice == KitChoice::kMixed, choice.own.has_value());
        if (choice.own) {
          EXPECT_DOUBLE_EQ(
              least(choice.wears.shirt, choice.wears.pants, kit::kShirt1, kit::kPants1),
              *choice.own);
        }
      }
    }
    // Nothing clears 3 at 1 (red shirts, or black shorts under a red): its least change, the
    // fixture's as the group finds it; a side against itself in one kit has none.
    const table::Match stuck = table::match(table, 1, 3, rule);
    ASSERT_TRUE(stuck.fixture.fix);
    EXPECT_EQ(table::change_json(*table::fixture(table, 1, 3, rule).fix),
              table::change_json(*stuck.fixture.fix));
    EXPECT_FALSE(table::match(table, 88, 88, rule).fixture.fix);
    // Of two first kits, the group's fixture, whatever the rule.
    const std::vector<table::Fixture> group = table::group_fixtures(table, {1, 2, 3}, rule);
    for (const table::Fixture& g : group) {
      SCOPED_TRACE(std::to_string(g.home) + " v " + std::to_string(g.away));
      const table::Fixture f = table::match(table, g.home, g.away, rule).fixture;
      EXPECT_EQ(g.choice, f.choice);
      EXPECT_EQ(g.away_wears.shirt, f.away_wears.shirt);
      EXPECT_EQ(g.away_wears.pants, f.away_wears.pants);
      ASSERT_EQ(g.apart.size(), f.apart.size());
      for (size_t v = 0; v < g.apart.size(); ++v) {
        EXPECT_EQ(g.apart[v].shirts, f.apart[v].shirts);
        EXPECT_EQ(g.apart[v].pants, f.apart[v].pants);
      }
    }
  }
}

}  // namespace
