/*
 * Checks how kit packs, the JSON text that carries teams' colour words, are written, read back and
 * refused. Round trips go from table::write_pack to table::read_pack, or to table::read_whole_pack
 * where bases matter, and compare what comes back. On bad input the reader throws a
 * table::Failure, whose place, reason, code, values and further faults are compared with tables of
 * cases. refusal() wraps one team entry in a pack and keeps the reason alone, while pack_refusal()
 * takes a whole text and hands back the failure itself. The tests share no state, and the "p.json"
 * passed to every read is the name that expected places begin with.
 */
#include "table/pack.h"

#include <gtest/gtest.h>

#include <random>

#include "fault_codes.h"
#include "table/failure.h"
#include "table/selectors.h"

namespace {

using table::SlotWord;

// Fills every byte from a seeded generator, so words with bit 15 set turn up as well as plain
// ones. The standard fixes what std::mt19937 yields for a seed, so a failing run can be repeated
// exactly.
kit::TeamTable random_table(unsigned seed) {
  std::mt19937 random(seed);
  kit::TeamTable table;
  for (auto& b : table) b = uint8_t(random());
  return table;
}

TEST(Pack, WrittenPacksReadBackWordForWordAndNameTheirTeams) {
  const std::vector<SlotWord> words = table::all_words(random_table(1));
  const std::string text = table::write_pack(words);
  const std::vector<SlotWord> back = table::read_pack(text, "p.json");
  // Stops the test on a mismatch, since the loop below indexes both lists by the length of the
  // first.
  ASSERT_EQ(words.size(), back.size());
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].team, back[i].team);
    EXPECT_EQ(words[i].slot, back[i].slot);
    EXPECT_EQ(words[i].word, back[i].word) << "bit 15 travels as blue 32..63";
  }
  EXPECT_NE(std::string::npos, text.find("\"name\": \"Espa\xc3\xb1"
                                         "a 1\""));
  // Writing what was read must give the same bytes, which also covers the order and layout that
  // the word comparison above cannot see.
  EXPECT_EQ(text, table::write_pack(back));
  // With no words there is still a complete document, its format, version and empty team list
  // included.
  EXPECT_EQ("{\n  \"format\": \"paletas-kit-pack\",\n  \"version\": 1,\n  \"teams\": []\n}\n",
            table::write_pack({}));
}

TEST(Pack, KeysInAnyOrderAndOnlyTheSlotsGiven) {
  // "teams" comes before "version" and "slots" before "team", so the reader cannot count on
  // knowing the team when it meets the slots.
  const auto words = table::read_pack(
      R"({"teams": [{"slots": {"socks3": [1, 2, 63], "hair": [0, 0, 0]}, "team": 89}],
          "version": 1})",
      "p.json");
  // Two slots given, two words back: the team's other slots are not filled in. The words keep the
  // order of the text, so socks3 (slot 14) comes before hair (slot 0).
  ASSERT_EQ(2u, words.size());
  EXPECT_EQ(89, words[0].team);
  EXPECT_EQ(14, words[0].slot);
  // A blue of 63 lies in 32..63, so this word has bit 15 set.
  EXPECT_EQ(kit::encode_word({1, 2, 63}), words[0].word);
  EXPECT_EQ(0, words[1].slot);
}

