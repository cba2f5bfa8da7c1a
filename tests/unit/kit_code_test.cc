/*
 * Checks the text code that carries whole teams' slot words: what table::write_code makes of a
 * table and a list of teams must come out of table::read_code as the same words in the same order,
 * even from the middle of a forum post. The codes come from seeded random tables, with words_of
 * giving the expected words and same_words comparing them. Damaged text goes through refusal,
 * which hands back the table::Failure so that its code, values and place can be checked. The fixed
 * offsets rest on the layout: PALETAS1 at 0..7, a hyphen at 8, the first part at 9..60, a hyphen
 * at 61, the second part at 62..113.
 */
#include "table/kit_code.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fault_codes.h"
#include "formats/base32.h"
#include "table/failure.h"

namespace {

using fault_codes::is_fault;
using faults::Code;
using table::SlotWord;

// Every byte random: about half the words have bit 15 set.
kit::TeamTable random_table(unsigned seed) {
  // The standard fixes mt19937's sequence, so a seed gives the same table on every platform; each
  // byte is the low 8 bits of one draw.
  std::mt19937 random(seed);
  kit::TeamTable table;
  for (auto& b : table) b = uint8_t(random());
  return table;
}

// Distinct teams in a mixed order, since a team named twice is refused. The standard leaves
// std::shuffle's use of the generator open, so no test may count on which teams come out. A count
// above kTeamCount would pad the list with team 0.
std::vector<int> random_teams(unsigned seed, size_t count) {
  std::vector<int> teams;
  for (int team = 1; team <= kit::kTeamCount; ++team) teams.push_back(team);
  std::shuffle(teams.begin(), teams.end(), std::mt19937(seed));
  teams.resize(count);
  return teams;
}

std::vector<SlotWord> words_of(const kit::TeamTable& table, const std::vector<int>& teams) {
  std::vector<SlotWord> words;
  // Teams go in the caller's order and slots upward, because same_words compares by position: a
  // reader that sorted the teams would fail.
  for (int team : teams)
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      words.push_back({team, slot, kit::slot_word(table, team, slot)});
  return words;
}

testing::AssertionResult same_words(const std::vector<SlotWord>& expected,
                                    const std::vector<SlotWord>& actual) {
  // Compared first, so that the loop below can index both lists by one count.
  if (expected.size() != actual.size())
    return testing::AssertionFailure() << actual.size() << " words, not " << expected.size();
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i].team != actual[i].team || expected[i].slot != actual[i].slot ||
        expected[i].word != actual[i].word)
      return testing::AssertionFailure()
             << "word " << i << ": team " << actual[i].team << " slot " << actual[i].slot
             << " word " << actual[i].word << ", not " << expected[i].team << " "
             << expected[i].slot << " " << expected[i].word;
  return testing::AssertionSuccess();
}

// The failure reading `text` gives; a code read as none is a failure of the test.
table::Failure refusal(const std::string& text) {
  try {
    table::read_code(text, "post");
  } catch (const table::Failure& f) {
    return f;
  }
  // Not fatal, so a loop over many damaged texts goes on and reports each one that was read.
  ADD_FAILURE() << "read without a fault: " << text;
  return table::Failure("read without a fault");
}

TEST(KitCode, CodesOfOneTenAndAllTeamsReadBackWordForWordBit15Included) {
  for (size_t count : {1u, 10u, 89u}) {
    const kit::TeamTable table = random_table(unsigned(count));
    const std::vector<int> teams = random_teams(unsigned(count), count);
    const std::string code = table::write_code(table, teams);
    const std::vector<SlotWord> words = words_of(table, teams);
    size_t with_bit15 = 0;
    for (const SlotWord& w : words) with_bit15 += (w.word & 0x8000) != 0;
    // Without such a word the round trip would pass even if the code dropped bit 15.
    ASSERT_GT(with_bit15, 0u) << "the fixture sets bit 15 somewhere";
    EXPECT_TRUE(same_words(words, table::read_code(code, "code"))) << count << " teams";
    // One team gives 61 characters, ten give 538 and 89 give 4725.
    EXPECT_EQ(8 + 53 * count, code.size()) << "PALETAS1, then a hyphen and 52 digits a team";
  }
}

