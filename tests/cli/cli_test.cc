// The command-line tool, run as a user runs it, on fixture files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/subcommands.h"
#include "cli_fixture.h"
#include "kit/game_file.h"
#include "kit/preview.h"
#include "kit/team_names.h"
#include "platform/files.h"
#include "test_files.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;
using test_files::read_file;
using test_files::write_file;

// A pack holds colours and nothing else. Importing a.1's pack into a copy of a.1 must therefore be
// a no-op to the byte, while importing it into b.1 must move the colour words and leave b.1's
// other bytes alone.
TEST_F(Cli, ExportThenImportGivesTheIdenticalFileAndCarriesColoursOnly) {
  const Bytes a = game_file(1), b = game_file(2);
  put("a.1", a);
  put("copy.1", a);
  put("b.1", b);
  // Without -o the pack goes to standard output. Both runs have to give the same bytes, so
  // exporting twice yields packs that compare equal.
  ASSERT_EQ(0, paletas("export a.1 -o pack.json").exit);
  const Outcome again = paletas("export a.1");
  EXPECT_EQ(get("pack.json"), Bytes(again.out.begin(), again.out.end()));  // stable

  EXPECT_EQ(0, paletas("import copy.1 pack.json").exit);
  EXPECT_EQ(a, get("copy.1"));

  EXPECT_EQ(0, paletas("import b.1 pack.json").exit);
  const Bytes after = get("b.1");
  // Each byte falls in one of two classes. The 30 bytes from record_at(team) are the team's 15
  // colour words and must now be a's; the rest must still be b's.
  for (size_t i = 0; i < after.size(); ++i) {
    bool colour = false;
    for (int team = 1; team <= kit::kTeamCount; ++team)
      colour = colour || (i >= record_at(team) && i < record_at(team) + 30);
    ASSERT_EQ(colour ? a[i] : b[i], after[i]) << "byte " << i;
  }
}

TEST_F(Cli, SetAndCopyChangeOnlyTheirWords) {
  const Bytes original = game_file(3);
  put("t.1", original);
  // The selection mixes a range with a name, and Austria is team 73, hence the four teams in the
  // loops below. shirt1 is slot 6, at bytes 12 and 13 of a record.
  ASSERT_EQ(0, paletas("set t.1 '1-3,Austria' shirt1 31 0 0 --backup").exit);
  EXPECT_EQ(original, get("t.1.bak"));
  Bytes now = get("t.1");
  // Halving both offsets compares word positions, so either byte of the shirt1 word may differ.
  // This relies on records starting at even offsets.
  for (size_t i : differing(original, now)) {
    bool allowed = false;
    for (int team : {1, 2, 3, 73}) allowed = allowed || i / 2 == (record_at(team) + 12) / 2;
    EXPECT_TRUE(allowed) << "byte " << i;
  }
  // The check above would also pass if some team had been skipped, so each word is read back. Red
  // 31 fills the low five bits, and the low byte comes first in the file: 1F 00.
  for (int team : {1, 2, 3, 73})
    EXPECT_EQ(0x001F, now[record_at(team) + 12] | now[record_at(team) + 13] << 8);

  ASSERT_EQ(0, paletas("set t.1 5 hair --hex 0C0C0C").exit);  // 12 rounds to level 2 (16)
  now = get("t.1");
  EXPECT_EQ(kit::encode_word({2, 2, 2}), now[record_at(5)] | now[record_at(5) + 1] << 8);

  // Taken after both set commands, so that the differences found below come from the copy alone.
  const Bytes before_copy = now;
  // The name has to match as a whole: Gales is team 74, and Gales2 must not be picked up with it.
  // The uniform is slots 6 to 14, bytes 12 to 29, so hair and skin stay as they were.
  ASSERT_EQ(0, paletas("copy t.1 10 'Gales' --part uniform").exit);
  now = get("t.1");
  for (size_t i : differing(before_copy, now))
    EXPECT_TRUE(i >= record_at(74) + 12 && i < record_at(74) + 30) << "byte " << i;
  // A copy that did nothing would satisfy the loop above; this one shows that the words arrived.
  for (size_t k = 12; k < 30; ++k) EXPECT_EQ(now[record_at(10) + k], now[record_at(74) + k]) << k;

  // A garment, or one slot: only its words, bytes 2k and 2k + 1 of slot k.
  const struct {
    const char* part;
    // Byte range within a team's record, end excluded: socks, 24 to 30, are slots 12 to 14.
    size_t first, end;
  } parts[] = {{"socks", 24, 30}, {"pants", 18, 24}, {"shirt2", 14, 16}, {"hair", 0, 2}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.part);
    // Read again on each pass, because the copies pile up in the same file. Team 20 is always the
    // source and never a target, so its words stay fixed throughout.
    const Bytes before = get("t.1");
    ASSERT_EQ(0, paletas(std::string("copy t.1 20 21,22 --part ") + part.part).exit);
    now = get("t.1");
    for (size_t i : differing(before, now)) {
      bool allowed = false;
      for (int team : {21, 22})
        allowed = allowed || (i >= record_at(team) + part.first && i < record_at(team) + part.end);
      EXPECT_TRUE(allowed) << "byte " << i;
    }
    // Compares with team 20 as the file holds it now, which together with the loop above shows
    // that the right words moved and nothing else did.
    for (int team : {21, 22})
      for (size_t k = part.first; k < part.end; ++k)
        EXPECT_EQ(now[record_at(20) + k], now[record_at(team) + k]) << team << ", byte " << k;
  }
}

