// paletas fixtures: every fixture of a group, the kit each side wears and why, as text, as JSON
// and as the grid's picture; its exit codes, and the groups and command lines it refuses.
#include "table/fixtures.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_fixture.h"
#include "table/fixture_grid.h"

namespace {

using cli_fixture::Cli;
using cli_fixture::Outcome;

// The demo with a group of five sides against Italia 1 in red over white: Holanda clears it in
// its first kit, Francia in its other, Noruega in a mix of the two and Grecia in nothing, as its
// two kits are Italia's own.
class FixturesTool : public Cli {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, shell("\"$P\" demo . >/dev/null && mv tizal.1 t.1 && "
                       "kit() { \"$P\" set t.1 $1 shirt1 --hex $2 >/dev/null && "
                       "\"$P\" set t.1 $1 pants1 --hex $3 >/dev/null; } && "
                       "kit 1 D01010 F8F8F8 && kit 37 0040E0 000000 && "
                       "kit 2 0040E0 000000 && kit 38 D01010 F8F8F8 && "
                       "kit 3 D01010 000000 && kit 39 F8F8F8 000000 && "
                       "kit 4 F8E000 F8F8F8 && kit 40 D01010 000000 && "
                       "kit 5 D01010 F8F8F8 && kit 41 D01010 F8F8F8")
                     .exit);
  }
};

TEST_F(FixturesTool, SayTheKitEachSideWearsAndWhy) {
  const Outcome run = paletas("fixtures t.1 1-5");
  EXPECT_EQ(1, run.exit) << run.err;
  EXPECT_EQ(0u,
            run.out.find(
                "t.1: 5 sides: 1 Italia 1, 2 Holanda 1, 3 Francia 1, 4 Noruega 1, 5 Grecia 1\n"
                " 1 Italia 1         v  2 Holanda 1       : first:  2 Holanda 1\n"
                " 1 Italia 1         v  3 Francia 1       : other: 39 Francia 2\n"
                " 1 Italia 1         v  4 Noruega 1       : mixed: the shirt of  4 Noruega 1  "
                "     , pants and socks of 40 Noruega 2\n"
                " 1 Italia 1         v  5 Grecia 1        : none, no choice clears the home "
                "kit, nor would one colour\n"
                " 2 Holanda 1        v  1 Italia 1        : first:  1 Italia 1\n"
                " 2 Holanda 1        v  3 Francia 1       : none, no choice clears the home "
                "kit; least change: 39 Francia 2        pants1 r  0 g  0 b  0 (0x0000) -> r  0 g "
                "13 b  0 (0x01A0)\n"))
      << run.out;
  EXPECT_NE(std::string::npos,
            run.out.find("\n20 fixtures, 4 that no choice clears (CIEDE2000 threshold 35, normal "
                         "vision)\n"))
      << run.out;
  // A second kit stands for its side; a group that every side clears is no finding.
  const Outcome clear = paletas("fixtures t.1 'Italia 2' 2");
  EXPECT_EQ(0, clear.exit) << clear.err;
  EXPECT_EQ(
      "t.1: 2 sides: 1 Italia 1, 2 Holanda 1\n"
      " 1 Italia 1         v  2 Holanda 1       : first:  2 Holanda 1\n"
      " 2 Holanda 1        v  1 Italia 1        : first:  1 Italia 1\n"
      "2 fixtures, 0 that no choice clears (CIEDE2000 threshold 35, normal vision)\n",
      clear.out);
  // By rgb, red and black are far apart even to a protan.
  EXPECT_NE(std::string::npos, paletas("fixtures t.1 1,2 --measure rgb --vision protan")
                                   .out.find("(colour distance threshold 48, protan vision)\n"));
}