TEST(KitCode, OneTeamFitsAChatLineInAnAlphabetForumsLeaveAlone) {
  const std::string code = table::write_code(random_table(7), {6});
  EXPECT_LE(code.size(), 80u);
  EXPECT_EQ(0u, code.find("PALETAS1-"));
  // The digits begin at 9; the prefix itself has an L, which would fail the check below.
  for (char c : code.substr(9)) {
    EXPECT_NE(nullptr, std::strchr(formats::kBase32Digits, c)) << c;
    EXPECT_EQ(nullptr, std::strchr("ILOU", c)) << "no letter read as another";
  }
}

TEST(KitCode, ReadInAnyCaseAndWithCrockfordsLookAlikes) {
  const kit::TeamTable table = random_table(3);
  const std::string code = table::write_code(table, {1, 89});
  std::string lower = code, aliased = code;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (size_t i = 9; i < aliased.size(); ++i) {
    if (aliased[i] == '0') aliased[i] = 'o';
    if (aliased[i] == '1') aliased[i] = (i % 2) ? 'I' : 'l';
  }
  EXPECT_TRUE(same_words(words_of(table, {1, 89}), table::read_code(lower, "code")));
  EXPECT_TRUE(same_words(words_of(table, {1, 89}), table::read_code(aliased, "code")));
}

TEST(KitCode, FoundAnywhereInAForumPostWrappedAndQuoted) {
  const kit::TeamTable table = random_table(11);
  const std::vector<int> teams = {6, 42, 3};
  const std::string code = table::write_code(table, teams);
  // Wrapped at 40 characters, lines ending in CR LF and indented, as mail and forums wrap.
  std::string wrapped;
  // Three teams make 167 characters, so the breaks fall inside the parts and not only at their
  // hyphens.
  for (size_t at = 0; at < code.size(); at += 40) wrapped += code.substr(at, 40) + " \r\n    ";
  // The prose around the codes names paletas too, once before "1-36", and must not be taken for
  // the start of a code.
  const std::string posts[] = {
      "Here is my Spain, use paletas 1-36 if you like.\n\n" + code + "\n\nThanks!",
      "Spain for the world cup: \xE2\x80\x9C" + code + "\xE2\x80\x9D (bit 15 kept)",
      "Wrapped by the forum:\n" + wrapped + "\nCheers, paletas studio user",
      // A zero-width space and a soft hyphen that a forum put in for line breaking.
      "code: " + code.substr(0, 30) + "\xE2\x80\x8B" + code.substr(30, 40) + "\xC2\xAD" +
          code.substr(70) + ".",
      // A hyphen made typographic.
      "> " + code.substr(0, 8) + "\xE2\x80\x90" + code.substr(9) + "\n> quoted",
  };
  for (const std::string& post : posts)
    EXPECT_TRUE(same_words(words_of(table, teams), table::read_code(post, "post"))) << post;
}

TEST(KitCode, EveryCharacterChangedOrLostIsRefused) {
  const std::string code = table::write_code(random_table(5), {12, 1, 77});
  // The look-alikes I, L and O are left out, as they read as 1 and 0 and might change nothing; U
  // stands for no digit.
  const std::string others = std::string(formats::kBase32Digits) + "-U";
  for (size_t at = 0; at < code.size(); ++at) {
    for (char c : others) {
      if (c == code[at]) continue;
      std::string changed = code;
      changed[at] = c;
      refusal(changed);
    }
    std::string lost = code;
    lost.erase(at, 1);
    refusal(lost);
    refusal(lost + "\nThanks");  // the next word's letter taken in the lost one's place
  }
}