TEST_F(Cli, ImportChecksTheWholePackAndNamesTheFault) {
  const Bytes original = game_file(4);
  put("t.1", original);
  const std::string head =
      "{\n  \"format\": \"paletas-kit-pack\",\n  \"version\": 1,\n  \"teams\": [\n";
  const struct {
    const char* what;
    std::string pack;
    std::vector<std::string> message;
  } cases[] = {
      {"malformed",
       "{\n  \"version\": 1,\n  \"teams\": [ {\"team\": 1,, } ]\n}",
       {"pack.json:3:", "malformed JSON"}},
      {"wrong version", "{\n  \"version\": 2,\n  \"teams\": []\n}", {"pack.json:2:", "version 2"}},
      {"unknown team",
       head + "    {\"team\": 1, \"slots\": {\"hair\": [1, 2, 3]}},\n    {\"team\": 90}\n  ]\n}",
       {"pack.json:6:", "unknown team 90"}},
      {"unknown slot",
       head + "    {\"team\": 7,\n     \"slots\": {\"hair\": [1, 2, 3],\n       \"shirt4\": [1, 2, "
              "3]}}\n  ]\n}",
       {"pack.json:7:", "team 7", "\"shirt4\"", "unknown slot"}},
      {"out of range",
       head + "    {\"team\": 8, \"slots\": {\"pants2\": [1, 32, 3]}}\n  ]\n}",
       {"pack.json:5:", "team 8", "\"pants2\"", "green 32", "0..31"}},
      {"blue above 63",
       head + "    {\"team\": 8, \"slots\": {\"pants2\": [1, 2, 64]}}\n  ]\n}",
       {"blue 64", "0..63"}},
      {"duplicate team",
       head + "    {\"team\": 9},\n    {\"team\": 9}\n  ]\n}",
       {"pack.json:6:", "team 9 appears twice"}},
      {"duplicate slot",
       head + "    {\"team\": 9, \"slots\": {\"hair\": [1, 2, 3],\n \"hair\": [3, 2, 1]}}\n  ]\n}",
       {"pack.json:6:", "\"hair\" given twice"}},
      {"wrong name",
       head + "    {\"team\": 1, \"name\": \"Holanda 1\"}\n  ]\n}",
       {"team 1 is \"Italia 1\""}},
      {"unknown field",
       head + "    {\"team\": 1, \"colours\": {}}\n  ]\n}",
       {"pack.json:5:", "unknown field \"colours\""}},
      {"number too large",
       head + "    {\"team\": 1,\n     \"slots\": {\"hair\": [1e999, 2, 3]}}\n  ]\n}",
       {"pack.json:6:", "malformed JSON", "number overflow"}},
      {"not a colour",
       head + "    {\"team\": 1, \"slots\": {\"hair\": \"red\"}}\n  ]\n}",
       {"[red, green, blue]"}},
  };
  // One game file serves all the cases without being restored, which works because each refused
  // import must leave it untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Some packs hold a valid change before the fault: a reader that wrote as it went would show.
    put_text("pack.json", c.pack);
    const Outcome run = paletas("import t.1 pack.json");
    EXPECT_EQ(1, run.exit);
    for (const std::string& part : c.message)
      EXPECT_NE(std::string::npos, run.err.find(part)) << run.err;
    // A single newline means that one fault is reported, on one line, even when the parser's own
    // text is part of the message.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_EQ(original, get("t.1"));
  }
}

