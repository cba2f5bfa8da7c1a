// The routes of a group's fixtures: the fixtures of the teams a page selects, as the tool gives
// them, in the page's vision; every fix of the group as one step; the groups they refuse; and the
// visions' matrices the page draws with.
#include <gtest/gtest.h>

#include <set>

#include "studio_fixture.h"
#include "table/fixture_fix.h"
#include "table/fixture_json.h"
#include "table/fixtures.h"
#include "table/vision.h"

namespace {

using namespace studio_test;

// Italia 1 in red over white against Holanda in its first kit, Francia in its other and Noruega in
// nothing (its two kits Italia's own).
class Group : public Studio {
 protected:
  void SetUp() override {
    Studio::SetUp();
    const struct {
      int team;
      int shirt[3], pants[3];
    } kits[] = {
        {1, {26, 2, 2}, {31, 31, 31}}, {37, {0, 8, 28}, {0, 0, 0}},   {2, {0, 8, 28}, {0, 0, 0}},
        {3, {26, 2, 2}, {0, 0, 0}},    {39, {31, 31, 31}, {0, 0, 0}}, {4, {26, 2, 2}, {0, 0, 0}},
        {40, {26, 2, 2}, {0, 0, 0}},
    };
    for (const auto& k : kits) {
      post("/api/edit", edit(k.team, "shirt1", k.shirt[0], k.shirt[1], k.shirt[2]));
      post("/api/edit", edit(k.team, "pants1", k.pants[0], k.pants[1], k.pants[2]));
    }
  }
};

TEST_F(Group, TheFixturesOfAGroupAreTheToolsInTheVisionAskedFor) {
  for (const char* vision : {"", "deutan", "protan:0.4", "all"}) {
    SCOPED_TRACE(vision);
    // A second kit stands for its side: 39 is Francia's.
    const studio::Response response = handler->handle(
        request("GET", std::string("/api/fixtures?teams=1,2,39,4&vision=") + vision));
    ASSERT_EQ(200, response.status) << response.body;
    const Json answer = Json::parse(response.body);
    const std::vector<table::Vision> seen = *table::visions_by_name(*vision ? vision : "normal");
    const table::Rule rule = table::default_rule(seen);
    EXPECT_EQ(session->version(), answer["version"]);
    EXPECT_EQ(*vision ? vision : "normal", answer["vision"]);
    EXPECT_EQ("ciede2000", answer["measure"]);
    EXPECT_EQ(table::kCiede2000Threshold, answer["threshold"]);
    EXPECT_EQ(Json({{{"team", 1}, {"name", "Italia 1"}},
                    {{"team", 2}, {"name", "Holanda 1"}},
                    {{"team", 3}, {"name", "Francia 1"}},
                    {{"team", 4}, {"name", "Noruega 1"}}}),
              answer["sides"]);
    Json expected = Json::array();
    for (const table::Fixture& f : table::group_fixtures(session->working(), {1, 2, 3, 4}, rule))
      expected.push_back(Json(table::fixture_json(f)));
    EXPECT_EQ(expected, answer["fixtures"]);
  }
}

TEST_F(Studio, ABadGroupIsRefusedWithWhatIsWrong) {
  using faults::Code;
  const struct {
    const char* target;
    Code code;
    Json values;
  } cases[] = {
      {"/api/fixtures", Code::kMissingField, {{"field", "teams"}}},
      {"/api/fixtures?teams=", Code::kMissingField, {{"field", "teams"}}},
      {"/api/fixtures?teams=1,,2", Code::kMissingField, {{"field", "teams"}}},
      {"/api/fixtures?teams=1,x", Code::kNotDecimal, {{"field", "teams"}, {"value", "x"}}},
      {"/api/fixtures?teams=1,90", Code::kUnknownTeam, {{"value", "90"}, {"max", 89}}},
      {"/api/fixtures?teams=4,40", Code::kGroupTooSmall, {{"team", 4}}},
      {"/api/fixtures?teams=4", Code::kGroupTooSmall, {{"team", 4}}},
      {"/api/fixtures?teams=1,2&vision=sepia", Code::kUnknownVision, {{"vision", "sepia"}}},
      {"/api/fixtures?teams=1,2&vision=tritan:0.05",
       Code::kBadSeverity,
       {{"vision", "tritan:0.05"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_TRUE(refused_as(handler->handle(request("GET", c.target)), 400, c.code, c.values));
  }
  EXPECT_TRUE(refused_as(post("/api/fix-group", Json::object()), 400, Code::kMissingField,
                         {{"field", "teams"}}, "request body"));
  EXPECT_TRUE(refused_as(post("/api/fix-group", {{"teams", {4, 40}}}), 400, Code::kGroupTooSmall,
                         {{"team", 4}}));
  EXPECT_TRUE(refused_as(post("/api/fix-group", {{"teams", Json::array()}}), 400,
                         Code::kGroupTooSmall, Json::object()));
}

// Fix the group: every fixture of the group that changes of colour can clear, cleared as one step
// in the page's vision, and the answer's marks measured so; one undo takes it all back.
TEST_F(Group, FixingTheGroupIsOneStep) {
  const kit::TeamTable before = session->working();
  const std::vector<int> sides = {1, 2, 3, 4};
  for (const char* vision : {"normal", "deutan", "all"}) {
    SCOPED_TRACE(vision);
    const table::Rule rule = table::default_rule(*table::visions_by_name(vision));
    const table::FixedGroup expected = table::fix_group(before, sides, rule);
    ASSERT_FALSE(expected.words.empty());
    const studio::Response fixed = handler->handle(request(
        "POST", std::string("/api/fix-group?vision=") + vision, Json({{"teams", sides}}).dump()));
    ASSERT_EQ(200, fixed.status) << fixed.body;
    for (const table::SlotWord& w : expected.words)
      EXPECT_EQ(w.word, word(w.team, w.slot)) << w.team << " " << w.slot;
    for (const table::Fixture& f : table::group_fixtures(session->working(), sides, rule))
      EXPECT_TRUE(f.choice != table::KitChoice::kNone || !f.fix) << f.home << " v " << f.away;
    // What no changes clear, said as fixtures.
    Json left = Json::array();
    for (const table::Fixture& f : expected.left) left.push_back(Json(table::fixture_json(f)));
    EXPECT_EQ(left, Json::parse(fixed.body)["left"]);
    // The answer's marks measured in the page's vision.
    std::set<int> marked;
    for (const table::Finding& f : table::check_table(session->working(), rule))
      for (int team : {f.team, f.other_team})
        if (team) marked.insert(team);
    EXPECT_EQ(Json(marked), Json::parse(fixed.body)["clashes"]);
    ASSERT_EQ(200, post("/api/undo", Json::object()).status);
    EXPECT_EQ(before, session->working()) << "one step";
  }
}

// The page draws each vision as the rule sees it: the model's matrices at each severity, and
// greyscale's weights, from the one table of them.
TEST_F(Studio, TheTemplateGivesTheVisionsMatrices) {
  const Json visions =
      Json::parse(handler->handle(request("GET", "/api/template")).body)["visions"];
  EXPECT_EQ(Json({"normal", "deutan", "protan", "tritan", "greyscale"}), visions["kinds"]);
  for (table::Deficiency kind :
       {table::Deficiency::kDeutan, table::Deficiency::kProtan, table::Deficiency::kTritan}) {
    const Json& given = visions["severities"][table::kVisionNames[int(kind)]];
    ASSERT_EQ(10u, given.size());
    EXPECT_EQ(Json(table::severity_matrices(kind)[5]), given[5]);
  }
  EXPECT_EQ(Json(table::kLuminance), visions["luminance"]);
}

}  // namespace
