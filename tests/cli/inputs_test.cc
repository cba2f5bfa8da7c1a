// The tool on hostile and mistyped input: every input refused with its place and its reason, at a
// cost that grows with its length, and nothing written.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>

#include "cli_fixture.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;
using cli_fixture::strace_works;

// Runs the command line tool on broken packs, failing reads, things that are not regular files,
// and mistyped arguments, and checks what it answers. Each test puts its own t.1 in the fixture's
// folder, and most then walk a table of cases, running the tool once or more for each and
// comparing the exit status and standard error. A mistyped argument is expected to exit with 2,
// and a file or pack that cannot be used with 1, except that check and a dry run of import give 2
// for that as well. Where a test keeps the original bytes, it compares t.1 with them afterwards,
// so that a refusal which still wrote something fails.
const std::string kHead = "{\"version\": 1, \"teams\": [";

// What a refusal may cost, counted in instructions by callgrind, which counts the same on any
// machine however busy: the start and a few hundred a byte of the pack, far more than the reader
// needs and far less than a quadratic one took (100 s for 4 MB of slot keys, so some 6 s, tens of
// billions of instructions, for the megabyte below).
constexpr double kStartInstructions = 5e6;
// The budget grows in a straight line with the pack: 100,000 bytes of brackets may cost 5e6 + 400
// * 100,000 = 45 million instructions, and the pack of slot keys, just under 1 MiB, some 424
// million.
constexpr double kInstructionsPerByte = 400;

// A command that valgrind runs to count instructions, or nothing where they cannot be counted:
// the sanitizers' build, which valgrind cannot run.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kCounted = nullptr;
#else
// The counts go to cost.out, where the test below looks for them, and valgrind's own messages go
// to a log so that they do not mix with the tool's output.
constexpr const char* kCounted =
    "valgrind --tool=callgrind --callgrind-out-file=cost.out --log-file=valgrind.log";
#endif