// The studio's packs of unsaved changes carry each slot's base: the tool imports them, setting
// the slots alone, where the file holds the base (pack_bases_test.cc: where it does not).
TEST_F(Cli, APackWithBasesImportsItsSlots) {
  put("t.1", game_file(5));
  // The file's colours come from game_file, so the slot is first set to the very value that the
  // pack names as its base.
  ASSERT_EQ(0, paletas("set t.1 6 shirt1 1 2 3").exit);
  put_text("pack.json",
           "{\"version\": 1, \"teams\": [{\"team\": 6, \"slots\": {\"shirt1\": [31, 0, 0]},"
           " \"base\": {\"shirt1\": [1, 2, 3]}}]}");
  ASSERT_EQ(0, paletas("import t.1 pack.json").exit);
  const Outcome shown = paletas("show t.1 6 --json");
  // The word proves that the slot's new value was written and not the base: red 31 with green and
  // blue 0 is 0x001F.
  EXPECT_NE(std::string::npos, shown.out.find("\"word\": \"0x001F\"")) << shown.out;
}

TEST_F(Cli, DryRunListsChangesAndWritesNothing) {
  const Bytes original = game_file(5);
  put("t.1", original);
  put_text("pack.json",
           "{\"version\": 1, \"teams\": [{\"team\": 89, \"slots\": {\"socks2\": [0, 0, 0]}}]}");
  // A dry run exits 1 when the import would change something, so a script can tell pending changes
  // from a file that is already up to date.
  const Outcome run = paletas("import t.1 pack.json --dry-run");
  EXPECT_EQ(1, run.exit);  // changes pending
  EXPECT_NE(std::string::npos, run.out.find("Arbitro3"));
  EXPECT_NE(std::string::npos, run.out.find("socks2"));
  // The arrow points at the new colour. The old one comes from the generated file and is left out
  // of the match.
  EXPECT_NE(std::string::npos, run.out.find("-> r  0 g  0 b  0 (0x0000)"));
  EXPECT_EQ(original, get("t.1"));
}

// The exit codes tell three outcomes apart: 0 for equal files, 1 for a difference and 2 for a file
// that cannot be read.
TEST_F(Cli, DiffExitCodesAndItsPackCarriesTheChange) {
  const Bytes a = game_file(6);
  put("a.1", a);
  put("b.1", a);
  EXPECT_EQ(0, paletas("diff a.1 b.1").exit);
  ASSERT_EQ(0, paletas("set b.1 42 skin3 1 2 3").exit);
  const Outcome run = paletas("diff a.1 b.1");
  EXPECT_EQ(1, run.exit);
  EXPECT_NE(std::string::npos, run.out.find("skin3"));
  // Writing a pack does not alter the exit code: the files still differ, so it is 1. The pack
  // leads from the first file to the second, which is why importing it into a.1 must reproduce b.1
  // byte for byte.
  EXPECT_EQ(1, paletas("diff a.1 b.1 --pack -o mod.json").exit);
  ASSERT_EQ(0, paletas("import a.1 mod.json").exit);
  EXPECT_EQ(get("b.1"), get("a.1"));
  EXPECT_EQ(2, paletas("diff a.1 missing.1").exit);
}

