// The routes that read the working table: the state and its findings in a vision, the match, the
// search, the file's colours of a team, the clashes with their fixes, the palette, and their
// queries' faults.
#include <gtest/gtest.h>

#include <set>

#include "kit/team_names.h"
#include "studio_fixture.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/finding_json.h"
#include "table/fixture_json.h"
#include "table/fixtures.h"
#include "table/kit_code.h"
#include "table/palette.h"
#include "table/palette_files.h"
#include "table/palette_json.h"
#include "table/vision.h"

namespace {

using namespace studio_test;

// Query text goes from exact hits to near misses. "espana" finds 6 and 42 though the name has an
// ñ, "1-3" is read as a range, and "japn" hits nothing and so brings names close to it. The byte
// FF, which is not valid UTF-8, is still answered with 200 and two empty lists.
TEST_F(Studio, TheSearchAnswersTeamsOrTheNearestNames) {
  const struct {
    const char* target;
    // Null stands for all 89 teams, checked by count alone; an empty array means that no team
    // matched.
    Json teams;
    // Null means the answer carries no nearest names; an empty array means the member is there
    // with nothing in it, as for %FF.
    Json nearest;
  } cases[] = {
      {"/api/find?q=espana", {6, 42}, nullptr},
      {"/api/find?q=Espa%C3%B1a+1", {6}, nullptr},
      {"/api/find?q=1-3", {1, 2, 3}, nullptr},
      {"/api/find?q=", nullptr, nullptr},
      {"/api/find?q=japn",
       Json::array(),
       {{{"team", 20}, {"name", "Jap\xc3\xb3n 1"}}, {{"team", 56}, {"name", "Jap\xc3\xb3n 2"}}}},
      {"/api/find?q=%FF", Json::array(), Json::array()},
  };
  for (const auto& c : cases) {
    const studio::Response response = handler->handle(request("GET", c.target));
    ASSERT_EQ(200, response.status) << c.target;
    const Json answer = Json::parse(response.body);
    if (c.teams.is_null())
      EXPECT_EQ(89u, answer["teams"].size()) << c.target;
    else
      EXPECT_EQ(c.teams, answer["teams"]) << c.target;
    // value() gives null for an absent member, so a null case passes only if "nearest" is absent
    // or null, and an empty array does not pass for it.
    EXPECT_EQ(c.nearest.is_null() ? Json() : c.nearest, answer.value("nearest", Json()))
        << c.target;
  }
}

TEST_F(Studio, TheFilesColoursOfATeamStayUntilASave) {
  // Read before the edit, as the value that the file's colours must still show after it. Index 6
  // is the word that "shirt1" edits.
  const uint16_t original = word(6, 6);
  post("/api/edit", edit(6, "shirt1", 31, 0, 0));
  // Each call asks the route again, so the same check can run before and after the save.
  const auto base_shirt = [&] {
    return Json::parse(handler->handle(request("GET", "/api/base?team=6")).body)["words"][6];
  };
  EXPECT_EQ(original, base_shirt());
  ASSERT_EQ(200, post("/api/save", Json::object()).status);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), base_shirt());
  // One below the range, one above it, not a number, missing, and a fraction.
  for (const char* target : {"/api/base?team=0", "/api/base?team=90", "/api/base?team=x",
                             "/api/base", "/api/base?team=6.5"})
    EXPECT_EQ(400, handler->handle(request("GET", target)).status) << target;
}

// A red and a green of about one lightness (#C82020, #409020): apart to most eyes, alike to a
// viewer without green cones or without red ones, and on a black-and-white screen.
constexpr int kRed[] = {25, 4, 4};
// Levels run from 0 to 31, and eight times a level gives the byte of the hex colour above: 8, 18,
// 4 become 64, 144, 32, which is #409020.
constexpr int kGreen[] = {8, 18, 4};