TEST(Pack, EachFaultIsPlacedAtItsLineAndColumn) {
  const struct {
    const char* text;
    // Lines and columns count from 1. A wrong value is placed where the value starts, as the [ of
    // [1, 2] at 3:21, but an unknown slot or field at its key, as "x" at 1:48. A missing "team" is
    // placed at the entry's opening brace, and a text that ends early one past its last character:
    // 25 characters give column 26.
    const char* place;
    const char* reason;
  } cases[] = {
      {"{\"version\": 1, \"teams\": [1]}", "p.json:1:26",
       "each entry of \"teams\" must be an object"},
      {"{\"version\": 1,\n \"teams\": [{\"team\": 3,\n  \"slots\": {\"hair\": [1, 2]}}]}",
       "p.json:3:21", "team 3, slot \"hair\": a colour is [red, green, blue]"},
      {"{\"version\": 1, \"teams\": [{\"slots\": {\"x\": [1, 2, 3]}}]}", "p.json:1:26",
       "a team entry has no \"team\" number"},
      {"{\"version\": 1, \"teams\": [{\"team\": 2, \"slots\": {\"x\": [1, 2, 3]}}]}", "p.json:1:48",
       "team 2, slot \"x\": unknown slot"},
      {"{\"version\": 1, \"extra\": 0}", "p.json:1:16", "unknown field \"extra\""},
      {"[]", "p.json:1:1", "a kit pack is a JSON object"},
      // A byte order mark before the pack: the first value is placed at the very start.
      {"\xEF\xBB\xBF\n []", "p.json:1:1", "a kit pack is a JSON object"},
      {"{\"teams\": []}", "p.json:1:1", "the pack has no \"version\""},
      {"{\"version\": 1, \"teams\": [}", "p.json:1:26", "malformed JSON: unexpected '}'"},
      {"{\"version\": 1, \"teams\": [", "p.json:1:26", "malformed JSON: the text ends"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      table::read_pack(c.text, "p.json");
      // Without this, a pack that was wrongly accepted would throw nothing and the case would pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const table::Failure& failure) {
      EXPECT_EQ(c.place, failure.place());
      // Matches the start of the reason, so a case may leave out the wording that follows, such as
      // the list of known slots.
      EXPECT_EQ(0u, failure.reason().find(c.reason)) << failure.reason();
    }
  }
}

// The reason a pack of one team entry is refused for, or "" when it is read.
std::string refusal(const std::string& entry) {
  // A pack with several faults yields the reason of the first one here, without its place, so
  // callers need not count columns.
  try {
    table::read_pack("{\"version\": 1, \"teams\": [" + entry + "]}", "p.json");
    return "";
  } catch (const table::Failure& failure) {
    return failure.reason();
  }
}

TEST(Pack, NamesMatchAsTypedOnesDoAndLookAlikesAreSpelledOut) {
  // Team 6 is "España 1", its ñ U+00F1: named in any case, its accent encoded either way or left
  // out, its spaces of any kind, when no other team has that name.
  for (const char* name :
       {"Espa\u00f1a 1", "ESPA\u00d1A 1", "espan\u0303a 1", "ESPAN\u0303A 1", "Espana 1", "espana1",
        "Espa\u00f1a\u00a01", "Espa\u00f1a  1", "Espan\u0303\u0303a 1", "ESPANA 1"})
    EXPECT_EQ("", refusal(std::string("{\"team\": 6, \"name\": \"") + name + "\"}")) << name;
  // The dots of the team's name may be left out too, as well as its capitals.
  EXPECT_EQ("", refusal("{\"team\": 24, \"name\": \"usa 1\"}")) << "U.S.A 1";
  const struct {
    const char* name;
    // The team's number does not settle a doubtful name: "Espana" fits two teams and is refused
    // even though the entry says team 6. "Espana 2" is refused because it names another team.
    const char* reason;
  } cases[] = {
      // A Cyrillic a, drawn as the Latin one.
      {"Esp\u0430\u00f1a 1",
       "team 6 is \"Espa\u00f1a 1\", not \"Esp\u0430\u00f1a 1\" (a vs U+0430: U+0430 is a Cyrillic "
       "letter)"},
      {"Holanda 1", "team 6 is \"Espa\u00f1a 1\", not \"Holanda 1\""},
      {"Espana",
       "team 6: \"Espana\" may be any of 2 teams: \"Espa\u00f1a 1\" or \"Espa\u00f1a 2\""},
      {"Espana 2", "team 6 is \"Espa\u00f1a 1\", not \"Espana 2\""},
  };
  for (const auto& c : cases) {
    const std::string reason = refusal(std::string("{\"team\": 6, \"name\": \"") + c.name + "\"}");
    // An entry that was accepted gives an empty reason, in which find returns npos, so it fails
    // here as well.
    EXPECT_EQ(0u, reason.find(c.reason)) << reason;
  }
  // An accepted entry would pass this check too; that "Holanda 1" is refused is settled by the
  // table above.
  EXPECT_EQ(std::string::npos, refusal("{\"team\": 6, \"name\": \"Holanda 1\"}").find("U+"))
      << "names that do not look alike are not spelled out";
}

