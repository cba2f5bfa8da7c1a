/*
 * Translates between a team's packed record and the editor's working copies: cargamemoria unpacks
 * it for editing and preview, and guardamemoria packs the edited components back.
 */
#include "kit/kit_record.h"

#include <cstring>

namespace kit {

uint16_t slot_word(const TeamTable& table, int team, int slot) {
  // Team 2, slot 3 starts at byte 34 + 6 = 40, low byte first.
  const int at = record_offset(team) + 2 * slot;
  return static_cast<uint16_t>(table[at] | (table[at + 1] << 8));
}

void set_slot_word(TeamTable& table, int team, int slot, uint16_t word) {
  const int at = record_offset(team) + 2 * slot;
  table[at] = static_cast<uint8_t>(word & 0xFF);
  table[at + 1] = static_cast<uint8_t>(word >> 8);
}

void cargamemoria(const TeamTable& equipos, int ch, ComponentBuffer& buffer_raw, Palette& Color2) {
  uint8_t record[kSlotCount * 2];
  std::memcpy(record, equipos.data() + record_offset(ch), sizeof record);
  for (int k = 0; k < kSlotCount; ++k) {
    const Components c = decode_word(record[2 * k], record[2 * k + 1]);
    // Slot order is not palette order: slot 0 goes to entry 22, slot 14 to entry 9.
    PaletteEntry& entry = Color2[kSlots[k].palette_entry];
    entry.red = preview_level(c.red);
    entry.green = preview_level(c.green);
    entry.blue = preview_level(c.blue);
    // These stay unscaled, unlike the palette levels, because guardamemoria encodes from them.
    buffer_raw[3 * k + kBlueByte] = c.blue;
    buffer_raw[3 * k + kGreenByte] = c.green;
    buffer_raw[3 * k + kRedByte] = c.red;
  }
}

void guardamemoria(const ComponentBuffer& buffer_raw, int ch, TeamTable& equipos) {
  for (int k = 0; k < kEncodedSlots; ++k) {
    const Components c(buffer_raw[3 * k + kRedByte], buffer_raw[3 * k + kGreenByte],
                       buffer_raw[3 * k + kBlueByte]);
    set_slot_word(equipos, ch, k, encode_word(c));
  }
}

}  // namespace kit