// Every pack goes through the same import into the same t.1. The plain run checks status, message
// and untouched file; a second run under callgrind, where there is one, checks only the cost.
TEST_F(Cli, HostilePacksAreRefusedQuicklyWithTheirPlace) {
  const Bytes original = game_file(40);
  put("t.1", original);
  // Grows past 4 MiB, four times the limit its message names. The JSON is never closed, since the
  // size is the reason expected, not the syntax.
  std::string repeated_teams = kHead;
  while (repeated_teams.size() < 4 << 20) repeated_teams += "{\"team\": 1},";
  // Must stay under the limit of 1048576 bytes, or it would be refused for its size and the cost
  // of repeated keys would go unmeasured. The loop stops at 1048512 bytes or more, each step adds
  // 19 and the closing brackets 4, so it ends at 1048534 at most.
  std::string slot_keys = kHead + "{\"team\": 1, \"slots\": {\"hair\": [1, 2, 3]";
  while (slot_keys.size() < (1 << 20) - 64) slot_keys += ", \"hair\": [1, 2, 3]";
  slot_keys += "}}]}";
  // Columns count from 1 and bytes from 0. The head is 25 bytes long and the bad byte comes 25
  // after it, hence byte 50 and column 51. The pack with a NUL needs its length given, as a string
  // built from the bare literal would end at that NUL; the 33 takes in the literal's own
  // terminator too. The literal with \xf1 is split because the "a" after it would be read as one
  // more hex digit.
  const struct {
    const char* what;
    std::string pack;
    // Parts that must each appear somewhere in the message, in no set order.
    std::vector<std::string> message;
  } cases[] = {
      {"nested 50,000 deep",
       std::string(50000, '[') + std::string(50000, ']'),
       {"pack.json:1:33:", "nesting too deep"}},
      {"4 MB", repeated_teams, {"pack.json:", "bytes, more than the 1048576"}},
      {"one object of slot keys", slot_keys, {"\"hair\" given twice"}},
      {"a NUL and garbage after a whole pack",
       std::string("{\"version\":1,\"teams\":[]}\0garbage", 33),
       {"pack.json:1:25:", "malformed JSON: byte 24 (0x00) is a NUL"}},
      {"bytes that are not UTF-8",
       kHead + "{\"team\": 1, \"name\": \"Espa\xf1"
               "a 1\"}]}",
       {"pack.json:1:51:", "byte 50 (0xF1) is not UTF-8"}},
      {"a syntax error",
       kHead + "\n  {\"team\": 1,, }]}",
       {"pack.json:2:14:", "malformed JSON: unexpected ','"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_text("pack.json", c.pack);
    const Outcome run = paletas("import t.1 pack.json");
    EXPECT_EQ(1, run.exit);
    for (const std::string& part : c.message)
      EXPECT_NE(std::string::npos, run.err.find(part)) << run.err.substr(0, 200);
    // Checked for every case, though only one pack holds this byte: standard error must stay
    // readable text whatever the pack contains.
    EXPECT_EQ(std::string::npos, run.err.find('\xf1')) << "a bad byte is named, not echoed";
    EXPECT_EQ(original, get("t.1"));
    // The null test comes first because a std::string cannot be made from a null pointer. Without
    // valgrind the cost goes unchecked and the rest of the case still counts.
    if (kCounted && shell("command -v valgrind").exit == 0) {
      // The tool's own output is thrown away and sed follows a semicolon, not &&, because the tool
      // is expected to fail here. What is left on standard output is the total from callgrind's
      // summary line.
      const Outcome counted = shell(std::string(kCounted) +
                                    " \"$P\" import t.1 pack.json >/dev/null 2>&1;"
                                    " sed -n 's/^summary: //p' cost.out");
      const double instructions = std::atof(counted.out.c_str());
      // With no summary line atof gives 0, which would pass the upper limit below without anything
      // having been measured.
      EXPECT_LT(0, instructions) << "callgrind counted nothing";
      EXPECT_LT(instructions, kStartInstructions + kInstructionsPerByte * c.pack.size());
    }
  }
}

// The messages repeat a value as the pack spells it, so 1.0 must not come out as 1, nor 1e1 as 10.
// The team of twenty nines is beyond 64 bits and must still be quoted digit for digit. In the last
// pack the version follows a team outside 1..89, and the version must be reported all the same.
TEST_F(Cli, PackValuesOfTheWrongTypeAndVersionsAnywhere) {
  put("t.1", game_file(41));
  const struct {
    std::string pack;
    const char* message;
  } cases[] = {
      {kHead + "{\"team\": 1, \"slots\": {\"hair\": [1.0, 2, 3]}}]}",
       "team 1, slot \"hair\": red 1.0 is not a whole number"},
      {kHead + "{\"team\": 1, \"slots\": {\"hair\": [1, 1e1, 3]}}]}",
       "green 1e1 is not a whole number"},
      {kHead + "{\"team\": 1, \"slots\": {\"hair\": [1, 2, true]}}]}", "blue true is not a number"},
      {kHead + "{\"team\": 1, \"slots\": {\"hair\": [null, 2, 3]}}]}", "red null is not a number"},
      {kHead + "{\"team\": 1.0}]}", "team 1.0 is not a whole number"},
      {kHead + "{\"team\": 99999999999999999999}]}", "unknown team 99999999999999999999"},
      {"{\"teams\": [{\"team\": 90}], \"version\": 2}", "version 2 is not supported"},
  };
  for (const auto& c : cases) {
    put_text("pack.json", c.pack);
    const Outcome run = paletas("import t.1 pack.json");
    EXPECT_EQ(1, run.exit) << c.pack;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
  }
}

// The game file's first block read fails for real, as a disk's error or a file another program
// cut short after its length was taken make it fail: reading and saving say why, and nothing is
// written.
TEST_F(Cli, AGameFileWhoseReadFailsSaysWhyAndNothingIsWritten) {
  // Without tracing no fault would be injected, and the commands would simply succeed.
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  const struct {
    const char* fault;  // what strace makes of the first read of t.1
    const char* why;
  } faults[] = {
      {"retval=0", "the file ended at byte 296386 as they were read"},
      {"error=EIO", "Input/output error"},
  };
  const struct {
    const char* command;
    const char* nothing;
    int exit;
  } commands[] = {
      {"show t.1 1", "nothing read", 1},
      {"set t.1 1 hair 1 2 3", "nothing written", 1},
      {"check t.1", "nothing read", 2},  // trouble, not a finding
  };
  const Bytes original = game_file(52);
  for (const auto& f : faults) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(c.command) + ", " + f.fault);
      put("t.1", original);
      // LeakSanitizer cannot run under ptrace: the sanitizers' build checks no leak here.
      const Outcome run = shell(
          "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -P \"$(realpath t.1)\" "
          "-e trace=read -e inject=read:" +
          std::string(f.fault) + ":when=1 \"$P\" " + c.command);
      EXPECT_EQ(c.exit, run.exit);
      // Compares the whole of standard error, so one extra line fails the test. This is why
      // strace's own record is sent to /dev/null.
      EXPECT_EQ("paletas: t.1: the team records cannot be read: " + std::string(f.why) + "; " +
                    c.nothing + "\n",
                run.err);
      EXPECT_EQ(original, get("t.1"));
    }
  }
}

