#include "table/clash.h"

#include <gtest/gtest.h>

namespace {

using Kind = table::Finding::Kind;

TEST(Clash, DistanceIsEuclideanOnThePreviewScale) {
  EXPECT_EQ(0, table::colour_distance(0x0000, 0x8000));  // bit 15 does not show
  EXPECT_DOUBLE_EQ(248, table::colour_distance(0x0000, 0x001F));
  EXPECT_NEAR(429.5, table::colour_distance(0x0000, 0x7FFF), 0.1);
}

TEST(Clash, PairsAreTheFirstAndSecondKitsOfEachSide) {
  const auto pairs = table::kit_pairs();
  ASSERT_EQ(42u, pairs.size());
  EXPECT_EQ(std::make_pair(1, 37), pairs.front());
  EXPECT_EQ(std::make_pair(35, 71), pairs[34]);
  EXPECT_EQ(std::make_pair(79, 86), pairs.back());
}

TEST(Clash, FindsBitFifteenShirtAgainstPantsAndShirtsOfTwoKits) {
  kit::TeamTable table{};
  // Every team's shirt far from its pants, and every kit pair's shirts far apart.
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    kit::set_slot_word(table, team, kit::kShirt1, kit::encode_word({31, 0, 0}));
    kit::set_slot_word(table, team, kit::kPants1, kit::encode_word({0, 0, 31}));
  }
  for (const auto& [first, second] : table::kit_pairs())
    kit::set_slot_word(table, second, kit::kShirt1, kit::encode_word({0, 31, 0}));
  EXPECT_TRUE(table::check_table(table, 48).empty());

  kit::set_slot_word(table, 5, 14, 0x8000);
  kit::set_slot_word(table, 7, kit::kPants1, kit::encode_word({30, 0, 0}));
  kit::set_slot_word(table, 80, kit::kShirt1, kit::encode_word({31, 0, 0}));
  const auto findings = table::check_table(table, 48);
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
  EXPECT_TRUE(table::check_table(table, 0).size() == 1) << "only bit 15 at threshold 0";
}

}  // namespace