TEST_F(Cli, RenderWritesTheFrameTheEditorDraws) {
  put("t.1", game_file(7));
  ASSERT_EQ(0, paletas("render t.1 7 -o out.png --scale 2 --template " PALETAS_TEMPLATE).exit);
  int w = 0, h = 0, channels = 0;
  // The final 3 makes stb_image return red, green and blue for each pixel whatever the file
  // stores; channels receives the file's own count. The memory belongs to stb_image and goes back
  // through stbi_image_free.
  unsigned char* png = stbi_load(dir.file("out.png").c_str(), &w, &h, &channels, 3);
  ASSERT_NE(nullptr, png);
  // At scale 2 these sizes stand for a frame of 112 by 124 pixels.
  ASSERT_EQ(224, w);
  ASSERT_EQ(248, h);

  // The expected picture is built in the test's own process from the same template and game file.
  // The order matters: LoadFile fills the indices and the palette, cargamemoria is then given team
  // 7 with that palette, and build_frame draws from the result.
  platform::Files files;
  kit::TemplateIndices pixeles{};
  kit::Palette palette{};
  ASSERT_EQ(1, kit::LoadFile(files, PALETAS_TEMPLATE, pixeles, palette));
  kit::ComponentBuffer buffer{};
  kit::cargamemoria(table_of("t.1"), 7, buffer, palette);
  auto frame = std::make_unique<kit::PreviewFrame>();
  kit::build_frame(pixeles, palette, *frame);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer halving maps each 2 by 2 block of the image to one frame pixel: x of 0 and 1 both
      // read column 0, and y of 247 reads row 123.
      const uint32_t want = frame->pixels[(y / 2) * kit::kPreviewWidth + x / 2];
      const unsigned char* p = png + (size_t(y) * w + x) * 3;
      // The frame packs red in the lowest byte, then green, then blue. The comparison covers all
      // 32 bits, so the top byte of a frame pixel has to be zero.
      ASSERT_EQ(want, uint32_t(p[0] | p[1] << 8 | p[2] << 16)) << x << ", " << y;
    }
  }
  stbi_image_free(png);
  // The sheet is not compared pixel by pixel; it is enough here that the command succeeds and
  // writes something.
  EXPECT_EQ(0, paletas("sheet t.1 -o sheet.png").exit);
  EXPECT_FALSE(get("sheet.png").empty());
}

TEST_F(Cli, ShowJsonParsesAndMarksBitFifteen) {
  Bytes bytes = game_file(8);
  // This is the high byte of a word stored low byte first. Blue starts at bit 10 and runs through
  // bit 15, so 0x80 here clears blue's lower five bits and sets its sixth, worth 32.
  bytes[record_at(2) + 1] = 0x80;  // team 2 hair: blue 32
  put("t.1", bytes);
  // Teams come out in the order selected, so the array index is not the team number: index 1 is
  // team 2, and index 3 is Arbitro1, team 87.
  const Outcome run = paletas("show t.1 1-3 'Arbitro1' --json");
  ASSERT_EQ(0, run.exit);
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(4u, json["teams"].size());
  EXPECT_EQ(87, json["teams"][3]["team"]);
  const auto& hair = json["teams"][1]["slots"]["hair"];
  EXPECT_EQ(true, hair["bit15"]);
  EXPECT_LE(32, hair["blue"].get<int>());
  const kit::TeamTable table = table_of("t.1");
  const auto& shirt = json["teams"][0]["slots"]["shirt1"];
  // The figure shown is checked against the word in the file: slot 6 is shirt1, and red is its low
  // five bits.
  const uint16_t word = kit::slot_word(table, 1, 6);
  EXPECT_EQ(word & 0x1F, shirt["red"]);
  EXPECT_EQ(15u, json["teams"][0]["slots"].size());
  EXPECT_EQ("Italia 1", json["teams"][0]["name"]);
}