TEST_F(Cli, InputsThatAreNotFilesSayWhatTheyAre) {
  put("t.1", game_file(42));
  // Opening a FIFO to read normally waits for a writer, and none ever comes here, so the tool has
  // to see what it is without waiting on it.
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
  std::filesystem::create_directory(dir.file("folder"));
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"show fifo 1", "fifo: cannot be opened for reading: Is a FIFO"},
      {"set fifo 1 hair 1 1 1", "fifo: cannot be opened for writing: Is a FIFO"},
      {"import t.1 fifo", "fifo: cannot be opened for reading: Is a FIFO"},
      {"render t.1 1 -o out.png --template fifo", "fifo: cannot be opened for reading: Is a FIFO"},
      {"show folder 1", "folder: cannot be opened for reading: Is a directory"},
      {"set folder 1 hair 1 1 1", "folder: cannot be opened for writing: Is a directory"},
      {"show missing.1", "missing.1: cannot be opened for reading: No such file or directory"},
  };
  for (const auto& c : cases) {
    // A FIFO that is waited on never ends: the test's own limit stops it.
    const Outcome run = shell("timeout 10 \"$P\" " + std::string(c.args));
    // timeout exits with 124 when it has to stop a command, so a tool that hangs on the FIFO fails
    // here and does not pass for a refusal.
    EXPECT_EQ(1, run.exit) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
  }
}

TEST_F(Cli, NumbersAreDecimalOnlyAndSayWhatIsWrong) {
  const Bytes original = game_file(43);
  put("t.1", original);
  // Five of the wrong --hex values are exactly six characters long, so counting characters is not
  // enough: a sign, a leading space and a 0x prefix are all things that strtol would accept. The
  // seven digits are the case of plain wrong length.
  const struct {
    const char* args;
    int exit;
    const char* message;  // on standard error; null: none
  } cases[] = {
      {"set t.1 1 hair --hex +fffff", 2, "--hex: takes six hex digits"},
      {"set t.1 1 hair --hex ' fffff'", 2, "--hex: takes six hex digits"},
      {"set t.1 1 hair --hex -fffff", 2, "--hex: takes six hex digits"},
      {"set t.1 1 hair --hex 0x1234", 2, "--hex: takes six hex digits"},
      {"set t.1 1 hair --hex 0Xffff", 2, "--hex: takes six hex digits"},
      {"set t.1 1 hair --hex 1234567", 2, "--hex: takes six hex digits"},
      {"set t.1 1 hair 0x1f 0 0", 2, "red 0x1f is not a decimal number"},
      {"set t.1 1 hair 1 32 0", 2, "green 32 is out of 0..31"},
      {"set t.1 1 hair 1 2 64", 2, "blue 64 is out of 0..63 (32..63 set bit 15)"},
      {"set t.1 1,,2 hair 1 2 3", 2, "the team list \"1,,2\" has an empty part"},
      {"set t.1 -1 hair 1 2 3", 2, "team -1 is out of 1..89"},
      {"set t.1 0 hair 1 2 3", 2, "team 0 is out of 1..89"},
      {"set t.1 99999999999999999999 hair 1 2 3", 2, "out of 1..89"},
      {"set t.1 0x10 hair 1 2 3", 2, "team 0x10 is not a decimal number"},
      {"set t.1 1 hair 12.5 0 0", 2, "red 12.5 is not written as a whole number"},
      // A slot or part mistyped is named in quotes, with the names nearest it as a pack's is.
      {"set t.1 1 shrt1 1 2 3", 2, "unknown slot \"shrt1\"; did you mean shirt1? (slots are hair,"},
      {"copy t.1 1 2 --part ''", 2,
       "--part: \"\" is not one of uniform, hair-and-skin, all, shirt, pants, socks or a slot "
       "(hair,"},
      {"copy t.1 1 2 --part sock2", 2,
       "--part: \"sock2\" is not one of uniform, hair-and-skin, all, "
       "shirt, pants, socks or a slot; did you mean socks2? (hair,"},
      {"palette t.1 --near 1.5", 2, "--near: the value 1.5 is not written as a whole number"},
      {"check t.1 --threshold nan", 2, "--threshold"},
      {"check t.1 --threshold inf", 2, "--threshold"},
      {"check t.1 --threshold -1", 2, "--threshold"},
      {"check t.1 --threshold 1e2", 2, "--threshold"},
      {"check t.1 --vision deuteranopia", 2,
       "--vision: deuteranopia is not one of normal, deutan, protan, tritan, greyscale, all"},
      {"check t.1 --vision deutan:0.65", 2,
       "--vision: deutan:0.65 has a severity that is not one of 0, 0.1, 0.2 ... 1"},
      {"check t.1 --vision greyscale:0.5", 2, "--vision: greyscale:0.5 takes no severity"},
      {"check t.1 --measure cie76", 2, "--measure: cie76 is not one of ciede2000,rgb"},
      // Each measure has its range: 300 is a distance in rgb, none in CIEDE2000.
      {"check t.1 --threshold 300", 2,
       "--threshold: the threshold 300 is not a decimal number in 0..200 (ciede2000)"},
      {"check t.1 --threshold 443 --measure rgb", 2, "in 0..442 (rgb)"},
      {"render t.1 1 -o x.png --scale 0x2", 2, "--scale"},
      {"sheet t.1 -o x.png --columns 90", 2, "--columns"},
  };
  for (const auto& c : cases) {
    const Outcome run = paletas(c.args);
    EXPECT_EQ(c.exit, run.exit) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << ": " << run.err;
  }
  // One comparison after the whole table is enough, since no command in it may write. It has to
  // come before the two saves below, which do.
  EXPECT_EQ(original, get("t.1"));
  // Leading zeros are decimal too, not octal.
  ASSERT_EQ(0, paletas("set t.1 010 hair 010 08 09").exit);
  // 010 must mean ten both as team and as red; read as octal it would be 8, and 08 and 09 would
  // not be numbers at all. The last argument, 0, is the hair slot.
  EXPECT_EQ(kit::encode_word({10, 8, 9}), word_at(get("t.1"), 10, 0));
  ASSERT_EQ(0, paletas("set t.1 1 hair --hex '#0c0c0c'").exit);
  // 0x0c is 12, and dropping its low three bits would give 1; the 2 expected here shows that the
  // conversion rounds. The # is quoted in the command because the shell would otherwise take it
  // for the start of a comment.
  EXPECT_EQ(kit::encode_word({2, 2, 2}), word_at(get("t.1"), 1, 0));
}

