// Kit packs: a team's colours in JSON, for sharing mods and keeping them under version control.
//
//   {
//     "format": "paletas-kit-pack",
//     "version": 1,
//     "teams": [
//       {
//         "team": 1,
//         "name": "Italia 1",
//         "slots": {
//           "shirt1": [4, 10, 24],
//           ...
//         }
//       }
//     ]
//   }
//
// Each slot is [red, green, blue] on the game's scale: red and green 0..31, blue 0..63 (32..63
// stand for the word's bit 15). A pack may set any teams and any of their slots; "name" may be
// left out and, when given, must be the team's name. The tool writes one slot a line, teams in
// team order and slots in slot order, so that the same colours always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit_record.h"

namespace cli {

inline constexpr int kPackVersion = 1;
inline constexpr char kPackFormat[] = "paletas-kit-pack";

struct PackEntry {
  int team;
  int slot;
  uint16_t word;
};

// The pack text of `entries`, which must be in team order and, within a team, in slot order.
std::string write_pack(const std::vector<PackEntry>& entries);

// Every slot of every team of `table`.
std::vector<PackEntry> whole_table(const kit::TeamTable& table);

// Reads and checks a whole pack. Throws Failure naming the place (line, team, slot) of the first
// fault; `source` names the pack in messages.
std::vector<PackEntry> read_pack(const std::string& text, const std::string& source);

}  // namespace cli