TEST_F(Cli, ShortFilesAreRefusedAndUsageErrorsExitTwo) {
  // One byte under the minimum, so the test sits right on the boundary. The refusal has to come
  // before anything is written.
  const Bytes short_file = game_file(9, kit::kMinimumGameFileLength - 1);
  put("short.1", short_file);
  const Outcome refused = paletas("set short.1 1 hair 1 1 1");
  EXPECT_EQ(1, refused.exit);
  EXPECT_NE(std::string::npos, refused.err.find("shorter than the 300246"));
  EXPECT_EQ(short_file, get("short.1"));

  // The same short file is named here, yet the exit code is 2 and not 1: the command line is
  // judged before the file's contents. The unknown slot shirt9 below is treated alike.
  const Outcome usage = paletas("set short.1 1");
  EXPECT_EQ(2, usage.exit);
  EXPECT_NE(std::string::npos, usage.err.find("Usage: paletas set"));
  EXPECT_EQ(2, paletas("frobnicate").exit);
  EXPECT_EQ(2, paletas("set short.1 1 shirt9 1 1 1").exit);
  // Runs over the tool's own table, so a subcommand added there is covered without touching this
  // test.
  for (const cli::Subcommand& sub : cli::kSubcommands)
    EXPECT_EQ(0, paletas(std::string(sub.name) + " --help").exit) << sub.name;
  EXPECT_NE(std::string::npos, paletas("--version").out.find("paletas 1."));
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows: joined up, the "a" would become part of \xb1.
  EXPECT_NE(std::string::npos, paletas("teams").out.find("6  Espa\xc3\xb1"
                                                         "a 1"));
}

// The README's command list names exactly the subcommands of the tool's table.
TEST(Readme, ListsEverySubcommandOfTheTable) {
  std::ifstream readme(PALETAS_README);
  ASSERT_TRUE(readme);
  std::set<std::string> listed, table;
  std::string line;
  while (std::getline(readme, line)) {
    std::istringstream words(line);
    std::string first, second;
    // A command line is one whose first word is paletas. A second word starting with a dash is an
    // option such as --version, not a subcommand. Repeated examples collapse in the set.
    if (words >> first >> second && first == "paletas" && second[0] != '-') listed.insert(second);
  }
  for (const cli::Subcommand& sub : cli::kSubcommands) table.insert(sub.name);
  // Equality works both ways: it fails for a subcommand that the README lacks and for one that it
  // lists but the table no longer has.
  EXPECT_EQ(table, listed);
}

// The release's read-me texts promise for a power cut only what the README does: that the journal
// covers it as far as the disk keeps what it was told to keep. Every sentence that speaks of one
// says so.
TEST(Readme, TheZipsTextsPromiseForAPowerCutOnlyWhatTheReadmeDoes) {
  const struct {
    const char* file;
    // The words by which a sentence is recognised as speaking of a power cut, in that text's own
    // language and phrasing.
    const char* power_cut;
    const char* only_as_far;
  } texts[] = {
      {PALETAS_README, "loses power", "only as far as the disk kept what it was told to keep"},
      {PALETAS_README_TXT, "power cut", "only as far as the disk keeps what it was told to keep"},
      {PALETAS_LEEME_TXT, "corte de luz",
       "solo queda cubierto en la medida en que el disco conserve lo que se le mand\xc3\xb3 "
       "guardar"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.file);
    std::ifstream in(t.file);
    ASSERT_TRUE(in);
    std::string text, line;
    while (std::getline(in, line)) text += line + " ";
    // Line ends became spaces above, so a phrase wrapped over two indented lines would hold
    // several. One space of a pair is removed per pass until no pair is left: three become two,
    // then one.
    for (size_t at = 0; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
    size_t spoken = 0;
    // A sentence ends at a full stop followed by a space, or at the end of the text. The stop
    // itself is left out, and the next sentence starts at the space, which does not disturb the
    // searches.
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find(". ", start);
      if (end == std::string::npos) end = text.size();
      const std::string sentence = text.substr(start, end - start);
      if (sentence.find(t.power_cut) == std::string::npos) continue;
      ++spoken;
      EXPECT_NE(std::string::npos, sentence.find(t.only_as_far)) << sentence;
    }
    // Without this the test would pass on a text reworded so that no sentence matches the power
    // cut phrase, having checked nothing.
    EXPECT_LE(1u, spoken);
  }
}