TEST_F(Cli, TeamNamesMatchAsPeopleTypeThemAndUnknownOnesGetSuggestions) {
  const Bytes original = game_file(44);
  put("t.1", original);
  // The same name in small and capital letters, with the ñ once as a single code point (C3 B1, or
  // C3 91 as a capital) and once as n followed by the combining tilde CC 83. The literals are
  // split so that the following "a" or "A" is not read as part of the hex escape.
  for (const char* typed : {"espa\xc3\xb1"
                            "a 1",
                            "ESPA\xc3\x91"
                            "A 1",
                            "Espan\xcc\x83"
                            "a 1",
                            "ESPAN\xcc\x83"
                            "A 1"}) {
    const Outcome run = paletas(std::string("show t.1 '") + typed + "' --json");
    EXPECT_EQ(0, run.exit) << typed << run.err;
    // The comma keeps team 6 from being confused with 60 to 69.
    EXPECT_NE(std::string::npos, run.out.find("\"team\": 6,")) << typed;
  }
  const Outcome near = paletas("set t.1 'Africa 2' hair 1 2 3");
  EXPECT_EQ(2, near.exit);
  EXPECT_NE(std::string::npos, near.err.find("no team is called \"Africa 2\"; did you mean "
                                             "\"Africa 1\" or \"Africa 12\"?"))
      << near.err;
  // Nothing resembles this name, so "(see" must follow it directly, with no suggestion in between.
  const Outcome far = paletas("set t.1 'Atlantis United' hair 1 2 3");
  EXPECT_NE(std::string::npos, far.err.find("no team is called \"Atlantis United\" (see"))
      << far.err;
  EXPECT_EQ(original, get("t.1"));
}

TEST_F(Cli, APackThatCannotBeReadFailsAndADryRunCallsItTrouble) {
  const Bytes original = game_file(45);
  put("t.1", original);
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
  std::filesystem::create_directory(dir.file("folder"));
  const struct {
    const char* pack;
    const char* reason;
  } cases[] = {
      {"missing.json", "missing.json: cannot be opened for reading: No such file or directory"},
      {"folder", "folder: cannot be opened for reading: Is a directory"},
      {"fifo", "fifo: cannot be opened for reading: Is a FIFO"},
  };
  for (const auto& c : cases) {
    for (const char* dry_run : {"", " --dry-run"}) {
      const Outcome run = shell("timeout 10 \"$P\" import t.1 " + std::string(c.pack) + dry_run);
      // The first character tells the two runs apart: the empty string starts with its terminator,
      // which is false, and " --dry-run" with a space.
      EXPECT_EQ(*dry_run ? 2 : 1, run.exit) << c.pack << dry_run;
      EXPECT_NE(std::string::npos, run.err.find(c.reason)) << run.err;
    }
  }
  EXPECT_EQ(original, get("t.1"));
}