TEST(Pack, WhatAFaultQuotesIsCutShort) {
  // Both are far longer than the limit: 59 characters are kept and an ellipsis makes the sixtieth.
  // The digits also exceed any built-in integer type, yet must be quoted as typed.
  const std::string digits(200, '9'), word(200, 'x');
  const struct {
    std::string entry;
    // Includes what follows the ellipsis, a closing quote or " (", so that a quote running on past
    // the cut would not match.
    std::string quoted;
  } cases[] = {
      {"{\"team\": " + digits + "}", "unknown team " + digits.substr(0, 59) + "\u2026 ("},
      {"{\"team\": 1, \"" + word + "\": 1}", "unknown field \"" + word.substr(0, 59) + "\u2026\""},
      {"{\"team\": 1, \"slots\": {\"" + word + "\": [1, 2, 3]}}",
       "slot \"" + word.substr(0, 59) + "\u2026\": unknown slot"},
      {"{\"team\": 1, \"name\": \"" + word + "\"}", "not \"" + word.substr(0, 59) + "\u2026\""},
      {"{\"team\": 1, \"slots\": {\"hair\": [\"" + word + "\", 2, 3]}}",
       "red \"" + word.substr(0, 59) + "\u2026\" is not a number"},
  };
  for (const auto& c : cases)
    EXPECT_NE(std::string::npos, refusal(c.entry).find(c.quoted)) << refusal(c.entry);
}

// A team's "base" says what its slots held when the pack was made: written after "slots", read
// back beside the words, and checked as they are.
TEST(Pack, ABaseIsWrittenReadBackAndCheckedAsTheSlotsAre) {
  // Slots 6, 9 and 0 are shirt1, pants1 and hair. Both teams and two slots of team 6 are here so
  // that the single base below has to end up with the right team and slot.
  const std::vector<SlotWord> words = {{6, 6, kit::encode_word({31, 0, 0})},
                                       {6, 9, kit::encode_word({1, 2, 3})},
                                       {7, 0, kit::encode_word({4, 5, 6})}};
  // A base may cover part of a team's slots: pants1 and team 7 get none. Blue 40 is 32 + 8, which
  // sets bit 15.
  const std::vector<SlotWord> bases = {{6, 6, kit::encode_word({2, 3, 40})}};
  const std::string text = table::write_pack(words, bases);
  EXPECT_NE(std::string::npos,
            text.find("\"slots\": {\n        \"shirt1\": [31, 0, 0],\n        \"pants1\": [1, 2, "
                      "3]\n      },\n      \"base\": {\n        \"shirt1\": [2, 3, 40]\n      }\n"))
      << text;
  // Keeps words and bases as separate lists, both of which write_pack needs to give the same text
  // again.
  const table::Pack back = table::read_whole_pack(text, "p.json");
  ASSERT_EQ(3u, back.words.size());
  ASSERT_EQ(1u, back.bases.size());
  EXPECT_EQ(6, back.bases[0].team);
  EXPECT_EQ(6, back.bases[0].slot);
  EXPECT_EQ(bases[0].word, back.bases[0].word) << "bit 15 travels in a base too";
  EXPECT_EQ(text, table::write_pack(back.words, back.bases));
  EXPECT_EQ(3u, table::read_pack(text, "p.json").size()) << "an import takes the slots alone";

  // refusal() goes through read_pack, so these cases also show that a base is checked when the
  // caller gets the slots alone. In the third, "base" stands before "slots".
  const struct {
    std::string entry;
    const char* reason;
  } faults[] = {
      {R"({"team": 6, "slots": {"hair": [1, 2, 3]}, "base": {"hair": [40, 0, 0]}})",
       "team 6, base of \"hair\": red 40 is out of 0..31"},
      {R"({"team": 6, "slots": {"hair": [1, 2, 3]}, "base": {"skin1": [1, 0, 0]}})",
       "team 6, base of \"skin1\": the entry does not set that slot"},
      {R"({"team": 6, "base": {"hair": [1, 0, 0]}, "slots": {}})",
       "team 6, base of \"hair\": the entry does not set that slot"},
      {R"({"team": 6, "slots": {"hair": [1, 2, 3]}, "base": [1]})",
       "team 6: \"base\" must be an object"},
      {R"({"team": 6, "slots": {"hair": [1, 2, 3]}, "base": {"hair": [1, 2]}})",
       "team 6, base of \"hair\": a colour is [red, green, blue]"},
      {R"({"team": 6, "slots": {"hair": [1, 2, 3]}, "base": {}, "base": {}})",
       "\"base\" given twice"},
      {R"({"team": 6, "slots": {"hair": [1, 2, 3]}, "base": {"hair": [1, 2, 3], "hair": [1, 2, 3]}})",
       "\"hair\" given twice"},
  };
  for (const auto& f : faults)
    EXPECT_NE(std::string::npos, refusal(f.entry).find(f.reason)) << refusal(f.entry);
}

