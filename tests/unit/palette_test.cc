#include "table/palette.h"

#include <gtest/gtest.h>

#include "formats/json_writer.h"
#include "kit/colour.h"
#include "table/palette_json.h"

namespace {

uint16_t hex(const char* text) { return kit::encode_word(*kit::parse_hex(text)); }

std::vector<uint16_t> words_of(const std::vector<table::PaletteColour>& colours) {
  std::vector<uint16_t> words;
  for (const table::PaletteColour& colour : colours) words.push_back(colour.word);
  return words;
}

// Three reds a step of two levels apart, used three times, twice and once; and black with bit 15.
kit::TeamTable reds() {
  kit::TeamTable table{};
  kit::set_slot_word(table, 4, kit::kShirt1, hex("#E02020"));
  kit::set_slot_word(table, 2, kit::kShirt1, hex("#E02020"));
  kit::set_slot_word(table, 2, 0, hex("#E02020"));
  kit::set_slot_word(table, 9, kit::kPants1, hex("#D02020"));
  kit::set_slot_word(table, 8, kit::kPants1, hex("#D02020"));
  kit::set_slot_word(table, 7, 14, hex("#C02020"));
  kit::set_slot_word(table, 89, 14, 0x8000);
  return table;
}

TEST(Palette, EveryWordWithItsPlacesTheMostUsedFirst) {
  const std::vector<table::PaletteColour> colours = table::palette(reds());
  // Of the two used once, the lower word first; bit 15 makes a word of its own.
  const std::vector<uint16_t> expected = {0x0000, hex("#E02020"), hex("#D02020"), hex("#C02020"),
                                          0x8000};
  EXPECT_EQ(expected, words_of(colours));
  EXPECT_EQ(size_t(kit::kTeamCount * kit::kSlotCount - 7), colours[0].places.size());
  const std::vector<std::pair<int, int>> places = {{2, 0}, {2, kit::kShirt1}, {4, kit::kShirt1}};
  ASSERT_EQ(places.size(), colours[1].places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].first, colours[1].places[i].team);
    EXPECT_EQ(places[i].second, colours[1].places[i].slot);
  }
  // Of chosen teams only, each once, in team order whatever order named them.
  const std::vector<table::PaletteColour> some = table::palette(reds(), {9, 4, 9});
  EXPECT_EQ(std::vector<uint16_t>({0x0000, hex("#D02020"), hex("#E02020")}), words_of(some));
  EXPECT_EQ(size_t(2 * kit::kSlotCount - 2), some[0].places.size());
}

TEST(Palette, NearColoursAreGroupedUnderTheMostUsedWithoutChaining) {
  EXPECT_EQ(2, table::levels_apart(hex("#E02020"), hex("#D02020")));
  EXPECT_EQ(0, table::levels_apart(0x0000, 0x8000));  // bit 15 does not show
  EXPECT_EQ(31, table::levels_apart(hex("#000000"), hex("#0000F8")));
  const std::vector<table::PaletteColour> colours = table::palette(reds());
  const uint16_t e = hex("#E02020"), d = hex("#D02020"), c = hex("#C02020");
  const struct {
    int levels;
    std::vector<std::vector<uint16_t>> groups;
  } cases[] = {
      {0, {{0x0000, 0x8000}}},
      // #C02020 is 2 from #D02020 but 4 from the head #E02020: it heads no group of its own.
      {2, {{0x0000, 0x8000}, {e, d}}},
      {4, {{0x0000, 0x8000}, {e, d, c}}},
      {31, {{0x0000, e, d, c, 0x8000}}},
  };
  for (const auto& k : cases)
    EXPECT_EQ(k.groups, table::near_groups(colours, k.levels)) << k.levels;
}

TEST(Palette, ReplaceTakesEveryPlaceOfTheWordsInTheTeamsChosen) {
  const kit::TeamTable table = reds();
  const uint16_t e = hex("#E02020"), d = hex("#D02020"), c = hex("#C02020");
  const struct {
    std::vector<uint16_t> from;
    std::vector<int> teams;
    std::vector<std::pair<int, int>> places;
  } cases[] = {
      {{e}, {1, 2, 3, 4}, {{2, 0}, {2, kit::kShirt1}, {4, kit::kShirt1}}},
      {{e}, {4, 3}, {{4, kit::kShirt1}}},
      {{d, c}, {9, 8, 7}, {{7, 14}, {8, kit::kPants1}, {9, kit::kPants1}}},  // a group merged
      {{0x8000}, {88}, {}},
  };
  for (const auto& k : cases) {
    const std::vector<table::SlotWord> words = table::replace_words(table, k.from, 0x1234, k.teams);
    ASSERT_EQ(k.places.size(), words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(k.places[i].first, words[i].team) << i;
      EXPECT_EQ(k.places[i].second, words[i].slot) << i;
      EXPECT_EQ(0x1234, words[i].word);
    }
  }
}

// A colour written as it goes is the document colour_json builds, byte for byte, in both of the
// writer's layouts; a name that is not plain ASCII (España) among its places.
TEST(Palette, AColourWrittenAsItGoesIsItsDocument) {
  kit::TeamTable table = reds();
  kit::set_slot_word(table, 6, kit::kShirt1, hex("#E02020"));
  for (const table::PaletteColour& colour : table::palette(table)) {
    for (const auto layout :
         {formats::JsonWriter::Layout::kCompact, formats::JsonWriter::Layout::kIndented}) {
      std::string text;
      formats::JsonWriter json(text, layout);
      json.begin_object();
      table::write_colour(json, colour);
      json.end_object();
      const bool compact = layout == formats::JsonWriter::Layout::kCompact;
      EXPECT_EQ(table::colour_json(colour).dump(compact ? -1 : 2), text) << colour.word;
    }
  }
}

// The whole palette written as it goes is its document, byte for byte, in both layouts: its
// colours, and with a distance the distance and its groups, from the nearest to the widest.
TEST(Palette, ThePaletteWrittenAsItGoesIsItsDocument) {
  kit::TeamTable table = reds();
  kit::set_slot_word(table, 6, kit::kShirt1, hex("#E02020"));
  kit::set_slot_word(table, 7, kit::kShirt1, hex("#E82020"));
  const std::vector<table::PaletteColour> colours = table::palette(table);
  for (const std::optional<int> near : {std::optional<int>(), std::optional<int>(0),
                                        std::optional<int>(2), std::optional<int>(31)}) {
    const std::vector<std::vector<uint16_t>> groups =
        near ? table::near_groups(colours, *near) : std::vector<std::vector<uint16_t>>();
    nlohmann::ordered_json document = {{"before", 1}, {"colours", nlohmann::ordered_json::array()}};
    for (const table::PaletteColour& colour : colours)
      document["colours"].push_back(table::colour_json(colour));
    if (near) {
      document["near"] = *near;
      document["groups"] = table::groups_json(groups);
    }
    for (const auto layout :
         {formats::JsonWriter::Layout::kCompact, formats::JsonWriter::Layout::kIndented}) {
      std::string text;
      formats::JsonWriter json(text, layout);
      json.begin_object();
      json.member("before", int64_t(1));
      table::write_palette(json, colours, near, groups);
      json.end_object();
      const bool compact = layout == formats::JsonWriter::Layout::kCompact;
      EXPECT_EQ(document.dump(compact ? -1 : 2), text) << (near ? *near : -1);
    }
  }
}

}  // namespace
