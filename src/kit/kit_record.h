// Team records, the team table and the colour-slot table.
//
// The game keeps each team's kit colours in a 34-byte team record:
//   bytes 0..29   fifteen colour words (kit/colour.h), slot k at byte 2k (low) and 2k + 1 (high)
//   bytes 30..33  the game's own; never read or changed here
// The team table is the 89 records one after the other in team order, exactly as they stand in
// the game data file (team n at byte (n - 1) x 34).
//
// The editor's names, kept from the game's own editor:
//   equipos        the team table
//   buffer_raw     the open team's components, three bytes a slot: blue, green, red
//   Color2         the preview palette, 40 entries of red, green, blue and a fourth byte
//   ch             the open team's number, 1..89
//   cargamemoria   decode a record into buffer_raw and the kit entries of Color2
//   guardamemoria  encode buffer_raw back into its record
#pragma once

#include <array>
#include <cstdint>
#include <iterator>

#include "kit/colour.h"

namespace kit {

constexpr int kTeamCount = 89;
constexpr int kRecordSize = 34;
constexpr int kTableSize = kTeamCount * kRecordSize;  // 3026
constexpr int kSlotCount = 15;
// Slot 14 (the socks' third colour) cannot be selected in the editor, so the editor decodes it
// but never encodes it.
constexpr int kEncodedSlots = 14;
constexpr int kPaletteEntries = 40;
constexpr int kFirstKitEntry = 9;
constexpr int kLastKitEntry = 23;

using TeamTable = std::array<uint8_t, kTableSize>;

// Per slot k: byte 3k blue (0..63), 3k + 1 green (0..31), 3k + 2 red (0..31).
using ComponentBuffer = std::array<uint8_t, kSlotCount * 3>;
constexpr int kBlueByte = 0;
constexpr int kGreenByte = 1;
constexpr int kRedByte = 2;

// One entry of the preview palette, on the 0..255 scale; `fourth` is never looked at.
struct PaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t fourth;
};
using Palette = std::array<PaletteEntry, kPaletteEntries>;

// One row of the colour-slot table.
struct ColourSlot {
  const char* name;       // hair, footwear, skin1..4, shirt1..3, pants1..3, socks1..3
  uint8_t palette_entry;  // the slot's kit colour entry of the preview palette
};

// The one definition of slot meaning, record position (slot k at bytes 2k, 2k + 1) and preview
// entry. Entries 9..23 are each used once.
inline constexpr ColourSlot kSlots[] = {
    {"hair", 22},   {"footwear", 16}, {"skin1", 11},  {"skin2", 15},  {"skin3", 18},
    {"skin4", 20},  {"shirt1", 13},   {"shirt2", 12}, {"shirt3", 14}, {"pants1", 10},
    {"pants2", 19}, {"pants3", 23},   {"socks1", 17}, {"socks2", 21}, {"socks3", 9},
};
static_assert(std::size(kSlots) == kSlotCount, "one row per colour slot");

// The slots by garment, for operations that take a part of a kit.
constexpr int kFirstUniformSlot = 6;  // shirt1; slots 0..5 are hair, footwear and skin
constexpr int kShirt1 = 6;
constexpr int kPants1 = 9;
constexpr int kSocks1 = 12;
// A garment's slots follow its first: shirt1..3, pants1..3, socks1..3.
constexpr int kGarmentSlots = 3;

constexpr int record_offset(int team) { return (team - 1) * kRecordSize; }

uint16_t slot_word(const TeamTable& table, int team, int slot);
void set_slot_word(TeamTable& table, int team, int slot, uint16_t word);

// Decodes the record of team `ch` into all 45 bytes of `buffer_raw` and into the red, green and
// blue of the kit colour entries 9..23 of `Color2`.
void cargamemoria(const TeamTable& equipos, int ch, ComponentBuffer& buffer_raw, Palette& Color2);

// Encodes slots 0..13 of `buffer_raw` into bytes 0..27 of record `ch`; bytes 28..33 stay.
void guardamemoria(const ComponentBuffer& buffer_raw, int ch, TeamTable& equipos);

}  // namespace kit
