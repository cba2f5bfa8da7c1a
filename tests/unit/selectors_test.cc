#include "table/selectors.h"

#include <gtest/gtest.h>

#include "table/failure.h"

namespace {

TEST(Selectors, NumbersNamesRangesAndListsEachTeamOnce) {
  const struct {
    const char* selector;
    std::vector<int> teams;
  } cases[] = {
      {"1", {1}},
      {"89", {89}},
      {"Austria", {73}},
      {"Espa\xc3\xb1"
       "a 1",
       {6}},
      {"1-3", {1, 2, 3}},
      {"3,1-2, 2", {3, 1, 2}},
      {" 86 - 89 ", {86, 87, 88, 89}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.teams, table::parse_teams(c.selector)) << c.selector;
  EXPECT_EQ(89u, table::parse_teams("all").size());
}

TEST(Selectors, UnknownTeamsAndBackwardRangesAreRefused) {
  for (const char* selector : {"0", "90", "Atlantis", "5-2", ""})
    EXPECT_THROW(table::parse_teams(selector), table::Failure) << selector;
}

TEST(Selectors, SlotNamesAreTheSlotTableInOrder) {
  EXPECT_EQ(0, table::slot_by_name("hair"));
  EXPECT_EQ(14, table::slot_by_name("socks3"));
  EXPECT_EQ(std::nullopt, table::slot_by_name("shirt4"));
  EXPECT_EQ(0u, table::slot_names().find("hair, footwear, skin1"));
}

}  // namespace
