// Colour-slot table and the conversions between a team record and the editor's working form.
#include "kit/kit_record.h"

#include <cstring>

#include "ids.h"

namespace kit {

const std::array<ColourSlot, kSlotCount> kSlots = {{
    {"hair", 22, IDC_HAIR, 0},
    {"footwear", 16, IDC_FOOTWEAR, 0},
    {"skin1", 11, IDC_SKIN1, 0},
    {"skin2", 15, IDC_SKIN2, 0},
    {"skin3", 18, IDC_SKIN3, 0},
    {"skin4", 20, IDC_SKIN4, 0},
    {"shirt1", 13, IDC_SHIRT, IDC_COLOUR1},
    {"shirt2", 12, IDC_SHIRT, IDC_COLOUR2},
    {"shirt3", 14, IDC_SHIRT, IDC_COLOUR3},
    {"pants1", 10, IDC_PANTS, IDC_COLOUR1},
    {"pants2", 19, IDC_PANTS, IDC_COLOUR2},
    {"pants3", 23, IDC_PANTS, IDC_COLOUR3},
    {"socks1", 17, IDC_SOCKS, IDC_COLOUR1},
    {"socks2", 21, IDC_SOCKS, IDC_COLOUR2},
    // Where "Socks" "Color3" would be: "Color3" is disabled while the socks are chosen.
    {"socks3", 9, 0, 0},
}};

uint16_t slot_word(const TeamTable& equipos, int team, int slot) {
  const int at = record_offset(team) + 2 * slot;
  return static_cast<uint16_t>(equipos[at] | (equipos[at + 1] << 8));
}

void set_slot_word(TeamTable& equipos, int team, int slot, uint16_t word) {
  const int at = record_offset(team) + 2 * slot;
  equipos[at] = static_cast<uint8_t>(word & 0xFF);
  equipos[at + 1] = static_cast<uint8_t>(word >> 8);
}

void cargamemoria(const TeamTable& equipos, int ch, ComponentBuffer& buffer_raw, Palette& Color2) {
  uint8_t record[kSlotCount * 2];
  std::memcpy(record, equipos.data() + record_offset(ch), sizeof record);
  for (int k = 0; k < kSlotCount; ++k) {
    const Components c = decode_word(record[2 * k], record[2 * k + 1]);
    PaletteEntry& entry = Color2[kSlots[k].palette_entry];
    entry.red = preview_level(c.red);
    entry.green = preview_level(c.green);
    entry.blue = preview_level(c.blue);
    buffer_raw[3 * k + kBlueByte] = c.blue;
    buffer_raw[3 * k + kGreenByte] = c.green;
    buffer_raw[3 * k + kRedByte] = c.red;
  }
}

void guardamemoria(const ComponentBuffer& buffer_raw, int ch, TeamTable& equipos) {
  for (int k = 0; k < kEncodedSlots; ++k) {
    const Components c{buffer_raw[3 * k + kBlueByte], buffer_raw[3 * k + kGreenByte],
                       buffer_raw[3 * k + kRedByte]};
    set_slot_word(equipos, ch, k, encode_word(c));
  }
}

}  // namespace kit
