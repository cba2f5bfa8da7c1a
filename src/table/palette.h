// The game's palette: every distinct colour word of a team table with the places that use it,
// the colours that are all but the same grouped, and a word replaced by another wherever it
// stands.
//
// Colours are told apart by their whole word, bit 15 included: two words that differ only in bit
// 15 look the same in the preview but are two words in the file, and a replace names the one it
// changes. Near-duplicates (bit 15 set aside, as the preview sets it aside) bring them together.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/kit_record.h"
#include "table/edits.h"

namespace table {

struct PaletteColour {
  uint16_t word;
  std::vector<Place> places;  // in team and slot order; how many is the colour's count
};

// Every distinct word in the slots of `teams` (in any order; each counted once), the most used
// first, and of those used as often the lower word first.
std::vector<PaletteColour> palette(const kit::TeamTable& table, const std::vector<int>& teams);
// The same for all 89 teams.
std::vector<PaletteColour> palette(const kit::TeamTable& table);

// How far apart two colours are on the game's levels: the largest of the differences of their
// red, green and blue levels (bit 15 set aside). #E02020 and #D02020 are 2 apart.
int levels_apart(uint16_t a, uint16_t b);

// Colours of `colours` (a palette, most used first) within `levels` of each other on every
// channel: going down the palette, each colour not yet in a group heads a group of every colour
// after it, not yet in a group, that is at most `levels` apart from it. Each group's words, its
// head (the most used) first; groups of one are left out. Merging a group into its head changes
// no colour by more than `levels` on any channel.
std::vector<std::vector<uint16_t>> near_groups(const std::vector<PaletteColour>& colours,
                                               int levels);

// The words that make every slot of `teams` whose word is one of `from` into `to`, in team and
// slot order.
std::vector<SlotWord> replace_words(const kit::TeamTable& table, const std::vector<uint16_t>& from,
                                    uint16_t to, const std::vector<int>& teams);

}  // namespace table