// What a page words a fault with: each kind of fault, its code and values.
TEST(Pack, EachKindOfFaultCarriesItsCodeAndTheValuesItSpeaksOf) {
  using faults::Code;
  using Json = fault_codes::Json;
  // The start of a pack up to its open team list. Cases close it themselves, and the one that
  // leaves it as it is tests a text that ends early.
  const std::string entry = "{\"version\": 1, \"teams\": [";
  const struct {
    // A std::string, since one text holds a NUL byte: its length, 15, is passed because a
    // constructor given the literal alone would stop at the NUL.
    std::string text;
    Code code;
    // Byte offsets count from 0, unlike lines and columns: the NUL follows the 13 characters of
    // {"version": 1 and so is byte 13. List positions do too, so "teams[1]" is the second entry.
    Json values;
  } cases[] = {
      {std::string(table::kPackMaxBytes + 1, ' '),
       Code::kTooLong,
       {{"file", "p.json"}, {"bytes", table::kPackMaxBytes + 1}, {"max", table::kPackMaxBytes}}},
      {std::string("{\"version\": 1\0}", 15), Code::kNulByte, {{"byte", 13}}},
      {"{\"version\": \xff}", Code::kNotUtf8, {{"byte", 12}}},
      {"{\"version\": 1e999}", Code::kNumberTooLarge, {{"found", "1e999"}}},
      {entry + "}", Code::kMalformedJson, {{"found", "'}'"}}},
      {entry + "1 \"x\"]}", Code::kMalformedJson, {{"found", "\"x\""}}},
      {entry, Code::kJsonEndsEarly, Json::object()},
      {std::string(40, '['), Code::kTooDeep, {{"max", table::kPackMaxDepth}}},
      {"{\"version\": 1, \"version\": 1}", Code::kGivenTwice, {{"field", "version"}}},
      {entry + "{\"team\": 2, \"slots\": {\"hair\": [1, 2, 3], \"hair\": [1, 2, 3]}}]}",
       Code::kGivenTwice,
       {{"team", 2}, {"field", "hair"}}},
      {"{\"teams\": []}", Code::kMissingField, {{"field", "version"}}},
      {entry + "{\"slots\": {}}]}", Code::kMissingField, {{"field", "team"}}},
      {entry + "{\"team\": 2, \"colour\": 1}]}",
       Code::kUnknownField,
       {{"team", 2}, {"field", "colour"}}},
      {entry + "{\"team\": 1}, 7]}",
       Code::kWrongType,
       {{"field", "teams[1]"}, {"expected", "object"}, {"value", 7}}},
      {entry + "{\"team\": 3, \"slots\": {\"socks1\": [1, 2]}}]}",
       Code::kWrongType,
       {{"team", 3}, {"slot", "socks1"}, {"field", "socks1"}, {"expected", "colour"}}},
      {entry + "{\"team\": 3, \"slots\": {\"hair\": [1, 2.5, 3]}}]}",
       Code::kWrongType,
       {{"team", 3},
        {"slot", "hair"},
        {"channel", "green"},
        {"expected", "whole_number"},
        {"value", "2.5"}}},
      {"[]", Code::kPackNotObject, Json::object()},
      {"{\"version\": 1, \"format\": \"other\"}",
       Code::kWrongFormat,
       {{"format", "paletas-kit-pack"}}},
      {"{\"version\": \"2\"}", Code::kVersionUnsupported, {{"version", "\"2\""}, {"supported", 1}}},
      {entry + "{\"team\": 90}]}", Code::kUnknownTeam, {{"value", 90}, {"min", 1}, {"max", 89}}},
      {entry + "{\"team\": 4}, {\"team\": 4}]}", Code::kTeamTwice, {{"team", 4}}},
      {entry + "{\"team\": 2, \"slots\": {\"shirt4\": [1, 2, 3]}}]}",
       Code::kUnknownSlot,
       {{"team", 2},
        {"slot", "shirt4"},
        {"nearest", {"shirt1", "shirt2", "shirt3"}},
        {"known", table::slot_name_list()}}},
      // The page's word for the pants.
      {entry + "{\"team\": 2, \"slots\": {\"Shorts1\": [1, 2, 3]}}]}",
       Code::kUnknownSlot,
       {{"slot", "Shorts1"}, {"nearest", {"pants1"}}}},
      {entry + "{\"team\": 6, \"name\": \"Esp\u0430\u00f1a 1\"}]}",
       Code::kNameMismatch,
       {{"team", 6},
        {"name", "Espa\u00f1a 1"},
        {"given", "\"Esp\u0430\u00f1a 1\""},
        {"difference", {"a", "U+0430"}}}},
      {entry + "{\"team\": 29, \"name\": \"brasil\"}]}",
       Code::kAmbiguousName,
       {{"team", 29}, {"name", "brasil"}, {"candidates", {"Brasil 1", "Brasil 2"}}}},
      {entry + "{\"team\": 6, \"slots\": {\"shirt1\": [40, 0, 0]}}]}",
       Code::kOutOfRange,
       {{"team", 6},
        {"slot", "shirt1"},
        {"channel", "red"},
        {"value", 40},
        {"min", 0},
        {"max", 31}}},
  };
  for (const auto& c : cases) {
    // The first text is longer than kPackMaxBytes, so the trace shows just its beginning.
    SCOPED_TRACE(c.text.substr(0, 80));
    try {
      table::read_pack(c.text, "p.json");
      ADD_FAILURE() << "accepted";
    } catch (const table::Failure& failure) {
      EXPECT_TRUE(fault_codes::is_fault(failure, c.code, c.values));
    }
  }
}

}  // namespace

