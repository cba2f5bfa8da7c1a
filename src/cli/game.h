// What the subcommands share: reading and writing a game data file through the editor's own file
// code, naming teams and slots, and showing colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit_record.h"

namespace cli {

// A failure that a person reads: one line, without the program's name.
struct Failure {
  std::string message;
};

// Loads the three blocks of FILE; throws Failure when it is missing, unreadable or too short.
kit::TeamTable load_game(const std::string& path);

// Writes `table` back into FILE, after copying FILE to FILE.bak when `backup`; throws Failure
// when the save did not complete.
void save_game(const std::string& path, const kit::TeamTable& table, bool backup);

// Teams named by TEAMS: a number 1..89, an exact name, a range "A-B", a comma list of those, or
// "all". Throws Failure naming the part it does not know.
std::vector<int> parse_teams(const std::string& selector);

// The slot named `name` (hair, footwear, skin1..4, shirt1..3, pants1..3, socks1..3).
std::optional<int> slot_by_name(const std::string& name);
std::string slot_names();  // "hair, footwear, ..." for messages

// "#RRGGBB" of a word as the preview shows it (components times 8, blue kept to 8 bits).
std::string preview_hex(uint16_t word);
// "r 4 g 10 b 24 (0x6144)", with " bit 15" after a blue of 32..63.
std::string describe_word(uint16_t word);

}  // namespace cli
