// A few kit colours as the game's words, and a kit set by its shirt and pants, for the tests of a
// group's fixtures and their grid: colours whose clashes the tests name.
#pragma once

#include <cstdint>

#include "kit/colour.h"
#include "kit/kit_record.h"

namespace kit_colours {

constexpr uint16_t word(int red, int green, int blue) {
  return kit::encode_word({red, green, blue});
}

constexpr uint16_t kRed = word(26, 2, 2);
constexpr uint16_t kBlack = word(0, 0, 0);
constexpr uint16_t kGreen = word(4, 18, 4);
constexpr uint16_t kBlue = word(0, 8, 28);
constexpr uint16_t kWhite = word(31, 31, 31);
constexpr uint16_t kYellow = word(31, 28, 0);

inline void set_kit(kit::TeamTable& table, int team, uint16_t shirt, uint16_t pants) {
  kit::set_slot_word(table, team, kit::kShirt1, shirt);
  kit::set_slot_word(table, team, kit::kPants1, pants);
}

}  // namespace kit_colours
