// palette and replace: every colour of the file with its count and places, near ones grouped, and
// one colour made another, under FILE's lock as set sets a colour.
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "palette_reader.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;

// Runs the tool's commands on a tizal.1 that the demo command makes anew for each test, and judges
// them by exit code, printed text and the file's bytes. SetUp keeps a copy of those bytes, so a
// test can show that a refusal or a dry run wrote nothing, or work out slot by slot what a
// replacement should leave. The JSON listing is checked against show, and then serves as the
// reference for the exported palette files. The exact counts and words expected hold only for the
// demo's present contents.
class Palette : public Cli {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, paletas("demo .").exit);
    original = get("tizal.1");
  }
  Bytes original;
};

TEST_F(Palette, ListsEveryColourByUseAndGroupsNearOnes) {
  Outcome run = paletas("palette tizal.1 --near 2");
  ASSERT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(0u, run.out.find("tizal.1: 27 colours in the 1335 slots of the 89 teams\n"
                             "  245  #F0F0F0  r 30 g 30 b 30 (0x7BDE)\n"
                             "  172  #D02020  r 26 g  4 b  4 (0x109A)\n"))
      << run.out;
  // Near is judged on the 5-bit levels, not on the printed bytes: 0x1084 is r 4 g 4 b 4 and 0x0863
  // is r 3 g 3 b 2, so they differ by 1, 1 and 2 and fall within --near 2.
  EXPECT_NE(std::string::npos,
            run.out.find("\n5 groups of colours at most 2 levels apart on each channel, the most "
                         "used first\n"
                         "  #202020 (0x1084): #181810 (0x0863), #281810 (0x0865)\n"))
      << run.out;
  EXPECT_EQ(std::string::npos, paletas("palette tizal.1").out.find("groups"));

  const auto palette = nlohmann::json::parse(paletas("palette tizal.1 --json --near 2").out);
  const auto shown = nlohmann::json::parse(paletas("show tizal.1 --json").out);
  ASSERT_EQ(27u, palette["colours"].size());
  size_t slots = 0;
  for (const auto& colour : palette["colours"]) {
    ASSERT_EQ(colour["count"], colour["places"].size());
    slots += colour["places"].size();
    // Each place's word in show --json is the colour's, in the same shape.
    for (const auto& place : colour["places"]) {
      auto word = colour;
      word.erase("count");
      word.erase("places");
      // Teams are numbered from 1 and the array starts at 0, so this lookup relies on show listing
      // the teams in order with none left out; the name check below would catch a shift.
      const auto& team = shown["teams"][int(place["team"]) - 1];
      EXPECT_EQ(team["name"], place["name"]);
      EXPECT_EQ(team["slots"][std::string(place["slot"])], word) << place;
    }
  }
  // 89 teams of 15 slots make 1335, so the places listed add up to the whole file.
  EXPECT_EQ(size_t(1335), slots);
  EXPECT_EQ(2, palette["near"]);
  ASSERT_EQ(5u, palette["groups"].size());
  EXPECT_EQ(nlohmann::json({"0x1084", "0x0863", "0x0865"}), palette["groups"][0]);
}

// What palette prints is what replace takes: #RRGGBB, and the word for a colour with bit 15.
TEST_F(Palette, ReplaceMakesOneColourAnotherInTheTeamsChosen) {
  // A dry run that would change something exits with 1, where the real run below exits with 0.
  Outcome run = paletas("replace tizal.1 '#F0F0F0' 0x8000 1-3 --dry-run");
  EXPECT_EQ(1, run.exit) << run.err;
  EXPECT_EQ(original, get("tizal.1"));
  run = paletas("replace tizal.1 '#F0F0F0' 0x8000 1-3 --backup");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(0u, run.out.find("backup: tizal.1.bak\n"
                             " 1 Italia 1         shirt3   r 30 g 30 b 30 (0x7BDE) -> r  0 g  0 b "
                             "32 (0x8000) bit 15\n"))
      << run.out;
  EXPECT_NE(std::string::npos, run.out.find("\n14 slots changed in tizal.1\n")) << run.out;
  const Bytes replaced = get("tizal.1");
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const uint16_t before = word_at(original, team, slot);
      // A slot of team 2 holding 0x7BDE must become 0x8000, while the same word in team 4 must
      // stay, as must every other word of teams 1 to 3.
      const uint16_t expected = team <= 3 && before == 0x7BDE ? 0x8000 : before;
      ASSERT_EQ(expected, word_at(replaced, team, slot)) << team << " " << slot;
    }
  EXPECT_NE(
      std::string::npos,
      paletas("palette tizal.1").out.find("   14  #000000  r  0 g  0 b 32 (0x8000) bit 15\n"));

  // With no teams given, the replacement covers the whole file. It gives back the original bytes
  // only because the demo has no 0x8000 of its own; one would become 0x7BDE here too.
  run = paletas("replace tizal.1 0x8000 '#F0F0F0'");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(original, get("tizal.1"));

  // Each byte goes to the nearest of the 5-bit levels, 8 apart: 0x12, 0x34 and 0x56 are 18, 52 and
  // 86, giving levels 2, 7 and 11, which print as #103858. Nothing would change, so this dry run
  // exits with 0.
  run = paletas("replace tizal.1 '#123456' '#F0F0F0' --dry-run");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ("no changes\n#103858 (0x2CE2) is in no slot of the teams chosen\n", run.out);
}