TEST_F(Studio, TheStateGivesTheClashRulesFindingsInTheVisionAskedFor) {
  post("/api/edit", edit(1, "shirt1", kRed[0], kRed[1], kRed[2]));
  post("/api/edit", edit(37, "shirt1", kGreen[0], kGreen[1], kGreen[2]));
  const struct {
    const char* vision;
    bool red_against_green;
  } cases[] = {{"", false},       {"normal", false},   {"deutan", true}, {"protan", true},
               {"tritan", false}, {"greyscale", true}, {"all", true}};
  for (const auto& [vision, red_green_clash] : cases) {
    SCOPED_TRACE(vision);
    const studio::Response response =
        handler->handle(request("GET", std::string("/api/state?vision=") + vision));
    ASSERT_EQ(200, response.status) << response.body;
    const Json state = Json::parse(response.body);
    const std::vector<table::Vision> seen = *table::visions_by_name(*vision ? vision : "normal");
    EXPECT_EQ(*vision ? vision : "normal", state["vision"]);
    const std::vector<table::Finding> expected =
        table::check_table(session->working(), table::default_rule(seen));
    ASSERT_EQ(expected.size(), state["findings"].size());
    std::set<int> clashing;
    bool red_against_green = false;
    for (size_t i = 0; i < expected.size(); ++i) {
      // The shape of `paletas check --json`, by the same function, with the fix it would give.
      const table::Finding& f = expected[i];
      EXPECT_EQ(Json(table::finding_json(
                    f, table::suggest_fix(session->working(), f, table::default_rule(seen)))),
                state["findings"][i]);
      clashing.insert(f.team);
      if (f.kind == table::Finding::Kind::kShirtsOfTwoKits) {
        clashing.insert(f.other_team);
        red_against_green |= f.team == 1;
      }
    }
    EXPECT_EQ(Json(std::vector<int>(clashing.begin(), clashing.end())), state["clashes"]);
    EXPECT_EQ(red_green_clash, red_against_green);
  }
}

// The match is the fixture of the kits on, by the rule of a group's fixtures, with every choice
// the away side had and its distances.
TEST_F(Studio, TheMatchSaysWhatTheAwaySideShouldWearAndWhy) {
  post("/api/edit", edit(7, "shirt1", kGreen[0], kGreen[1], kGreen[2]));
  post("/api/edit", edit(7, "pants1", 31, 31, 31));
  post("/api/edit", edit(6, "shirt1", kRed[0], kRed[1], kRed[2]));
  post("/api/edit", edit(6, "pants1", 0, 0, 0));
  post("/api/edit", edit(42, "shirt1", 0, 0, 0));
  post("/api/edit", edit(42, "pants1", 0, 0, 0));
  const auto match = [&](const std::string& query) {
    const studio::Response response = handler->handle(request("GET", "/api/match?" + query));
    EXPECT_EQ(200, response.status) << response.body;
    return Json::parse(response.body);
  };
  // In normal vision the red first kit clears the green; a deutan sees it almost as the home
  // shirt, and the side takes its black one.
  const table::Match normal = table::match(session->working(), 7, 6, table::default_rule());
  Json choices = Json::array();
  for (const table::Choice& c : normal.choices) choices.push_back(Json(table::choice_json(c)));
  EXPECT_EQ(Json({{"vision", "normal"},
                  {"measure", "ciede2000"},
                  {"threshold", table::kCiede2000Threshold},
                  {"home", 7},
                  {"away", 6},
                  {"fixture", Json(table::fixture_json(normal.fixture))},
                  {"choices", choices}}),
            match("home=7&away=6"));
  EXPECT_EQ("first", match("home=7&away=6")["fixture"]["choice"]);
  EXPECT_EQ(6, match("home=7&away=6")["fixture"]["away"]["kit"]);
  const Json deutan = match("away=42&vision=deutan&home=7");
  EXPECT_EQ(42, deutan["away"]);
  EXPECT_EQ("deutan", deutan["vision"]);
  EXPECT_EQ("other", deutan["fixture"]["choice"]);
  EXPECT_EQ(6, deutan["fixture"]["away"]["team"]) << "the side, by its first kit";
  EXPECT_EQ(42, deutan["fixture"]["away"]["kit"]);
  ASSERT_EQ(4u, deutan["choices"].size());
  EXPECT_EQ(false, deutan["choices"][0]["clears"]);
  EXPECT_EQ(table::colour_distance(word(6, kit::kShirt1), word(7, kit::kShirt1),
                                   table::Vision::kDeutan, table::Measure::kCiede2000),
            deutan["choices"][0]["apart"]["shirts"]);
  EXPECT_EQ(true, deutan["choices"][1]["clears"]);
  const Json referee = match("home=7&away=88");
  ASSERT_EQ(1u, referee["choices"].size());
  EXPECT_EQ(88, referee["choices"][0]["kit"]);
}