namespace {

// The failure a pack is refused with.
table::Failure pack_refusal(const std::string& text) {
  // Unlike refusal(), returns the failure itself, so that callers can look at its code, values and
  // further faults.
  try {
    table::read_pack(text, "p.json");
  } catch (const table::Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "accepted: " << text;
  return table::Failure("accepted");
}

// Every fault of a refusal as the tool prints them, one a line.
std::string all_faults(const table::Failure& failure) {
  // The failure is its own first fault and others() holds those after it. Every line ends in a
  // newline, which the search for the last line in the cap test relies on.
  std::string lines = std::string(failure.what()) + "\n";
  for (const table::Failure& other : failure.others()) lines += std::string(other.what()) + "\n";
  if (failure.untold()) lines += table::untold_faults(failure.untold()) + "\n";
  return lines;
}

TEST(Pack, AColourMayBeGivenAsThePageShowsItAndIsWrittenInLevels) {
  const struct {
    // Six digits are read with or without the #, three need it: "FD2" is among the refused below.
    // Each of three digits is doubled, so #FD2 stands for FFDD22.
    const char* colour;
    const char* hex;  // what it stands for, as --hex rounds it
  } cases[] = {
      {"#F0D020", "F0D020"}, {"#f0d020", "F0D020"}, {"F0D020", "F0D020"},
      {"#FD2", "FFDD22"},    {"#0a0", "00AA00"},    {"#070707", "070707"},
  };
  for (const auto& c : cases) {
    const std::vector<SlotWord> words = table::read_pack(
        std::string(R"({"version": 1, "teams": [{"team": 5, "slots": {"shirt1": ")") + c.colour +
            R"("}}]})",
        "p.json");
    ASSERT_EQ(1u, words.size()) << c.colour;
    EXPECT_EQ(kit::encode_word(*kit::parse_hex(c.hex)), words[0].word) << c.colour;
    EXPECT_EQ(0, words[0].word & 0x8000) << "no bit 15 in a colour as shown";
    const std::string written = table::write_pack(words);
    const kit::Components levels = kit::decode_word(words[0].word);
    // The ", " after the number keeps a red of 3 from matching a written 30.
    EXPECT_NE(std::string::npos, written.find("\"shirt1\": [" + std::to_string(levels.red) + ", "))
        << written;
  }
  const struct {
    const char* colour;
    const char* reason;
  } wrong[] = {
      {"#F0D02",
       "team 5, slot \"shirt1\": \"#F0D02\" is not a colour: give [red, green, blue], "
       "\"#RRGGBB\" or \"#RGB\""},
      {"red", "\"red\" is not a colour"},
      {"#GGG", "\"#GGG\" is not a colour"},
      {"FD2", "\"FD2\" is not a colour"},
  };
  for (const auto& w : wrong) {
    const table::Failure f =
        pack_refusal(std::string(R"({"version": 1, "teams": [{"team": 5, "slots": {"shirt1": ")") +
                     w.colour + R"("}}]})");
    EXPECT_NE(std::string::npos, f.reason().find(w.reason)) << f.reason();
    // A string that is no colour has the same code as a list of the wrong length, with "colour" as
    // what was expected.
    EXPECT_TRUE(fault_codes::is_fault(f, faults::Code::kWrongType,
                                      {{"team", 5}, {"slot", "shirt1"}, {"expected", "colour"}}));
  }
}

