// The demo game folder: a "tizal.1" with plausible kits for all 89 teams and the template image.
#pragma once

#include <string>

#include "kit/kit_record.h"

namespace table {

// Parses the demo kit table (team number, then 15 #RRGGBB colours in slot order a line) into a
// team table. On a fault returns false with `error` naming the line.
bool parse_demo_kits(const std::string& text, kit::TeamTable& table, std::string& error);

// The demo kits built into the program.
kit::TeamTable demo_table();

// A whole game data file of 300246 bytes: zeros, and the blocks of `table`.
std::string game_file_bytes(const kit::TeamTable& table);

// The template image built into the program, as a file's bytes.
std::string template_bytes();

}  // namespace table
