// The demo game folder: a "tizal.1" with plausible kits for all 89 teams and the template image.
#pragma once

#include <string>

#include "kit/kit_record.h"

namespace cli {

// A channel on the 0..255 scale to the nearest game level 0..31 as the preview shows levels
// (level x 8), so that a colour shown by the tool reads back as the same level.
constexpr int level_from_8bit(int channel) {
  const int level = (channel + 4) / 8;
  return level > 31 ? 31 : level;
}

// Parses the demo kit table (team number, then 15 #RRGGBB colours in slot order a line) into a
// team table. On a fault returns false with `error` naming the line.
bool parse_demo_kits(const std::string& text, kit::TeamTable& table, std::string& error);

// Writes DIR/tizal.1 and DIR/mitad.bmp; refuses to replace an existing tizal.1 unless `force`.
bool write_demo_folder(const std::string& dir, bool force, std::string& error);

}  // namespace cli