// Each fixture names its sides by team number and the kit each wears by its kit's team number,
// with the distances in each vision; a flagged one has its least change as diff --json writes one.
TEST_F(FixturesTool, JsonNamesSidesAndKitsByTeamNumber) {
  const Outcome run = paletas("fixtures t.1 1-5 --json");
  EXPECT_EQ(1, run.exit) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ("t.1", json["file"]);
  EXPECT_EQ("ciede2000", json["measure"]);
  EXPECT_EQ(35, json["threshold"]);
  EXPECT_EQ("normal", json["vision"]);
  ASSERT_EQ(5u, json["sides"].size());
  EXPECT_EQ((nlohmann::json{{"team", 4}, {"name", "Noruega 1"}}), json["sides"][3]);
  const auto& fixtures = json["fixtures"];
  ASSERT_EQ(20u, fixtures.size());
  const struct {
    size_t at;
    int away;
    nlohmann::json kit;
    int shirt, pants;
    const char* choice;
  } cases[] = {
      {0, 2, 2, 2, 2, "first"},
      {1, 3, 39, 39, 39, "other"},
      {2, 4, nullptr, 4, 40, "mixed"},
      {3, 5, 5, 5, 5, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    const auto& f = fixtures[c.at];
    EXPECT_EQ(
        (nlohmann::json{{"team", 1}, {"name", "Italia 1"}, {"kit", 1}, {"shirt", 1}, {"pants", 1}}),
        f["home"]);
    EXPECT_EQ(c.away, f["away"]["team"]);
    EXPECT_EQ(c.kit, f["away"]["kit"]);
    EXPECT_EQ(c.shirt, f["away"]["shirt"]);
    EXPECT_EQ(c.pants, f["away"]["pants"]);
    EXPECT_EQ(c.choice, f["choice"]);
    ASSERT_EQ(1u, f["distances"].size());
    EXPECT_EQ("normal", f["distances"][0]["vision"]);
    EXPECT_EQ(std::string(c.choice) == "none", f["distances"][0]["clash"].get<bool>());
    EXPECT_TRUE(f["fix"].is_null());
  }
  EXPECT_EQ((nlohmann::json{{"team", 39},
                            {"name", "Francia 2"},
                            {"slot", "pants1"},
                            {"from",
                             {{"red", 0},
                              {"green", 0},
                              {"blue", 0},
                              {"word", "0x0000"},
                              {"preview", "#000000"},
                              {"bit15", false}}},
                            {"to",
                             {{"red", 0},
                              {"green", 13},
                              {"blue", 0},
                              {"word", "0x01A0"},
                              {"preview", "#006800"},
                              {"bit15", false}}}}),
            fixtures[5]["fix"]);
  // In every vision, each fixture's distances in each, in order.
  const auto all = nlohmann::json::parse(paletas("fixtures t.1 1-5 --json --vision all").out);
  EXPECT_EQ("all", all["vision"]);
  for (const auto& f : all["fixtures"]) {
    ASSERT_EQ(5u, f["distances"].size());
    int v = 0;
    for (const char* vision : {"normal", "deutan", "protan", "tritan", "greyscale"})
      EXPECT_EQ(vision, f["distances"][v++]["vision"]);
  }
}

// The grid the tool writes is the one the table draws of the same group, a file or standard
// output; the report is said beside a file.
TEST_F(FixturesTool, TheGridIsThePictureOfTheGroupsFixtures) {
  const Outcome run = paletas("fixtures t.1 1-5 --vision deutan -o grid.png");
  EXPECT_EQ(1, run.exit) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("20 fixtures, ")) << run.out;
  const std::vector<int> sides = {1, 2, 3, 4, 5};
  const table::Rule rule = table::default_rule({table::Vision::kDeutan});
  const kit::TeamTable table = table_of("t.1");
  const formats::Image grid = table::fixtures_grid(table::builtin_template(), table, sides,
                                                   table::group_fixtures(table, sides, rule), rule);
  int w = 0, h = 0, channels = 0;
  unsigned char* png = stbi_load(dir.file("grid.png").c_str(), &w, &h, &channels, 3);
  ASSERT_NE(nullptr, png);
  EXPECT_EQ(grid.width, w);
  EXPECT_EQ(grid.height, h);
  EXPECT_TRUE(w == grid.width && h == grid.height &&
              std::equal(grid.pixels.begin(), grid.pixels.end(), png));
  stbi_image_free(png);
  // Small enough for a forum post: sixteen sides in under 1800 x 1400.
  shell("\"$P\" fixtures t.1 1-16 -o sixteen.png >/dev/null");
  png = stbi_load(dir.file("sixteen.png").c_str(), &w, &h, &channels, 3);
  ASSERT_NE(nullptr, png);
  EXPECT_LT(w, 1800);
  EXPECT_LT(h, 1400);
  stbi_image_free(png);

  const Outcome piped = shell("\"$P\" fixtures t.1 1-5 --vision deutan -o - >piped.png");
  EXPECT_EQ(1, piped.exit) << piped.err;
  EXPECT_EQ(get("grid.png"), get("piped.png")) << "the picture alone on standard output";
}

TEST_F(FixturesTool, BadTeamsAndCommandLinesAreRefusedAndNothingIsWritten) {
  const struct {
    const char* args;
    int exit;
    const char* message;
  } cases[] = {
      {"fixtures t.1 1,Atlantis -o x.png", 2, "Atlantis"},
      {"fixtures t.1 4,40 -o x.png", 2,
       "a group takes two sides at least, and the teams given are all 4 Noruega 1's"},
      {"fixtures t.1 0-3 -o x.png", 2, "0"},
      {"fixtures t.1 -o x.png", 2, "TEAMS is required"},
      {"fixtures t.1 1,2 --vision sepia -o x.png", 2, "--vision: sepia is not one of"},
      {"fixtures t.1 1,2 --threshold 201 -o x.png", 2, "in 0..200 (ciede2000)"},
      {"fixtures t.1 1,2 --json -o -", 2, "--json: is standard output's, and so is -o -"},
      {"fixtures missing.1 1,2 -o x.png", 2, "missing.1: cannot be opened"},
      {"fixtures t.1 1,2 -o t.1", 2, "t.1"},
  };
  const cli_fixture::Bytes before = get("t.1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome run = paletas(c.args);
    EXPECT_EQ(c.exit, run.exit);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
  }
  EXPECT_EQ(before, get("t.1"));
}

}  // namespace