TEST_F(Cli, AWrongNameIsQuotedAtMostSixtyCharacters) {
  const Bytes original = game_file(46);
  put("t.1", original);
  std::string enes;
  // Each ñ takes two bytes in UTF-8, so this is 100 characters in 200 bytes, and a cut made by
  // counting bytes would show.
  for (int i = 0; i < 100; ++i) enes += "\u00f1";
  const std::string x(100, 'x'), nines(100, '9');
  // Builds the expected quotation: the first bytes of the text and an ellipsis, which is itself
  // the sixtieth character. That leaves 59 letters, or 59 * 2 = 118 bytes of ñ. In the team list
  // "1,," uses three of them, so 56 remain.
  const auto cut = [](const std::string& text, size_t bytes) {
    return text.substr(0, bytes) + "\u2026";
  };
  const struct {
    std::string args;
    std::string quoted;
  } cases[] = {
      {"set t.1 '" + x + "' hair 1 2 3", "no team is called \"" + cut(x, 59) + "\""},
      {"set t.1 '" + enes + "' hair 1 2 3", "no team is called \"" + cut(enes, 59 * 2) + "\""},
      {"set t.1 '1," + x + "' hair 1 2 3", "no team is called \"" + cut(x, 59) + "\""},
      {"set t.1 '1,," + x + "' hair 1 2 3", "the team list \"1,," + cut(x, 56) + "\""},
      {"set t.1 1 '" + x + "' 1 2 3", "unknown slot \"" + cut(x, 59) + "\""},
      {"set t.1 1 hair --hex " + x, "not " + cut(x, 59)},
      {"set t.1 1 hair " + nines + " 0 0", "red " + cut(nines, 59) + " is out of 0..31"},
      {"render t.1 1," + x + " -o out.png", "no team is called \"" + cut(x, 59) + "\""},
      {"copy t.1 1 2 --part " + x, "\"" + cut(x, 59) + "\" is not one of"},
      {"check t.1 --threshold " + x, "the threshold " + cut(x, 59) + " is not"},
      {"render t.1 1 -o out.png --scale " + nines, "the value " + cut(nines, 59) + " is out"},
      {"teams " + x, "was not expected: " + cut(x, 59) + "\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = paletas(c.args);
    EXPECT_NE(0, run.exit) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.quoted)) << run.err;
  }
  EXPECT_EQ(original, get("t.1"));
}

// The commands are written out for the shell because one of them is a pipeline, whose status is
// that of its last command, the tool. It feeds in 2,000,000 bytes, well over the 1,048,576 of 1
// MiB.
TEST_F(Cli, EdgesOfNumbersTeamListsFileNamesAndPipedPacks) {
  const Bytes original = game_file(47);
  put("t.1", original);
  const struct {
    const char* command;
    int exit;
    const char* message;
  } cases[] = {
      {"\"$P\" set t.1 1 hair -0 0 0", 2, "RGB: red -0 is not a decimal number"},
      {"\"$P\" set t.1 -0 hair 1 2 3", 2, "TEAMS: team -0 is not a decimal number"},
      {"\"$P\" show t.1 1-", 2, "TEAM: the team range \"1-\" needs two ends"},
      {"\"$P\" show ''", 2, "FILE: the file name is empty"},
      {"\"$P\" set '' 1 hair 1 2 3", 2, "FILE: the file name is empty"},
      {"\"$P\" import t.1 ''", 2, "PACK: the file name is empty"},
      {"\"$P\" diff t.1 ''", 2, "B: the file name is empty"},
      {"\"$P\" export t.1 -o ''", 2, "--output: the file name is empty"},
      {"\"$P\" render t.1 1 -o x.png --template ''", 2, "--template: the file name is empty"},
      {"head -c 2000000 /dev/zero | \"$P\" import t.1 -", 1,
       "standard input: more than 1 MiB, far more than a kit pack may have"},
  };
  for (const auto& c : cases) {
    const Outcome run = shell(c.command);
    EXPECT_EQ(c.exit, run.exit) << c.command;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.command << ": " << run.err;
  }
  EXPECT_EQ(original, get("t.1"));
  // The word for every team is taken in any mix of capitals, and means the same as the full range
  // 1-89.
  EXPECT_EQ(paletas("show t.1 all").out, paletas("show t.1 ALL").out);
  EXPECT_EQ(paletas("show t.1 1-89").out, paletas("show t.1 All").out);
}

}  // namespace
