// code and import of a code: teams' colours as one line that a chat or a forum post carries, taken
// back from the line itself or from a whole post on standard input.
#include "cli_fixture.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;

// The tests take codes from a.1 and import them into b.1. Since the two files hold different
// colours, a word that was not taken shows up.
class Codes : public Cli {
 protected:
  void SetUp() override {
    // Two files of random colours, bit 15 set in a few words of each.
    put("a.1", game_file(1));
    put("b.1", game_file(2));
  }
  // Gives the code of `teams` of a.1 without its newline, ready to stand as one argument of
  // import. The quotes in the command keep a name with a space, such as España 1, in one piece.
  std::string code_of(const std::string& teams) {
    const Outcome run = paletas("code a.1 '" + teams + "'");
    EXPECT_EQ(0, run.exit) << run.err;
    EXPECT_EQ(1, std::count(run.out.begin(), run.out.end(), '\n')) << "one line";
    return run.out.substr(0, run.out.size() - 1);
  }
  // Whether `teams` of b.1 are those of a.1, bit 15 and all, and the other teams as before.
  void expect_taken(const std::vector<int>& teams, const Bytes& before) {
    // `before` is b.1 as it was ahead of the import and must be read by the caller; a.1 is never
    // written to, so it can be read now.
    const Bytes a = get("a.1"), b = get("b.1");
    // Indexed by team number, which starts at 1; entry 0 stays unused.
    std::vector<bool> taken(kit::kTeamCount + 1, false);
    for (int team : teams) taken[team] = true;
    size_t bit15 = 0;
    for (int team = 1; team <= kit::kTeamCount; ++team)
      for (int slot = 0; slot < kit::kSlotCount; ++slot) {
        const uint16_t want = taken[team] ? word_at(a, team, slot) : word_at(before, team, slot);
        EXPECT_EQ(want, word_at(b, team, slot)) << "team " << team << " slot " << slot;
        bit15 += taken[team] && (want & 0x8000);
      }
    // Few words of a file have bit 15 set, so a small selection may hold none. From ten teams on
    // at least one is expected, or the comparison would say nothing about that bit.
    if (teams.size() >= 10) {
      EXPECT_GT(bit15, 0u) << "some words taken have bit 15 set";
    }
  }
};

TEST_F(Codes, CodesOfOneTenAndAllTeamsImportWordForWord) {
  const struct {
    const char* teams;
    std::vector<int> numbers;
  } cases[] = {
      {"España 1", {6}},
      {"1-5,40,89,77,12,30", {1, 2, 3, 4, 5, 40, 89, 77, 12, 30}},
      {"all", {}},
  };
  for (const auto& c : cases) {
    // Puts both files back, as the case before has changed b.1.
    SetUp();
    std::vector<int> numbers = c.numbers;
    // An empty list in the table stands for every team.
    if (numbers.empty())
      for (int team = 1; team <= kit::kTeamCount; ++team) numbers.push_back(team);
    const std::string code = code_of(c.teams);
    if (numbers.size() == 1) {
      EXPECT_LE(code.size(), 80u) << code;
    }
    const Bytes before = get("b.1");
    const Outcome run = paletas("import b.1 " + code);
    ASSERT_EQ(0, run.exit) << run.err;
    expect_taken(numbers, before);
    // A dry run exits 1 while changes are pending, so 0 shows that the first import took
    // everything.
    EXPECT_EQ(0, paletas("import b.1 " + code + " --dry-run").exit) << "nothing left to change";
  }
}

TEST_F(Codes, AForumPostOnStandardInputOrInAFileGivesItsCode) {
  const std::string code = code_of("6,42");
  std::string wrapped;  // as a forum wraps a long line, with the indentation of a quote
  // Cuts the code into pieces of 50 characters, so newlines and indentation fall inside it and the
  // reader has to skip them.
  for (size_t at = 0; at < code.size(); at += 50) wrapped += code.substr(at, 50) + "\n    ";
  const std::string post = "My Spain kits for the 98 mod (both kits):\n\n    \xE2\x80\x9C" +
                           wrapped +
                           "\xE2\x80\x9D\n\nPaste it into paletas studio, or: paletas import "
                           "tizal.1 -\nCheers!\n";
  put_text("post.txt", post);
  const Bytes before = get("b.1");
  const Outcome run = shell("$P import b.1 - < post.txt");
  ASSERT_EQ(0, run.exit) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("España 1")) << run.out;
  expect_taken({6, 42}, before);
  // Without this the second import would find its colours already in place, and the check after it
  // would pass whatever the file gave.
  put("b.1", before);
  ASSERT_EQ(0, paletas("import b.1 post.txt").exit);
  expect_taken({6, 42}, before);
}

TEST_F(Codes, ADamagedCodeIsRefusedWithItsPlaceAndChangesNothing) {
  const std::string code = code_of("3,4");
  std::string changed = code;
  // Picks Y when the character is already Z, so the code really changes. Index 80 is column 81,
  // inside the second part, which the message places at 63 to 114.
  changed[80] = changed[80] == 'Z' ? 'Y' : 'Z';
  const Bytes before = get("b.1");
  const struct {
    std::string args;
    const char* says;
  } cases[] = {
      {"import b.1 " + changed,
       "paletas: CODE:1:63: the code's 2nd part, from here to 1:114, does not check: one of its "
       "characters was changed, lost or added\n"},
      {"import b.1 " + code.substr(0, 61),
       "paletas: CODE:1:62: the code ends after its 1st team, and it says more follow: it was cut "
       "short\n"},
      {"import b.1 PALETAS3-" + code.substr(9),
       "paletas: CODE:1:1: a kit code of version 3, newer than this tool reads (version 1): a "
       "newer paletas reads it\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = paletas(c.args);
    EXPECT_EQ(1, run.exit);
    EXPECT_EQ(c.says, run.err);
    EXPECT_EQ(before, get("b.1"));
  }
  // Moves the fault to another line: 40 characters stay on the first, so the part at index 62 of
  // the code begins at index 22 of the second, which is column 23.
  put_text("post.txt", "Here: " + changed.substr(0, 40) + "\n" + changed.substr(40) + "\nbye");
  const Outcome run = shell("$P import b.1 - < post.txt");
  EXPECT_EQ(1, run.exit);
  // Position 0 pins the start of the message, with its source, line and column, and leaves the
  // rest open.
  EXPECT_EQ(0u, run.err.find("paletas: standard input:2:23: the code's 2nd part")) << run.err;
  EXPECT_EQ(before, get("b.1"));
}

TEST_F(Codes, ATextWithNoCodeIsRefusedAsAPackIs) {
  put_text("notes.txt", "no code in here\n");
  // With no code found, the file is read as a JSON pack, so the complaint is the JSON reader's.
  const Outcome run = paletas("import b.1 notes.txt");
  EXPECT_EQ(1, run.exit);
  EXPECT_EQ("paletas: notes.txt:1:1: malformed JSON: unexpected no\n", run.err);
  EXPECT_EQ(2, paletas("code a.1").exit) << "TEAMS is needed";
  EXPECT_EQ(2, paletas("code a.1 90").exit) << "a wrong team is a wrong command line";
}

}  // namespace
