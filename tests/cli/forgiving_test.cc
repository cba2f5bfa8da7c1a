// What import and the team selectors forgive of what people type: colours as the page shows them,
// names without their accents, and every fault of a pack said at once.
#include "cli_fixture.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;

// Each test starts from a fresh demo game file whose teams have known names and numbers, so a
// selector can be checked by the team number its write lands on.
class Forgiving : public Cli {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, paletas("demo .").exit);
    // Taken before the test's own command runs, so a refused import can be shown to leave every
    // byte alone.
    original = get("tizal.1");
  }
  Bytes original;
};

TEST_F(Forgiving, APackOfHexColoursAndNamesWithoutAccentsImports) {
  put_text("pack.json",
           "{\"version\": 1, \"teams\": [\n"
           "  {\"team\": 6, \"name\": \"espana 1\", \"slots\": {\"shirt1\": \"#F0D020\", "
           "\"pants1\": \"#00f\"}},\n"
           "  {\"team\": 24, \"name\": \"USA 1\", \"slots\": {\"socks1\": [1, 2, 40]}}]}\n");
  const Outcome run = paletas("import tizal.1 pack.json");
  ASSERT_EQ(0, run.exit) << run.err;
  const Bytes after = get("tizal.1");
  // A level is the hex byte divided by 8, rounded down: F0 is 240, giving 30; D0 is 208, giving
  // 26; 20 is 32, giving 4. The short form #00f doubles each digit, so its blue is 255, giving 31.
  EXPECT_EQ(kit::encode_word({30, 26, 4}), word_at(after, 6, kit::kShirt1));
  EXPECT_EQ(kit::encode_word({0, 0, 31}), word_at(after, 6, kit::kPants1));
  // Blue may go past 31: 40 is 32 + 8, and the 32 lands in bit 15 of the word, which the import
  // must keep.
  EXPECT_EQ(kit::encode_word({1, 2, 40}), word_at(after, 24, kit::kSocks1));
  // Written back in levels, as ever.
  const Outcome pack = paletas("export tizal.1 6");
  EXPECT_NE(std::string::npos, pack.out.find("\"shirt1\": [30, 26, 4]")) << pack.out;
}

TEST_F(Forgiving, TeamsOnTheCommandLineAreNamedWithoutTheirAccentsUnlessTwoFit) {
  Outcome run = paletas("set tizal.1 'camerun 1,ESPANA 2' shirt1 1 2 3");
  ASSERT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word_at(get("tizal.1"), 21, kit::kShirt1));
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word_at(get("tizal.1"), 42, kit::kShirt1));
  // Taken after the first set, which did write, so the comparison below covers only the refused
  // one.
  const Bytes before = get("tizal.1");
  // Without its number the name fits both kits, and an ambiguous name is refused rather than
  // settled by the first match.
  run = paletas("set tizal.1 japon shirt1 1 2 3");
  EXPECT_EQ(2, run.exit);
  EXPECT_EQ(
      "paletas: TEAMS: \"japon\" may be any of 2 teams: \"Jap\xC3\xB3n 1\" or \"Jap\xC3\xB3n "
      "2\"; give the whole name or the number\nUsage: paletas set [OPTIONS] FILE TEAMS SLOT "
      "[RGB(3x)]\n",
      run.err);
  EXPECT_EQ(before, get("tizal.1"));
}

TEST_F(Forgiving, EveryFaultOfAPackIsSaidAtOnceEachOnALineOfItsOwn) {
  std::string teams;
  // Team N sits on line N + 1 with red 31 + N, so all fourteen are out of range. The column is
  // that of the red value, 32, and moves to 33 once the team number has two digits.
  for (int team = 1; team <= 14; ++team)
    teams += std::string(team > 1 ? ",\n" : "\n") + "{\"team\": " + std::to_string(team) +
             ", \"slots\": {\"hair\": [" + std::to_string(31 + team) + ", 0, 0]}}";
  put_text("pack.json", "{\"version\": 1, \"teams\": [" + teams + "]}\n");
  const Outcome run = paletas("import tizal.1 pack.json");
  EXPECT_EQ(1, run.exit);
  EXPECT_EQ(0u, run.err.find("paletas: pack.json:2:32: team 1, slot \"hair\": red 32 is out of "
                             "0..31\npaletas: pack.json:3:32: team 2, slot \"hair\": red 33"))
      << run.err;
  EXPECT_NE(std::string::npos,
            run.err.find("\npaletas: pack.json:11:33: team 10, slot \"hair\": red 41 is out of "
                         "0..31\npaletas: and 4 more faults\n"))
      << run.err;
  EXPECT_EQ(11, std::count(run.err.begin(), run.err.end(), '\n')) << "ten faults and the rest";
  EXPECT_EQ(original, get("tizal.1"));
}

TEST_F(Forgiving, APackPastedFromAForumWithCurlyQuotesSaysWhichCharacterItIs) {
  // The bytes E2 80 9C are one character, U+201C, right after the brace, hence column 2.
  put_text("pack.json", "{\xE2\x80\x9Cversion\xE2\x80\x9D: 1, \"teams\": []}\n");
  const Outcome run = paletas("import tizal.1 pack.json");
  EXPECT_EQ(1, run.exit);
  EXPECT_EQ("paletas: pack.json:1:2: malformed JSON: unexpected a curly quote, U+201C\n", run.err);
}

}  // namespace