// The clashes are what `check --json` gives for the table as it stands, each with its fix, in
// the vision asked for; the version says which table they are of.
TEST_F(Studio, TheClashesAreTheToolsFindingsEachWithItsFixInTheVisionAskedFor) {
  post("/api/edit", edit(1, "shirt1", kRed[0], kRed[1], kRed[2]));
  post("/api/edit", edit(37, "shirt1", kGreen[0], kGreen[1], kGreen[2]));
  post("/api/edit", edit(6, "pants1", 15, 0, 0));
  post("/api/edit", edit(6, "shirt1", 16, 0, 0));
  for (const table::Vision vision : {table::Vision::kNormal, table::Vision::kDeutan}) {
    SCOPED_TRACE(table::vision_name(vision));
    const studio::Response response = handler->handle(
        request("GET", std::string("/api/clashes?vision=") + table::vision_name(vision)));
    ASSERT_EQ(200, response.status) << response.body;
    const Json answer = Json::parse(response.body);
    EXPECT_EQ(table::vision_name(vision), answer["vision"]);
    EXPECT_EQ("ciede2000", answer["measure"]);
    EXPECT_EQ(table::kCiede2000Threshold, answer["threshold"]);
    EXPECT_EQ(session->version(), answer["version"]);
    const kit::TeamTable table = session->working();
    Json expected = Json::array();
    for (const table::Finding& f : table::check_table(table, table::default_rule({vision})))
      expected.push_back(Json(
          table::finding_json(f, table::suggest_fix(table, f, table::default_rule({vision})))));
    EXPECT_EQ(expected, answer["problems"]);
    const auto red_green =
        std::find_if(answer["problems"].begin(), answer["problems"].end(), [](const Json& p) {
          return p["kind"] == "shirts-of-two-kits" && p["team"] == 1 && p["other_team"] == 37;
        });
    EXPECT_EQ(vision == table::Vision::kDeutan, red_green != answer["problems"].end());
    const auto own = std::find_if(
        answer["problems"].begin(), answer["problems"].end(),
        [](const Json& p) { return p["kind"] == "shirt-and-pants" && p["team"] == 6; });
    ASSERT_NE(answer["problems"].end(), own);
    EXPECT_EQ(6, (*own)["team"]);
    EXPECT_EQ("pants1", (*own)["fix"]["slot"]) << "the pants before the shirt";
  }
}

TEST_F(Studio, ThePaletteIsTheToolsWithNearGroupsWhenAskedFor) {
  // Two reds two levels apart, used more than any word of the random table: the first heads a
  // group that takes the second.
  Json edits = Json::array();
  for (int team = 1; team <= 15; ++team)
    edits.push_back({{"team", team},
                     {"slot", "hair"},
                     {"red", team <= 10 ? 28 : 26},
                     {"green", 4},
                     {"blue", 4}});
  ASSERT_EQ(200, post("/api/edit", {{"edits", edits}}).status);
  const kit::TeamTable table = session->working();
  const std::vector<table::PaletteColour> colours = table::palette(table);
  const Json plain = Json::parse(handler->handle(request("GET", "/api/palette")).body);
  ASSERT_EQ(colours.size(), plain["colours"].size());
  EXPECT_EQ(Json(table::colour_json(colours.front())), plain["colours"][0]);
  EXPECT_EQ(session->version(), plain["version"]);
  EXPECT_FALSE(plain.contains("groups"));
  const Json near = Json::parse(handler->handle(request("GET", "/api/palette?near=2")).body);
  EXPECT_EQ(2, near["near"]);
  EXPECT_EQ(Json(table::groups_json(table::near_groups(colours, 2))), near["groups"]);
  const auto has_both = [&](const Json& group) {
    const auto in = [&](uint16_t word) {
      return std::find(group.begin(), group.end(), kit::word_hex(word)) != group.end();
    };
    return in(kit::encode_word({28, 4, 4})) && in(kit::encode_word({26, 4, 4}));
  };
  EXPECT_TRUE(std::any_of(near["groups"].begin(), near["groups"].end(), has_both));
  // The palette files the tool writes, of the table as the page shows it, to download.
  for (const table::PaletteFormatRow& row : table::kPaletteFormats) {
    SCOPED_TRACE(row.name);
    const studio::Response file =
        handler->handle(request("GET", std::string("/api/palette?format=") + row.name));
    EXPECT_EQ(200, file.status);
    EXPECT_EQ(table::palette_file(colours, row.format, "tizal.1"), file.body);
    EXPECT_EQ(std::string("attachment; filename=\"tizal.1") + row.extension +
                  "\"; filename*=UTF-8''tizal.1" + row.extension,
              file.header("content-disposition"));
  }
}

