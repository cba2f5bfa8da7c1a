// How the command line shows teams, colour words and changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/edits.h"

namespace cli {

// "NN name" padded to one width, counting characters rather than UTF-8 bytes.
std::string team_label(int team);

// "r  4 g 10 b 24 (0x6144)", with " bit 15" after a blue of 32..63.
std::string describe_word(uint16_t word);

// One line a change: team, slot, old word -> new word.
void print_changes(const std::vector<table::Change>& changes);

}  // namespace cli
