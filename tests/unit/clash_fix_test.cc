#include "table/clash_fix.h"

#include <gtest/gtest.h>

#include "rgb_rule.h"

namespace {

using table::Vision;

constexpr uint16_t word(int red, int green, int blue) {
  return kit::encode_word({red, green, blue});
}

// A table in which nothing clashes in any vision: first kits in white over black, second kits
// in blue (which both red-green blindnesses keep).
kit::TeamTable calm_table() {
  kit::TeamTable table{};
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    kit::set_slot_word(table, team, kit::kShirt1, word(31, 31, 31));
    kit::set_slot_word(table, team, kit::kPants1, word(0, 0, 0));
  }
  for (const auto& [first, second] : table::kit_pairs())
    kit::set_slot_word(table, second, kit::kShirt1, word(0, 0, 31));
  return table;
}

struct Kit {
  int team;
  uint16_t shirt, pants;
};

kit::TeamTable table_with(const std::vector<Kit>& kits) {
  kit::TeamTable table = calm_table();
  for (const Kit& k : kits) {
    kit::set_slot_word(table, k.team, kit::kShirt1, k.shirt);
    kit::set_slot_word(table, k.team, kit::kPants1, k.pants);
  }
  return table;
}

// The clashes the rule finds, bit 15 set aside.
std::vector<table::Finding> clashes(const kit::TeamTable& table, Vision vision = Vision::kNormal) {
  std::vector<table::Finding> found;
  for (const table::Finding& f : table::check_table(table, rgb(48, vision)))
    if (f.kind != table::Finding::Kind::kBit15) found.push_back(f);
  return found;
}

// The fix of the table's one clash.
std::optional<table::Change> clash_fix(const kit::TeamTable& table,
                                       Vision vision = Vision::kNormal) {
  const std::vector<table::Finding> found = clashes(table, vision);
  EXPECT_EQ(1u, found.size());
  if (found.empty()) return std::nullopt;
  return table::suggest_fix(table, found[0], rgb(48, vision));
}