TEST(KitCode, EachRefusalSaysWhereAndWhy) {
  const kit::TeamTable table = random_table(9);
  const std::string one = table::write_code(table, {4});
  const std::string two = table::write_code(table, {4, 5});
  std::string changed = two;
  // Picks a digit that differs from the one there, so the part is damaged whatever the table
  // holds.
  changed[70] = changed[70] == 'A' ? 'B' : 'A';  // in the second part, 62..113
  // Places are name:line:column, counted from 1, so the second part, at offset 62, is column 63.
  // Cut at 100 characters it has 100 - 62 = 38 of its 52 digits. A part that fails its check is
  // placed at its start, but a U at its own column, 31. The second of two codes starts at 61 + 5 =
  // 66, column 67.
  const struct {
    std::string text;
    Code code;
    const char* place;
    nlohmann::json values;
  } cases[] = {
      {"nothing of the kind", Code::kNoCode, "post", {}},
      {"PALETAS2-" + one.substr(9),
       Code::kCodeVersion,
       "post:1:1",
       {{"version", 2}, {"supported", 1}}},
      {"x\n" + changed, Code::kCodeDamaged, "post:2:63", {{"code_part", 2}}},
      {two.substr(0, 100),
       Code::kCodeCutShort,
       "post:1:63",
       {{"code_part", 2}, {"found", 38}, {"expected", 52}}},
      // The first part of a code of two, alone: its last part lost whole.
      {two.substr(0, 61), Code::kCodeCutShort, "post:1:62", {{"code_part", 2}, {"found", 0}}},
      {one.substr(0, 30) + "U" + one.substr(31),
       Code::kCodeDamaged,
       "post:1:31",
       {{"code_part", 1}}},
      {one + "7", Code::kCodeDamaged, "post:1:62", {}},
      {one + " and " + one, Code::kCodesMany, "post:1:67", {}},
      {table::write_code(table, {4, 4}), Code::kTeamTwice, "post:1:63", {{"team", 4}}},
  };
  for (const auto& c : cases) {
    const table::Failure f = refusal(c.text);
    EXPECT_TRUE(is_fault(f, c.code, c.values)) << c.text;
    EXPECT_EQ(c.place, f.place()) << f.what();
  }
  // The part's last digit is at offset 113, hence 2:114 as its end.
  EXPECT_EQ(
      "post:2:63: the code's 2nd part, from here to 2:114, does not check: one of its "
      "characters was changed, lost or added",
      std::string(refusal("x\n" + changed).what()));
}

TEST(KitCode, AWordOrAPackIsNoCode) {
  // Near misses: the prefix with no hyphen after it, version 0, the prefix inside a longer word.
  // PALETAS2- with digits, by contrast, is found and refused for its version.
  const char* texts[] = {"PALETAS",           "paletas studio tizal.1",
                         "PALETAS1 and then", "PALETAS0-ABC",
                         "xPALETAS1-",        "{\"version\": 1}"};
  for (const char* text : texts) EXPECT_EQ(std::string::npos, table::find_code(text)) << text;
}

TEST(KitCode, APackOrACodeIsToldByItsFirstCharacter) {
  const kit::TeamTable table = random_table(2);
  const std::string code = table::write_code(table, {9});
  EXPECT_TRUE(same_words(words_of(table, {9}), table::read_pack_or_code("Mine: " + code, "in")));
  // A byte order mark and a space stand before the brace and must not hide it. The three numbers
  // of hair make one word.
  const std::vector<SlotWord> pack = table::read_pack_or_code(
      "\xEF\xBB\xBF {\"version\": 1, \"teams\": [{\"team\": 2, \"slots\": {\"hair\": [1, 2, 3]}}]}",
      "in");
  ASSERT_EQ(1u, pack.size());
  EXPECT_EQ(2, pack[0].team);
  // Neither: refused as a pack is.
  try {
    // The fault is the JSON one and not kNoCode.
    table::read_pack_or_code("hello", "in");
    ADD_FAILURE() << "read";
  } catch (const table::Failure& f) {
    EXPECT_EQ(Code::kMalformedJson, f.code()) << f.what();
  }
}

}  // namespace
