// Kit records, the colour codec and the colour-slot table.
//
// The game keeps each team's kit colours in a 34-byte team record:
//   bytes 0..29   fifteen colour words, slot k at byte 2k (low) and 2k + 1 (high)
//   bytes 30..33  the game's own; never read or changed here
// The team table `equipos` is the 89 records one after the other in team order, exactly as they
// stand in the game data file (team n at byte (n - 1) x 34).
//
// A colour word holds red in bits 0-4, green in bits 5-9 and blue in bits 10-14. Bit 15 belongs to
// no colour: the editor carries it as the value-32 bit of blue, so blue is 0..63 here and a word
// survives decode and encode unchanged whatever it holds.
#pragma once

#include <array>
#include <cstdint>

namespace kit {

constexpr int kTeamCount = 89;
constexpr int kRecordSize = 34;
constexpr int kTableSize = kTeamCount * kRecordSize;  // 3026
constexpr int kSlotCount = 15;
// Slot 14 (the socks' third colour) cannot be selected, so it is decoded but never encoded.
constexpr int kEncodedSlots = 14;
constexpr int kPaletteEntries = 40;
constexpr int kFirstKitEntry = 9;
constexpr int kLastKitEntry = 23;

using TeamTable = std::array<uint8_t, kTableSize>;

// `buffer_raw`: per slot k, byte 3k blue (0..63), 3k + 1 green (0..31), 3k + 2 red (0..31).
using ComponentBuffer = std::array<uint8_t, kSlotCount * 3>;
constexpr int kBlueByte = 0;
constexpr int kGreenByte = 1;
constexpr int kRedByte = 2;

// One entry of the preview palette `Color2`, on the 0..255 scale; `fourth` is never looked at.
struct PaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t fourth;
};
using Palette = std::array<PaletteEntry, kPaletteEntries>;

struct Components {
  uint8_t blue;   // 0..63, bit 15 of the word as the value 32
  uint8_t green;  // 0..31
  uint8_t red;    // 0..31
};

constexpr Components decode_word(uint8_t low, uint8_t high) {
  return Components{static_cast<uint8_t>(high >> 2),
                    static_cast<uint8_t>((low >> 5) + (high & 3) * 8),
                    static_cast<uint8_t>(low & 0x1F)};
}

constexpr uint16_t encode_word(Components c) {
  return static_cast<uint16_t>(c.blue * 1024 + c.green * 32 + c.red);
}

// A component on the 0..255 scale of the preview: times 8, kept to 8 bits, so that bit 15 has no
// effect on the picture.
constexpr uint8_t preview_level(int value) { return static_cast<uint8_t>(value * 8); }

// One row of the colour-slot table: what the slot means and what selects it.
struct ColourSlot {
  const char* name;       // command-line name: hair, footwear, skin1..4, shirt1..3, ...
  uint8_t palette_entry;  // its kit colour entry of `Color2`
  int part_control;       // hair-and-skin button or garment button; 0 for none
  int colour_control;     // colour button in uniform mode; 0 for none
};

// The one definition of slot meaning, record position (bytes 2k, 2k + 1), preview entry and
// selecting controls.
extern const std::array<ColourSlot, kSlotCount> kSlots;

constexpr int record_offset(int team) { return (team - 1) * kRecordSize; }

uint16_t slot_word(const TeamTable& equipos, int team, int slot);
void set_slot_word(TeamTable& equipos, int team, int slot, uint16_t word);

// Decodes the record of team `ch` into all 45 bytes of `buffer_raw` and into the red, green and
// blue of the kit colour entries 9..23 of `Color2`.
void cargamemoria(const TeamTable& equipos, int ch, ComponentBuffer& buffer_raw, Palette& Color2);

// Encodes slots 0..13 of `buffer_raw` into bytes 0..27 of record `ch`; bytes 28..33 stay.
void guardamemoria(const ComponentBuffer& buffer_raw, int ch, TeamTable& equipos);

}  // namespace kit
