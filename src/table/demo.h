// The demo game folder: a "tizal.1" with plausible kits for all 89 teams and the template image.
#pragma once

#include <string>
#include <vector>

#include "kit/file_io.h"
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

struct DemoFolder {
  std::vector<std::string> made;
  std::vector<std::string> kept;  // a template that was there already, without `force`
};

// Writes DIR/tizal.1 and DIR/mitad.bmp, making DIR when it is missing. Without `force` nothing is
// replaced: an existing tizal.1 is refused with a Failure before anything is written, an existing
// mitad.bmp is kept.
DemoFolder write_demo_folder(kit::FileSystem& files, const std::string& dir, bool force);

}  // namespace table
