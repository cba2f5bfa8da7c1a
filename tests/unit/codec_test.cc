/*
 * Checks that a team's 16-bit colour words survive the trip between the table's bytes, the editing
 * buffer and the preview palette, and that the slot and name tables hold what the editor relies
 * on. cargamemoria takes a team's words from the table into the buffer and palette, and
 * guardamemoria encodes the buffer back into the table. The tests share no state: each round trip
 * builds its own table, buffer and palette.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "editor/main_window.h"
#include "ids.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"

namespace {

using kit::ComponentBuffer;
using kit::Palette;
using kit::TeamTable;

struct DecodeCase {
  uint8_t low, high;
  int blue, green, red;
  int entry_red, entry_green, entry_blue;
};

// Blue takes bit 15 as its sixth bit, so FF FF decodes to blue 63, and its preview is 63 x 8 =
// 504, kept to 8 bits as 248. Blue 32 comes out as 0 in the same way.
TEST(Codec, DecodesWordsIntoBufferAndPreviewEntry) {
  const DecodeCase cases[] = {
      {0x00, 0x00, 0, 0, 0, 0, 0, 0},    {0x1F, 0x00, 0, 0, 31, 248, 0, 0},
      {0xE0, 0x03, 0, 31, 0, 0, 248, 0}, {0x00, 0x7C, 31, 0, 0, 0, 0, 248},
      {0x00, 0x80, 32, 0, 0, 0, 0, 0},   {0xFF, 0xFF, 63, 31, 31, 248, 248, 248},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bytes " << int(c.low) << ", " << int(c.high));
    TeamTable table{};
    table[2 * 6] = c.low;  // slot 6, shirt first colour, entry 13
    table[2 * 6 + 1] = c.high;
    ComponentBuffer buffer{};
    Palette palette{};
    // A marker: decoding must set the three colours of the entry and leave its fourth byte alone.
    palette[13].fourth = 77;
    kit::cargamemoria(table, 1, buffer, palette);
    EXPECT_EQ(c.blue, buffer[18]);
    EXPECT_EQ(c.green, buffer[19]);
    EXPECT_EQ(c.red, buffer[20]);
    EXPECT_EQ(c.entry_red, palette[13].red);
    EXPECT_EQ(c.entry_green, palette[13].green);
    EXPECT_EQ(c.entry_blue, palette[13].blue);
    EXPECT_EQ(77, palette[13].fourth);
    // Zeroed, so bytes 12 and 13 can only come from the buffer.
    TeamTable back{};
    kit::guardamemoria(buffer, 1, back);
    EXPECT_EQ(c.low, back[12]);
    EXPECT_EQ(c.high, back[13]);
  }
}

TEST(Codec, EncodesBlueAboveThirtyOneIntoBitFifteen) {
  EXPECT_EQ(0x7C00, kit::encode_word({0, 0, 31}));
  EXPECT_EQ(0x8400, kit::encode_word({0, 0, 33}));
}

// A colour given as one word: the preview's #RRGGBB rounded to levels, or the word itself.
TEST(Codec, AColourIsReadAsShowPrintsIt) {
  // #E02020 is levels 28, 4 and 4: 4 x 1024 + 4 x 32 + 28 = 0x109C. In #E42020 red is 228 / 8 =
  // 28.5, which rounds up to 29.
  const struct {
    const char* text;
    std::optional<uint16_t> word;
  } cases[] = {
      {"#E02020", 0x109C}, {"e02020", 0x109C}, {"#E42020", 0x109D},  // rounded to the nearest
      {"0x109C", 0x109C},  {"0X8000", 0x8000}, {"0xffff", 0xFFFF},   // bit 15 only this way
      {"0x109", {}},       {"0x109C0", {}},    {"#0x109C", {}},
      {"0x-109", {}},      {"red", {}},        {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.word, kit::parse_colour(c.text)) << c.text;
  for (uint32_t word = 0; word <= 0xFFFF; word += 0x0101)
    EXPECT_EQ(word, kit::parse_colour(kit::word_hex(uint16_t(word)))) << word;
}

TEST(Codec, DecodeThenEncodeIsTheIdentityForEveryWord) {
  // The counter is wider than the word: a uint16_t would wrap to 0 after 0xFFFF and the loop would
  // not end.
  for (uint32_t word = 0; word <= 0xFFFF; ++word) {
    TeamTable table{};
    // The XOR gives each slot a different word, so a mix-up between slots shows as well as a wrong
    // bit.
    for (int slot = 0; slot < kit::kEncodedSlots; ++slot)
      kit::set_slot_word(table, 40, slot, uint16_t(word ^ (slot * 0x1111)));
    const TeamTable before = table;
    ComponentBuffer buffer{};
    Palette palette{};
    kit::cargamemoria(table, 40, buffer, palette);
    kit::guardamemoria(buffer, 40, table);
    ASSERT_EQ(before, table) << "word " << word;
  }
}

TEST(Codec, EncodingTouchesOnlyBytesZeroToTwentySevenOfTheTeam) {
  std::mt19937 random(7);
  for (int team : {1, 36, 89}) {
    TeamTable table;
    for (auto& b : table) b = uint8_t(random());
    const TeamTable before = table;
    ComponentBuffer buffer{};
    Palette palette{};
    kit::cargamemoria(table, team, buffer, palette);
    for (auto& b : buffer) b = uint8_t(random() % 32);  // every slot edited, slot 14 too
    kit::guardamemoria(buffer, team, table);
    const int start = kit::record_offset(team);
    for (int i = 0; i < kit::kTableSize; ++i) {
      // The skipped 28 bytes are the words of slots 0 to 13. Slot 14 was edited in the buffer too,
      // but its bytes in the record must stay as they were.
      if (i >= start && i < start + 28) continue;
      ASSERT_EQ(before[i], table[i]) << "team " << team << " byte " << i;
    }
  }
}

TEST(SlotTable, KitEntriesAreNineToTwentyThreeEachOnce) {
  // Fifteen different entries between 9 and 23 leave no gap and no duplicate, since 23 - 9 + 1 =
  // 15.
  std::set<int> entries;
  for (const kit::ColourSlot& slot : kit::kSlots) entries.insert(slot.palette_entry);
  EXPECT_EQ(15u, entries.size());
  EXPECT_EQ(kit::kFirstKitEntry, *entries.begin());
  EXPECT_EQ(kit::kLastKitEntry, *entries.rbegin());
  EXPECT_EQ(22, kit::kSlots[0].palette_entry);
  EXPECT_EQ(IDC_HAIR, editor::kSlotButtons[0].part);
  EXPECT_EQ(9, kit::kSlots[14].palette_entry);
  EXPECT_EQ(0, editor::kSlotButtons[14].colour);
}

TEST(TeamNames, AllEightyNineWithAccentsAndLongestNamesWhole) {
  EXPECT_STREQ("Italia 1", kit::team_name(1));
  // The literal is split because a hex escape takes every hex digit that follows it: the "a" would
  // join \xb1.
  EXPECT_STREQ(
      "Espa\xc3\xb1"
      "a 1",
      kit::team_name(6));
  EXPECT_STREQ("B\xc3\xa9lgica 1", kit::team_name(11));
  EXPECT_STREQ("Jap\xc3\xb3n 2", kit::team_name(56));
  EXPECT_STREQ("Camer\xc3\xban 1", kit::team_name(21));
  EXPECT_STREQ("M\xc3\xa9xico 2", kit::team_name(61));
  EXPECT_STREQ("Training Ch.m.", kit::team_name(36));
  EXPECT_STREQ("Africa 12", kit::team_name(70));
  EXPECT_STREQ("Rival Tr.Ch.m.", kit::team_name(72));
  EXPECT_STREQ("Arbitro3", kit::team_name(89));
  // Fourteen characters, as in "Training Ch.m.", and the closing null.
  EXPECT_EQ(15u, kit::kTeamNameBuffer);
  EXPECT_EQ(std::optional<int>(73), kit::team_by_name("Austria"));
  EXPECT_EQ(std::nullopt, kit::team_by_name("austria"));
}

}  // namespace