TEST_F(Studio, BadParametersOfTheStateAndTheMatchAreRefusedWithWhatIsWrong) {
  using faults::Code;
  const struct {
    const char* target;
    const char* error;
    Code code;
  } cases[] = {
      {"/api/state?vision=deuteranopia",
       "vision deuteranopia is not one of normal, deutan, protan, tritan, greyscale, all",
       Code::kUnknownVision},
      {"/api/state?vision=deutan:0.65",
       "vision deutan:0.65 has a severity that is not one of 0, 0.1, 0.2 ... 1",
       Code::kBadSeverity},
      {"/api/clashes?vision=greyscale:1", "vision greyscale:1 takes no severity: greyscale alone",
       Code::kBadSeverity},
      {"/api/state?vision=all:0.5", "vision all:0.5 is not one of", Code::kUnknownVision},
      {"/api/state?since=1&vision=Deutan", "vision Deutan is not one of", Code::kUnknownVision},
      {"/api/match?away=2", "the query has no home (home=1..89)", Code::kMissingField},
      {"/api/match?home=1", "the query has no away (away=1..89)", Code::kMissingField},
      {"/api/match?home=0&away=2", "home 0 is out of 1..89", Code::kUnknownTeam},
      {"/api/match?home=1&away=90", "away 90 is out of 1..89", Code::kUnknownTeam},
      {"/api/match?home=0x1&away=2", "home 0x1 is not a decimal number", Code::kNotDecimal},
      {"/api/match?home=1&away=2&vision=x", "vision x is not one of", Code::kUnknownVision},
      {"/api/base?team=", "the query has no team (team=1..89)", Code::kMissingField},
      {"/api/base?team=%39%30", "team 90 is out of 1..89", Code::kUnknownTeam},
      {"/api/state?vision=deut%61", "vision deuta is not one of", Code::kUnknownVision},
      {"/api/clashes?vision=red", "vision red is not one of", Code::kUnknownVision},
      {"/api/palette?near=32", "near 32 is out of 0..31", Code::kQueryOutOfRange},
      {"/api/palette?near=-1", "near -1 is out of 0..31", Code::kQueryOutOfRange},
      {"/api/palette?near=2.5", "near 2.5 is not written as a whole number", Code::kNotDecimal},
      {"/api/palette?format=png", "format \"png\" is not one of gpl, pal, hex",
       Code::kUnknownPaletteFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const studio::Response response = handler->handle(request("GET", c.target));
    EXPECT_EQ(400, response.status);
    const Json body = Json::parse(response.body);
    EXPECT_EQ(0u, body["error"].get<std::string>().find(c.error)) << response.body;
    EXPECT_EQ(faults::code_name(c.code), body["code"]) << response.body;
  }
}

}  // namespace

namespace {

// The code the page copies: of the table as the page shows it, unsaved changes and all, for the
// teams named as the tool names them.
TEST_F(Studio, TheCodeOfTeamsIsOfTheTableAsThePageShowsIt) {
  ASSERT_EQ(
      200,
      post("/api/edit",
           {{"edits", {{{"team", 6}, {"slot", "shirt1"}, {"red", 1}, {"green", 2}, {"blue", 40}}}}})
          .status);
  const studio::Response answer =
      handler->handle(request("GET", "/api/code?teams=espa%C3%B1a%201,42"));
  ASSERT_EQ(200, answer.status) << answer.body;
  const Json body = Json::parse(answer.body);
  EXPECT_EQ(Json({6, 42}), body["teams"]);
  const std::vector<table::SlotWord> words = table::read_code(body["code"], "code");
  ASSERT_EQ(size_t(2 * kit::kSlotCount), words.size());
  EXPECT_EQ(kit::encode_word({1, 2, 40}), words[kit::kShirt1].word) << "unsaved, bit 15 kept";
  for (const table::SlotWord& w : words)
    EXPECT_EQ(kit::slot_word(session->working(), w.team, w.slot), w.word);
  const studio::Response bad = handler->handle(request("GET", "/api/code?teams=90"));
  EXPECT_EQ(400, bad.status);
  EXPECT_EQ("unknown_team", Json::parse(bad.body)["code"]);
}

}  // namespace