TEST(Pack, EveryFaultIsToldAtOnceInTheOrderOfItsPlace) {
  // One fault must not hide the next: the slots of unknown team 90 are still checked, and so are
  // those of team 3 after its wrong name.
  const table::Failure f = pack_refusal(
      "{\"version\": 1, \"extra\": 1,\n"
      " \"teams\": [{\"team\": 90, \"slots\": {\"hair\": [40, 0, 0]}},\n"
      "   {\"team\": 3, \"name\": \"Holanda 1\", \"slots\": {\"shirt4\": [1, 2, 3], \"pants1\": "
      "\"#XYZ\", \"hair\": [1, 2, 99]}},\n"
      "   {\"team\": 3}, 7]}");
  // Nine faults, within the cap of ten, so no line counting the rest follows. A channel out of
  // range is placed at its own number, and a repeated team at its second appearance.
  EXPECT_EQ(
      "p.json:1:16: unknown field \"extra\"\n"
      "p.json:2:21: unknown team 90 (teams are 1..89)\n"
      "p.json:2:44: team 90, slot \"hair\": red 40 is out of 0..31\n"
      "p.json:3:24: team 3 is \"Francia 1\", not \"Holanda 1\"\n"
      "p.json:3:47: team 3, slot \"shirt4\": unknown slot; did you mean shirt1, shirt2 or shirt3? "
      "(slots are hair, footwear, skin1, skin2, skin3, skin4, shirt1, shirt2, shirt3, pants1, "
      "pants2, pants3, socks1, socks2, socks3)\n"
      "p.json:3:78: team 3, slot \"pants1\": \"#XYZ\" is not a colour: give [red, green, blue], "
      "\"#RRGGBB\" or \"#RGB\"\n"
      "p.json:3:101: team 3, slot \"hair\": blue 99 is out of 0..63\n"
      "p.json:4:13: team 3 appears twice\n"
      "p.json:4:17: each entry of \"teams\" must be an object\n",
      all_faults(f));
  EXPECT_EQ(faults::Code::kUnknownField, f.code()) << "the first fault is the failure's own";
  // others() begins with the second fault, so index 1 is the third line above, red 40.
  EXPECT_TRUE(fault_codes::is_fault(f.others()[1], faults::Code::kOutOfRange,
                                    {{"channel", "red"}, {"value", 40}}))
      << "a team none of the 89 is named in the words alone";
}

