#include "table/selectors.h"

#include <gtest/gtest.h>

#include "fault_codes.h"
#include "kit/team_names.h"
#include "table/failure.h"

namespace {

TEST(Selectors, NumbersNamesRangesAndListsEachTeamOnce) {
  // The accented literals are split in two because a hex escape takes in every hex digit after it:
  // the "a" following \xb1 would become part of the escape. In "3,1-2, 2" the second 2 is dropped
  // and the 3 stays first, so the result is neither sorted nor repeated.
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
  EXPECT_EQ(89u, table::parse_teams("ALL").size());
  EXPECT_EQ(89u, table::parse_teams("All").size());
}

TEST(Selectors, NamesMatchInAnyCaseAndAnyEncodingOfTheirAccents) {
  for (const char* typed : {"espa\xc3\xb1"
                            "a 1",
                            "ESPA\xc3\x91"
                            "A 1",
                            "Espan\xcc\x83"
                            "a 1",
                            "b\xc3\x89lgica 1", "Be\xcc\x81lgica 1"})
    EXPECT_NE(std::nullopt, table::team_by_typed_name(typed)) << typed;
  EXPECT_EQ(6, table::team_by_typed_name("ESPAN\xcc\x83"
                                         "A 1"));
  EXPECT_EQ(21, table::team_by_typed_name("camer\xc3\x9an 1"));
  // An accent left out, the case, the spaces and the punctuation set aside, as a search box
  // compares names: a name that stands for one team alone is that team.
  const struct {
    const char* typed;
    std::vector<int> teams;
  } forgiven[] = {
      {"Espana 1", {6}},  {"ESPANA2", {42}},   {"usa 1", {24}},           {"n ireland", {76}},
      {"Training", {36}}, {"espana", {6, 42}}, {"Arbitro", {87, 88, 89}}, {"Atlantis", {}},
      {"...", {}},        {"Austria", {73}},  // the whole name of one, though Austria2 starts with
                                              // it
  };
  for (const auto& c : forgiven) EXPECT_EQ(c.teams, table::teams_named(c.typed)) << c.typed;
  EXPECT_EQ(6, table::team_by_typed_name("Espana 1"));
  EXPECT_EQ(std::nullopt, table::team_by_typed_name("espana")) << "two teams";
  EXPECT_EQ(std::vector<int>({6, 24, 76}), table::parse_teams("espana 1, USA 1, n.ireland"));
  try {
    table::parse_teams("3, brasil");
    ADD_FAILURE() << "accepted";
  } catch (const table::Failure& failure) {
    EXPECT_TRUE(
        fault_codes::is_fault(failure, faults::Code::kAmbiguousName,
                              {{"name", "brasil"}, {"candidates", {"Brasil 1", "Brasil 2"}}}));
    EXPECT_STREQ(
        "\"brasil\" may be any of 2 teams: \"Brasil 1\" or \"Brasil 2\"; give the whole "
        "name or the number",
        failure.what());
  }
}

TEST(Selectors, UnknownNamesGetTheNearestAsSuggestions) {
  // The number at the end counts in this comparison: "Espana 1" brings up 6 but not 42, the other
  // team that a search for "espana" finds.
  EXPECT_EQ(std::vector<int>({34, 70}), table::nearest_teams("Africa 2"));
  EXPECT_EQ(std::vector<int>({6}), table::nearest_teams("Espana 1"));
  EXPECT_EQ(std::vector<int>(), table::nearest_teams("Atlantis United"));
}

TEST(Selectors, EachWrongPartIsNamed) {
  using faults::Code;
  const struct {
    const char* selector;
    const char* message;
    Code code;
  } cases[] = {
      {"0", "team 0 is out of 1..89", Code::kUnknownTeam},
      {"90", "team 90 is out of 1..89", Code::kUnknownTeam},
      {"-1", "team -1 is out of 1..89", Code::kUnknownTeam},
      {"0x10", "team 0x10 is not a decimal number", Code::kNotDecimal},
      {"5-2", "team range 5-2 runs backwards", Code::kRangeBackwards},
      {"1-", "the team range \"1-\" needs two ends", Code::kRangeNeedsTwoEnds},
      {"3,7 - ", "the team range \"7 -\" needs two ends", Code::kRangeNeedsTwoEnds},
      {"-0", "team -0 is not a decimal number", Code::kNotDecimal},
      {"1,,2", "the team list \"1,,2\" has an empty part", Code::kEmptyPart},
      {"1,", "has an empty part", Code::kEmptyPart},
      {"", "no team given", Code::kNoTeam},
      {"Atlantis", "no team is called \"Atlantis\"", Code::kNoSuchName},
  };
  for (const auto& c : cases) {
    try {
      table::parse_teams(c.selector);
      ADD_FAILURE() << c.selector << " accepted";
    } catch (const table::Failure& failure) {
      EXPECT_NE(std::string::npos, std::string(failure.what()).find(c.message)) << failure.what();
      EXPECT_TRUE(fault_codes::is_fault(failure, c.code, {})) << c.selector;
    }
  }
  // The names nearest to one mistyped, for a page to offer.
  try {
    table::parse_teams("Africa 2");
    ADD_FAILURE() << "accepted";
  } catch (const table::Failure& failure) {
    EXPECT_TRUE(fault_codes::is_fault(
        failure, Code::kNoSuchName,
        {{"name", "Africa 2"}, {"nearest", {kit::team_name(34), kit::team_name(70)}}}));
  }
}

TEST(Selectors, ASearchIgnoresAccentsCaseAndSpacingAndTakesNumbersAndRanges) {
  std::vector<int> first_kits;
  for (int team = 1; team <= 36; ++team) first_kits.push_back(team);
  // Digits alone are a team number and not text to look for: "1" finds team 1, not each name
  // ending in 1. "austria" finds 80 besides 73, where the selector "Austria" means 73 alone.
  const struct {
    const char* typed;
    std::vector<int> teams;
  } cases[] = {
      {"espana", {6, 42}},
      {"ESPA\xc3\x91"
       "A",
       {6, 42}},
      {"espa na 2", {42}},
      {"japon", {20, 56}},
      {"belgica", {11, 47}},
      {"camerun", {21, 57}},
      {"usa", {24, 60}},
      {"austria", {73, 80}},
      {"6", {6}},
      {"1", {1}},
      {"1-36", first_kits},
      {" 3, 5 ", {3, 5}},
      {"espa\xc3\xb1"
       "a 1, 42",
       {6, 42}},
      {"atlantis", {}},
      {"0", {}},
      {"5-2", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.teams, table::search_teams(c.typed)) << c.typed;
  // A blank search leaves the list unfiltered, whereas parse_teams refuses an empty selector with
  // kNoTeam.
  EXPECT_EQ(89u, table::search_teams("").size());
  EXPECT_EQ(89u, table::search_teams("  ").size());
}

TEST(Selectors, ASearchThatFindsNothingGetsTheNearestNames) {
  // No number is typed here, so both teams of a name come back.
  EXPECT_EQ(std::vector<int>({20, 56}), table::nearest_to_search("japn"));
  EXPECT_EQ(std::vector<int>({6, 42}), table::nearest_to_search("espanya"));
  EXPECT_EQ(std::vector<int>(), table::nearest_to_search("Atlantis United"));
  EXPECT_EQ(std::vector<int>(), table::nearest_to_search(""));
}

TEST(Selectors, SlotNamesAreTheSlotTableInOrder) {
  EXPECT_EQ(0, table::slot_by_name("hair"));
  EXPECT_EQ(14, table::slot_by_name("socks3"));
  EXPECT_EQ(std::nullopt, table::slot_by_name("shirt4"));
  // Position 0 means the list must begin with these three, in slot order.
  EXPECT_EQ(0u, table::slot_names().find("hair, footwear, skin1"));
}

TEST(Selectors, SlotNamesATypingSlipAwayAreSuggested) {
  // "shirt4" is one character away from three names, and all three are offered in slot order.
  const struct {
    const char* typed;
    std::vector<std::string> nearest;
  } cases[] = {
      {"shrt1", {"shirt1"}},
      {"SOCKS2", {"socks2"}},
      {"shirt4", {"shirt1", "shirt2", "shirt3"}},
      {"shorts2", {"pants2"}},  // the page's word for the pants
      {"skin", {"skin1", "skin2", "skin3"}},
      {"elbow", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.nearest, table::nearest_slots(c.typed)) << c.typed;
}

}  // namespace