TEST(ClashFix, TakesTheLeastChangeThenTheSecondSlotThenTheLowerWord) {
  ASSERT_TRUE(table::check_table(calm_table(), rgb(48, Vision::kDeutan)).empty());
  const struct {
    const char* what;
    std::vector<Kit> kits;
    table::Change fix;
  } cases[] = {
      // 48 is 6 levels: every step of 6 levels (or 4, 4 and 2) is as far and as large a change,
      // so the pants take it, and the lower word: blue down.
      {"one grey for both",
       {{1, word(16, 16, 16), word(16, 16, 16)}},
       {1, kit::kPants1, word(16, 16, 16), word(16, 16, 10)}},
      // Black pants cannot step away from a shirt 2 levels redder without going round it: the
      // shirt's 4 levels are the least change.
      {"the pants in a corner",
       {{1, word(2, 0, 0), word(0, 0, 0)}},
       {1, kit::kShirt1, word(2, 0, 0), word(6, 0, 0)}},
      // The same, with the other kit's shirt where that fix would put the shirt: it would clash
      // with it, so the shirt steps aside instead, still less than the pants' change.
      {"no new clash with the other kit",
       {{1, word(2, 0, 0), word(0, 0, 0)}, {37, word(8, 0, 0), word(31, 31, 31)}},
       {1, kit::kShirt1, word(2, 0, 0), word(4, 4, 2)}},
      // Shirts of two kits: the second kit changes on a tie.
      {"two kits in one grey",
       {{5, word(16, 16, 16), word(0, 0, 0)}, {41, word(16, 16, 16), word(0, 0, 0)}},
       {41, kit::kShirt1, word(16, 16, 16), word(16, 16, 10)}},
      // Bit 15 stays with the slot it is in (its own finding's fix clears it).
      {"pants with bit 15",
       {{1, word(16, 16, 16), word(16, 16, 16 + 32)}},
       {1, kit::kPants1, word(16, 16, 48), word(16, 16, 42)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const kit::TeamTable table = table_with(c.kits);
    const std::optional<table::Change> fix = clash_fix(table);
    ASSERT_TRUE(fix);
    EXPECT_EQ(c.fix.team, fix->team);
    EXPECT_EQ(c.fix.slot, fix->slot);
    EXPECT_EQ(c.fix.before, fix->before);
    EXPECT_EQ(c.fix.after, fix->after);
    kit::TeamTable fixed = table;
    table::apply(fixed, {{fix->team, fix->slot, fix->after}});
    EXPECT_TRUE(clashes(fixed).empty());
  }
}

// A red first kit against a green second kit: a clash to a deutan only. Its fix clears it for a
// deutan and stays clear for everyone else.
TEST(ClashFix, AFixInAVisionClearsItAndNormalVisionToo) {
  const uint16_t red = word(25, 4, 4), green = word(8, 18, 4);
  const struct {
    const char* what;
    std::vector<Kit> kits;
    table::Change fix;
  } cases[] = {
      // Red's two levels of blue and one of red are far less than any step of the green.
      {"red against green",
       {{1, red, word(31, 31, 31)}, {37, green, word(0, 0, 0)}},
       {1, kit::kShirt1, red, word(24, 4, 2)}},
      // A deutan sees five levels of green as 48 apart; everyone else needs six.
      {"green on green", {{7, green, green}}, {7, kit::kPants1, green, word(8, 24, 4)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const kit::TeamTable table = table_with(c.kits);
    const std::optional<table::Change> fix = clash_fix(table, Vision::kDeutan);
    ASSERT_TRUE(fix);
    EXPECT_EQ(c.fix.team, fix->team);
    EXPECT_EQ(c.fix.slot, fix->slot);
    EXPECT_EQ(c.fix.after, fix->after) << std::hex << fix->after;
    kit::TeamTable fixed = table;
    table::apply(fixed, {{fix->team, fix->slot, fix->after}});
    for (Vision vision : {Vision::kNormal, Vision::kDeutan})
      EXPECT_TRUE(clashes(fixed, vision).empty()) << table::vision_name(vision);
  }
}

TEST(ClashFix, BitFifteenIsClearedAndTheColourKept) {
  kit::TeamTable table = calm_table();
  kit::set_slot_word(table, 3, 14, 0xA021);
  const std::vector<table::Finding> findings = table::check_table(table, rgb(48));
  ASSERT_EQ(1u, findings.size());
  const std::optional<table::Change> fix =
      table::suggest_fix(table, findings[0], rgb(48, Vision::kNormal));
  ASSERT_TRUE(fix);
  EXPECT_EQ(3, fix->team);
  EXPECT_EQ(14, fix->slot);
  EXPECT_EQ(0x2021, fix->after);
  EXPECT_EQ(0, rgb_distance(fix->before, fix->after));
}

TEST(ClashFix, NoColourClearsAThresholdPastBlackAndWhite) {
  const kit::TeamTable table = calm_table();
  const std::vector<table::Finding> findings = table::check_table(table, rgb(440));
  ASSERT_EQ(size_t(kit::kTeamCount + table::kit_pairs().size()), findings.size());
  for (const table::Finding& finding : findings)
    EXPECT_FALSE(table::suggest_fix(table, finding, rgb(440, Vision::kNormal)));
  const table::FixedTable fixed = table::fix_table(table, rgb(440, Vision::kNormal));
  EXPECT_TRUE(fixed.words.empty());
  EXPECT_EQ(findings.size(), fixed.left.size());
}

// Two clashes on one shirt: the first fix leaves the second, which is measured again and fixed
// in its turn; a slot that changes twice is one word. What no fix clears is left.
TEST(ClashFix, TheTableIsFixedUntilNothingMoreCanBe) {
  kit::TeamTable table = table_with({{1, word(2, 0, 0), word(0, 0, 0)},
                                     {37, word(2, 0, 0), word(31, 31, 31)},
                                     {9, word(16, 16, 16), word(16, 16, 16 + 32)}});
  ASSERT_EQ(4u, table::check_table(table, rgb(48)).size());  // 9's bit 15 among them
  // The first clash's fix is the shirt's, unbound by the other kit's shirt, which it clashes with
  // already; then that clash is the other kit's to fix, now that 1's shirt clears its pants.
  table::FixedTable fixed = table::fix_table(table, rgb(48, Vision::kNormal));
  const std::vector<table::SlotWord> expected = {{1, kit::kShirt1, word(6, 0, 0)},
                                                 {9, kit::kPants1, word(16, 16, 10)},
                                                 {37, kit::kShirt1, word(0, 0, 0)}};
  ASSERT_EQ(expected.size(), fixed.words.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].team, fixed.words[i].team) << i;
    EXPECT_EQ(expected[i].slot, fixed.words[i].slot) << i;
    EXPECT_EQ(expected[i].word, fixed.words[i].word) << i;
  }
  EXPECT_TRUE(fixed.left.empty());
  table::apply(table, fixed.words);
  EXPECT_TRUE(table::check_table(table, rgb(48)).empty());

  // Beside a clash that a colour clears, one that none does: no colour is 222 from the middle
  // grey, whose farthest corner, black, is 221.7 away.
  table = table_with(
      {{2, word(31, 31, 31), word(31, 31, 31)}, {36, word(16, 16, 16), word(16, 16, 16)}});
  fixed = table::fix_table(table, rgb(222, Vision::kNormal));
  ASSERT_EQ(1u, fixed.words.size());
  EXPECT_EQ(2, fixed.words[0].team);
  EXPECT_EQ(kit::kPants1, fixed.words[0].slot);
  ASSERT_EQ(1u, fixed.left.size());
  EXPECT_EQ(36, fixed.left[0].team);
}

}  // namespace