TEST(Pack, ManyFaultsAreToldUpToTheCapAndCountedBeyondIt) {
  const struct {
    size_t faults;
    // Each "{}, " takes four columns and the first entry stands at column 26, so the tenth is at
    // 26 + 9 * 4 = 62. An eleventh fault is counted instead of told.
    const char* last_line;
  } cases[] = {
      {10, "p.json:1:62: a team entry has no \"team\" number\n"},
      {11, "and 1 more fault\n"},
      {25, "and 15 more faults\n"},
      {2000, "and 1990 more faults\n"},
  };
  for (const auto& c : cases) {
    // Entries without a team's number: a fault each.
    std::string teams;
    for (size_t i = 0; i < c.faults; ++i) teams += i ? ", {}" : "{}";
    const table::Failure f = pack_refusal("{\"version\": 1, \"teams\": [" + teams + "]}");
    const std::string lines = all_faults(f);
    // One less than the faults told, because the first is the failure itself: 10 faults give 9
    // others, and so do 2000.
    EXPECT_EQ(std::min<size_t>(c.faults, table::kPackMostFaults) - 1, f.others().size());
    // Starts before the final newline and so finds the one ahead of the last line. Were there a
    // single line, npos + 1 would wrap to 0 and the whole text would be taken.
    const size_t last = lines.rfind('\n', lines.size() - 2);
    EXPECT_EQ(0u, lines.substr(last + 1).find(c.last_line)) << lines;
  }
}

TEST(Pack, ALookAlikeCharacterIsNamedByItsCodePoint) {
  const struct {
    // Some literals are broken after an escape because the digit that follows would be read as
    // part of it: \xA0 and then 1 would become \xA01. In the last text the pack is already
    // complete, and the invisible character after it is still refused.
    std::string text;
    const char* reason;
    const char* found;
  } cases[] = {
      {"{\xE2\x80\x9Cversion\xE2\x80\x9D: 1}", "malformed JSON: unexpected a curly quote, U+201C",
       "U+201C"},
      {"{\"version\":\xC2\xA0"
       "1}",
       "malformed JSON: unexpected a no-break space, U+00A0", "U+00A0"},
      {"{\"version\": 1, \"teams\": [{\"team\": \xE2\x80\x99"
       "3\xE2\x80\x99}]}",
       "malformed JSON: unexpected a curly apostrophe, U+2019", "U+2019"},
      {"{\"version\": 1, \"teams\": [{\"team\": 3, \"slots\": {\"hair\": [\xE2\x88\x92"
       "1, 0, 0]}}]}",
       "malformed JSON: unexpected a dash, U+2212", "U+2212"},
      {"{\"version\": 1}\xE2\x80\x8B", "malformed JSON: unexpected an invisible character, U+200B",
       "U+200B"},
  };
  for (const auto& c : cases) {
    const table::Failure f = pack_refusal(c.text);
    // The whole reason is compared here, not just its start, so nothing may follow the code point.
    EXPECT_EQ(c.reason, f.reason()) << c.text;
    EXPECT_TRUE(fault_codes::is_fault(f, faults::Code::kMalformedJson, {{"found", c.found}}));
  }
}

}  // namespace