TEST_F(Palette, WhatIsNotAColourOrATeamIsRefusedWithItsPlace) {
  const struct {
    const char* args;
    int exit;
    const char* message;
  } cases[] = {
      {"replace tizal.1 red '#F0F0F0'", 2,
       "FROM: \"red\" is not a colour: give #RRGGBB, or a word 0xHHHH, as show and palette print"},
      {"replace tizal.1 '#F0F0F0' 0x12345", 2, "TO: \"0x12345\" is not a colour"},
      {"replace tizal.1 '#F0F0F0' 0x1234 --dry-run", 1, ""},  // a change pending: no fault
      {"replace tizal.1 '#F0F0' 0x1234 --dry-run", 2, "FROM: \"#F0F0\" is not a colour"},
      {"replace tizal.1 '#F0F0F0' 0x1234 Atlantis", 2, "TEAMS: no team is called \"Atlantis\""},
      {"replace tizal.1 '#F0F0F0' 0x1234 1,,2", 2,
       "TEAMS: the team list \"1,,2\" has an empty part"},
      {"replace - '#F0F0F0' 0x1234", 2, "FILE is changed in place"},
      {"replace tizal.1 '#F0F0F0'", 2, "TO is required"},
      {"replace missing.1 '#F0F0F0' 0x1234", 1, "missing.1: cannot be opened"},
      {"palette tizal.1 --near 32", 2, "--near: the value 32 is out of 0..31"},
      {"palette missing.1", 1, "missing.1: cannot be opened"},
  };
  for (const auto& c : cases) {
    const Outcome run = paletas(c.args);
    EXPECT_EQ(c.exit, run.exit) << c.args;
    // An empty message is found in any text, so for the pending change only the exit code counts.
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << ": " << run.err;
  }
  EXPECT_EQ(original, get("tizal.1"));
}

}  // namespace

namespace {

// The palette as files that drawing programs take, each read back by a reader of its published
// description: the colours as the preview shows them, each once, the most used first.
TEST_F(Palette, ThePaletteAsGimpJascAndHexFilesReadsBackAsItsColoursMostUsedFirst) {
  // Two words that show as one colour: bit 15 never shows.
  ASSERT_EQ(0, paletas("set tizal.1 1 hair 1 2 3").exit);
  // Blue 35 is 32 + 3: bit 15 set over level 3. The words are 0x0C41 and 0x8C41, and both show as
  // #081018.
  ASSERT_EQ(0, paletas("set tizal.1 2 hair 1 2 35").exit);
  // The colours as shown, from palette --json: summed over the words that show alike.
  const auto listed = nlohmann::json::parse(paletas("palette tizal.1 --json").out)["colours"];
  // A vector searched in line, not a map, keeps the order of the listing for colours that are used
  // equally often.
  std::vector<std::pair<std::string, size_t>> expected;  // "#RRGGBB" and its slots
  for (const auto& colour : listed) {
    const std::string shown = colour["preview"];
    auto same = std::find_if(expected.begin(), expected.end(),
                             [&](const auto& e) { return e.first == shown; });
    if (same == expected.end())
      expected.push_back({shown, colour["count"]});
    else
      same->second += size_t(colour["count"]);
  }
  // Sorting again is needed because merging adds counts together, which can lift a colour above
  // others listed before it.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  const auto hex_of = [](const palette_reader::Colour& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
    return std::string(text);
  };
  // Gives 0 for a colour that the listing doesn't have, so a stray colour in a palette file fails
  // the comparison of counts below.
  const auto count_of = [&](const std::string& shown) {
    for (const auto& e : expected)
      if (e.first == shown) return e.second;
    return size_t(0);
  };
  ASSERT_NE(0u, count_of("#081018"));
  EXPECT_EQ(2u, count_of("#081018")) << "hair of teams 1 and 2, bit 15 or not";

  const struct {
    const char* format;
    palette_reader::Read (*read)(const std::string&);
  } formats[] = {
      {"gpl", palette_reader::gpl}, {"pal", palette_reader::jasc}, {"hex", palette_reader::hex}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    const std::string out = std::string("palette.") + f.format;
    const Outcome run = paletas("palette tizal.1 --format " + std::string(f.format) + " -o " + out);
    ASSERT_EQ(0, run.exit) << run.err;
    const Bytes bytes = get(out.c_str());
    const palette_reader::Read read = f.read(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ("", read.fault);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(expected.size(), read.colours.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // Of colours used as often, the order is the tool's own: compare the counts in order.
      EXPECT_EQ(expected[i].second, count_of(hex_of(read.colours[i]))) << i;
    }
    // Only the gpl case has its palette name and colour names checked; the first entry's name
    // carries the word and the slot count that the text listing gives.
    if (std::string(f.format) == "gpl") {
      EXPECT_EQ("tizal.1", read.name);
      EXPECT_EQ("#F0F0F0 0x7BDE, 245 slots", read.colours[0].name);
    }
    // The same on standard output.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              paletas("palette tizal.1 --format " + std::string(f.format)).out);
  }
  // Usage errors exit with 2: a format the tool doesn't know, two kinds of output asked for at
  // once, and -o without --format.
  EXPECT_EQ(2, paletas("palette tizal.1 --format png").exit);
  EXPECT_EQ(2, paletas("palette tizal.1 --format gpl --json").exit);
  EXPECT_EQ(2, paletas("palette tizal.1 -o x.gpl").exit) << "-o writes a palette file";
}

}  // namespace
