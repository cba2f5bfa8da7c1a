// The options that several subcommands share (teams, one team, a slot, a part, a colour's levels):
// a wrong value is a wrong command line wherever it is given, and the help says what the slot and
// part tables hold.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "cli_fixture.h"
#include "table/edits.h"
#include "table/selectors.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;

// Each case runs the real tool on the same file and must fail in three ways at once: exit status
// 2, nothing on standard output, and an error text that opens with the expected message and the
// usage of the subcommand that was called. A new case needs only its arguments and the message
// without the "paletas: " prefix.
TEST_F(Cli, AWrongTeamSlotPartOrLevelIsAWrongCommandLineInEverySubcommandThatTakesOne) {
  const Bytes original = game_file(48);
  put("t.1", original);
  const struct {
    const char* args;
    const char* said;  // the first line on standard error, after "paletas: "
  } cases[] = {
      {"show t.1 1 0", "TEAM: team 0 is out of 1..89"},
      {"set t.1 0 hair 1 2 3", "TEAMS: team 0 is out of 1..89"},
      {"set --dry-run t.1 0 hair 1 2 3", "TEAMS: team 0 is out of 1..89"},
      {"set t.1 1 shirt9 1 2 3",
       "SLOT: unknown slot \"shirt9\"; did you mean shirt1, shirt2 or shirt3? (slots are hair, "
       "footwear, skin1, skin2, skin3, skin4, shirt1, shirt2, shirt3, pants1, pants2, pants3, "
       "socks1, socks2, socks3)"},
      {"set --dry-run t.1 1 shirt9 --hex 102030",
       "SLOT: unknown slot \"shirt9\"; did you mean "
       "shirt1, shirt2 or shirt3? (slots are hair, "
       "footwear, skin1, skin2, skin3, skin4, shirt1, "
       "shirt2, shirt3, pants1, pants2, pants3, socks1, "
       "socks2, socks3)"},
      {"set t.1 1 hair 32 0 0", "RGB: red 32 is out of 0..31"},
      {"set t.1 1 hair 0 0x1 0", "RGB: green 0x1 is not a decimal number"},
      {"set t.1 1 hair 0 0 64", "RGB: blue 64 is out of 0..63 (32..63 set bit 15)"},
      {"set t.1 1 hair --hex 10203", "--hex: takes six hex digits RRGGBB, not 10203"},
      {"copy t.1 1 2 --part shirt9",
       "--part: \"shirt9\" is not one of uniform, hair-and-skin, all, shirt, pants, socks or a "
       "slot; did you mean shirt1, shirt2 or shirt3? (hair, footwear, skin1, skin2, skin3, skin4, "
       "shirt1, shirt2, shirt3, pants1, pants2, pants3, socks1, socks2, socks3)"},
      {"copy --dry-run t.1 1,2 3", "FROM: copy takes one team, not 1,2"},
      {"copy t.1 1 'Atlantis United'",
       "TO: no team is called \"Atlantis United\" (see: paletas teams)"},
      {"code t.1 90", "TEAMS: team 90 is out of 1..89"},
      {"export t.1 1-", "TEAMS: the team range \"1-\" needs two ends, as in 1-36"},
      {"replace t.1 '#F0F0F0' 0x1234 1,,2", "TEAMS: the team list \"1,,2\" has an empty part"},
      {"replace --dry-run t.1 red 0x1234",
       "FROM: \"red\" is not a colour: give #RRGGBB, or a word 0xHHHH, as show and palette print "
       "them"},
      {"render t.1 all -o x.png", "TEAM: render takes one team, not all"},
  };
  for (const auto& c : cases) {
    const Outcome run = paletas(c.args);
    // The first word of the arguments names the subcommand, so options such as --dry-run have to
    // follow it: "set --dry-run t.1 0 hair 1 2 3" gives "set".
    const std::string subcommand = std::string(c.args).substr(0, std::string(c.args).find(' '));
    EXPECT_EQ(2, run.exit) << c.args;
    EXPECT_EQ("", run.out) << c.args;
    // Position 0 means that nothing may be printed ahead of the message, and the usage must start
    // on the very next line. Whatever follows FILE in the usage is not compared.
    EXPECT_EQ(0u, run.err.find("paletas: " + std::string(c.said) + "\nUsage: paletas " +
                               subcommand + " [OPTIONS] FILE"))
        << c.args << ": " << run.err;
  }
  // The file is put in place once, before the loop, so this one comparison covers every case: a
  // write by any of them would still show here.
  EXPECT_EQ(original, get("t.1"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

// "skin1..4" in a help text stands for skin1, skin2, skin3 and skin4.
std::vector<std::string> names_in(const std::string& help) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < help.size()) {
    // The last name has no ", " after it; find then gives npos, which min turns into the end of
    // the text.
    const size_t end = std::min(help.find(", ", at), help.size());
    const std::string word = help.substr(at, end - at);
    const size_t dots = word.find("..");
    if (dots == std::string::npos) {
      names.push_back(word);
    } else {
      // For "skin1..4", first is "skin1" and its digits start at 4, so n runs from 1 to 4 behind
      // the prefix "skin". The name before the dots must hold a digit, or substr throws.
      const std::string first = word.substr(0, dots);
      const size_t digits = first.find_first_of("0123456789");
      for (int n = std::stoi(first.substr(digits)); n <= std::stoi(word.substr(dots + 2)); ++n)
        names.push_back(first.substr(0, digits) + std::to_string(n));
    }
    // Steps over the two characters of ", ". After the last name this lands past the end, which
    // ends the loop.
    at = end + 2;
  }
  return names;
}

// The descriptions are read from the options that the subcommands' own setup registers, with no
// command line parsed. The lists are compared as vectors, so the help must give the names in the
// tables' order too.
TEST(KitOptions, TheHelpOfASlotAndOfAPartNamesWhatTheSlotAndPartTablesHold) {
  CLI::App app;
  for (const cli::Subcommand& row : cli::kSubcommands)
    if (std::string(row.name) == "set" || std::string(row.name) == "copy")
      row.setup(*app.add_subcommand(row.name));
  EXPECT_EQ(table::slot_name_list(),
            names_in(app.get_subcommand("set")->get_option("SLOT")->get_description()));
  std::string part = app.get_subcommand("copy")->get_option("--part")->get_description();
  const std::string one_slot = ", or one slot";
  // The closing phrase must stand at the very end, because the erase below cuts by length alone.
  ASSERT_EQ(part.size() - one_slot.size(), part.rfind(one_slot)) << part;
  part.erase(part.size() - one_slot.size());
  const std::string marked = " (default)";
  ASSERT_NE(std::string::npos, part.find("all" + marked)) << part;
  // Turns "all (default)" into plain "all"; otherwise names_in would return the mark as part of
  // the name and the comparison would fail.
  part.erase(part.find(marked), marked.size());
  EXPECT_EQ(std::vector<std::string>(std::begin(table::kPartNames), std::end(table::kPartNames)),
            names_in(part));
}

}  // namespace