// Root ignores file permissions, so the tool runs as nobody here.
TEST_F(Cli, AFileWithoutWritePermissionIsLeftAsItWas) {
  // Changing to another user takes root, and setpriv does the changing; where either is lacking
  // the test is skipped, not failed.
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "needs root and setpriv to run the tool as another user";
  const Bytes original = game_file(10);
  put("t.1", original);
  std::filesystem::permissions(dir.file("t.1"), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
  // The supplementary groups are dropped as well, so that no group of the calling user can grant
  // access to the file.
  const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups " PALETAS_EXE;
  // The shell opens err.txt itself, still as root, before setpriv changes user, so the message is
  // captured although the tool's user may not write in the folder. Each run truncates the file,
  // which then holds the last run's message alone.
  const std::string command =
      "cd '" + dir.path().string() + "' && " + as_nobody + " set t.1 all hair 1 2 3 2>err.txt";
  // std::system returns a wait status, from which WEXITSTATUS takes the tool's exit code.
  EXPECT_EQ(1, WEXITSTATUS(std::system(command.c_str())));
  const Bytes err = get("err.txt");
  // Nobody may write it: it is read-only.
  EXPECT_EQ("paletas: t.1: is read-only; nothing written\n", std::string(err.begin(), err.end()));
  EXPECT_EQ(original, get("t.1"));

  // Its owner may write it, this user may not.
  std::filesystem::permissions(dir.file("t.1"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  // Now one write bit is set, so the file no longer counts as read-only. The refusal comes from
  // opening it, and the message carries the system's reason.
  EXPECT_EQ(1, WEXITSTATUS(std::system(command.c_str())));
  const Bytes denied = get("err.txt");
  EXPECT_EQ("paletas: t.1: cannot be opened for writing: Permission denied\n",
            std::string(denied.begin(), denied.end()));
  EXPECT_EQ(original, get("t.1"));

  // A backup that cannot be made stops the change before it starts.
  std::filesystem::permissions(dir.file("t.1"), std::filesystem::perms::all);
  // The game file is open to everyone by now, but the backup is a new file, and the folder still
  // does not let this user create one.
  const std::string backup = "cd '" + dir.path().string() + "' && " + as_nobody +
                             " set t.1 all hair 1 2 3 --backup 2>err.txt";
  EXPECT_EQ(1, WEXITSTATUS(std::system(backup.c_str())));
  const Bytes backup_err = get("err.txt");
  EXPECT_NE(std::string::npos, std::string(backup_err.begin(), backup_err.end()).find("t.1.bak"));
  EXPECT_EQ(original, get("t.1"));
  // The failed attempt must not leave an empty or partial backup behind either.
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.1.bak")));
}

TEST_F(Cli, CheckFindsBitFifteenAndClashes) {
  ASSERT_EQ(0, paletas("demo demo").exit);
  // No distance is below 0, so this threshold turns off the colour clashes and leaves the bit 15
  // check, which the demo file has to pass.
  Outcome run = paletas("check demo/tizal.1 --threshold 0");
  EXPECT_EQ(0, run.exit) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("300246 bytes"));
  // Team 37 is Italia 2. After the copy the two shirts are 0 apart, which is under the threshold
  // of 1 used below.
  ASSERT_EQ(0, paletas("copy demo/tizal.1 1 37").exit);  // second kit = first kit
  // Blue 40 is above 31, so it needs the sixth bit of blue, which is bit 15 of the word: 40
  // shifted up by 10 is 0xA000.
  ASSERT_EQ(0, paletas("set demo/tizal.1 2 socks3 1 1 40").exit);
  run = paletas("check demo/tizal.1 --threshold 1");
  EXPECT_EQ(1, run.exit);
  EXPECT_NE(std::string::npos, run.out.find("Italia 2")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("bit 15")) << run.out;
  EXPECT_EQ(1, paletas("demo demo").exit);  // an existing game file is not replaced
}

// A red first kit against a green second kit: by the first measure, rgb, a clash that only a viewer
// without green cones meets. The vision is said when it was asked for; a check without --vision
// prints as it did, and by rgb every figure is what it always was.
TEST_F(Cli, CheckMeasuresInTheVisionAskedFor) {
  ASSERT_EQ(0, paletas("demo demo").exit);
  ASSERT_EQ(0, paletas("set demo/tizal.1 1 shirt1 --hex C82020").exit);
  ASSERT_EQ(0, paletas("set demo/tizal.1 37 shirt1 --hex 409020").exit);
  const struct {
    const char* vision;
    int exit;
    const char* summary;
  } cases[] = {
      {"", 0, "0 problems (colour distance threshold 48)\n"},
      {"--vision normal", 0, "0 problems (colour distance threshold 48, normal vision)\n"},
      {"--vision deutan", 1, "1 problem (colour distance threshold 48, deutan vision)\n"},
      {"--vision protan", 0, "0 problems (colour distance threshold 48, protan vision)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vision);
    const Outcome run = paletas(std::string("check demo/tizal.1 --measure rgb ") + c.vision);
    EXPECT_EQ(c.exit, run.exit);
    // Takes the last line of the output. The search starts before the final newline and finds the
    // one that ends the line before; with a single line it finds none, and npos + 1 is 0, which
    // takes the whole output.
    EXPECT_EQ(c.summary, run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1));
    // The clash line has to appear exactly when the exit code is 1; in the table that is deutan
    // alone, where 25 is under 48.
    EXPECT_EQ(c.exit == 1,
              run.out.find("Italia 1         and 37 Italia 2        : shirts 25 apart") !=
                  std::string::npos)
        << run.out;
  }
  const auto deutan =
      nlohmann::json::parse(paletas("check demo/tizal.1 --measure rgb --vision deutan --json").out);
  EXPECT_EQ("deutan", deutan["vision"]);
  EXPECT_EQ("rgb", deutan["measure"]);
  EXPECT_EQ(48, deutan["threshold"]);
  ASSERT_EQ(1u, deutan["problems"].size());
  EXPECT_EQ("shirts-of-two-kits", deutan["problems"][0]["kind"]);
  EXPECT_EQ(37, deutan["problems"][0]["other_team"]);
  // The JSON follows the summary line: the vision is left out, not given as normal, when the
  // command line named none.
  EXPECT_FALSE(nlohmann::json::parse(paletas("check demo/tizal.1 --measure rgb --json").out)
                   .contains("vision"));
}

// By the default measure, CIEDE2000, the red first kit against the green second kit clashes to a
// deutan (from a severity of 0.4), to a protan and on a black-and-white screen, not to a tritan or
// to most eyes; with every vision at once each clash says the vision it is seen in.
TEST_F(Cli, CheckMeasuresByCiede2000InEachVisionOrEveryOneAtOnce) {
  ASSERT_EQ(0, paletas("demo demo").exit);
  ASSERT_EQ(0, paletas("set demo/tizal.1 1 shirt1 --hex C82020").exit);
  ASSERT_EQ(0, paletas("set demo/tizal.1 37 shirt1 --hex 409020").exit);
  // The line up to its figure, with the padding of the name columns, so that the distance can be
  // read straight after it.
  const char kRedGreen[] = "clash:    1 Italia 1         and 37 Italia 2        : shirts ";
  const struct {
    const char* vision;
    const char* apart;  // the red against the green, or "" when clear
    const char* said;
  } cases[] = {
      {"", "", "(CIEDE2000 threshold 35)\n"},
      {"--vision normal", "", "(CIEDE2000 threshold 35, normal vision)\n"},
      {"--vision deutan", "3 apart\n", "(CIEDE2000 threshold 35, deutan vision)\n"},
      {"--vision deutan:1.0", "3 apart\n", "(CIEDE2000 threshold 35, deutan vision)\n"},
      {"--vision deutan:0.3", "", "(CIEDE2000 threshold 35, deutan:0.3 vision)\n"},
      {"--vision deutan:0.4", "30 apart\n", "(CIEDE2000 threshold 35, deutan:0.4 vision)\n"},
      {"--vision protan", "21 apart\n", "(CIEDE2000 threshold 35, protan vision)\n"},
      {"--vision tritan", "", "(CIEDE2000 threshold 35, tritan vision)\n"},
      {"--vision greyscale", "9 apart\n", "(CIEDE2000 threshold 35, greyscale vision)\n"},
      {"--vision greyscale --threshold 8.5", "", "(CIEDE2000 threshold 8.5, greyscale vision)\n"},
  };
  // The rows step across the limits: at severity 0.4 the pair is 30 apart, under 35, while at 0.3
  // it is clear. Greyscale shows 9 apart and clashes at 35 but not at 8.5, so fractions of a
  // threshold count. deutan:1.0 is reported as plain deutan.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vision);
    const Outcome run = paletas(std::string("check demo/tizal.1 ") + c.vision);
    EXPECT_EQ(1, run.exit) << "the demo's own: its sky blue against white, yellow over white";
    const std::string summary = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    // A search and not an equality, since the count of problems before it includes the demo's own
    // clashes.
    EXPECT_NE(std::string::npos, summary.find(c.said)) << summary;
    const size_t line = run.out.find(kRedGreen);
    EXPECT_EQ(*c.apart != 0, line != std::string::npos) << run.out;
    // The expectation above does not stop the test, so a missing line must not be used as an
    // offset here. Comparing right after the prefix keeps "3 apart" from matching 13 or 30.
    if (*c.apart && line != std::string::npos) {
      EXPECT_EQ(c.apart, run.out.substr(line + std::strlen(kRedGreen), std::strlen(c.apart)));
    }
  }
  const Outcome all = paletas("check demo/tizal.1 --vision all");
  EXPECT_EQ(1, all.exit);
  for (const char* seen :
       {"3 apart (deutan vision)\n", "21 apart (protan vision)\n", "9 apart (greyscale vision)\n"})
    EXPECT_NE(std::string::npos, all.out.find(kRedGreen + std::string(seen))) << seen;
  EXPECT_NE(std::string::npos, all.out.find(" problems (CIEDE2000 threshold 35, all visions)\n"));
  const auto json = nlohmann::json::parse(paletas("check demo/tizal.1 --vision all --json").out);
  EXPECT_EQ("ciede2000", json["measure"]);
  EXPECT_EQ(35, json["threshold"]);
  EXPECT_EQ("all", json["vision"]);
  std::set<std::string> red_green;
  for (const auto& problem : json["problems"]) {
    // Bit 15 is a property of the stored word and the same for every viewer, so that kind carries
    // no vision; the other kinds must name one.
    EXPECT_EQ(problem["kind"] != "bit15", problem.contains("vision")) << problem;
    if (problem["kind"] == "shirts-of-two-kits" && problem["team"] == 1)
      red_green.insert(problem["vision"].get<std::string>());
  }
  // The exact set also proves that normal and tritan are absent. The extra parentheses keep the
  // macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ((std::set<std::string>{"deutan", "greyscale", "protan"}), red_green);
  EXPECT_EQ("ciede2000",
            nlohmann::json::parse(paletas("check demo/tizal.1 --json").out)["measure"]);
}

// A distance just short of the threshold is said short of it, as the studio says it: by rgb a
// deutan sees España 1's red shirt 47.9 from shorts of 14 21 0, which is no "48 apart" under 48.
TEST_F(Cli, CheckNeverRoundsADistanceUpToTheThreshold) {
  ASSERT_EQ(0, paletas("demo demo").exit);
  ASSERT_EQ(0, paletas("set demo/tizal.1 6 pants1 14 21 0").exit);
  const auto found =
      nlohmann::json::parse(paletas("check demo/tizal.1 --measure rgb --vision deutan --json").out);
  ASSERT_EQ(1u, found["problems"].size());
  const double distance = found["problems"][0]["distance"];
  // Above 47.5, ordinary rounding would print 48, so this guards the test's own premise: with a
  // smaller distance the last check would prove nothing.
  ASSERT_GT(distance, 47.5);
  ASSERT_LT(distance, 48);
  const Outcome run = paletas("check demo/tizal.1 --measure rgb --vision deutan");
  EXPECT_EQ(1, run.exit);
  // The text cuts the fraction off, 47.9 to 47, while the JSON read above keeps it.
  EXPECT_NE(std::string::npos, run.out.find("shirt1 and pants1 are 47 apart\n")) << run.out;
}

}  // namespace
