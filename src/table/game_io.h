// Reading and writing a game data file through the editor's own file code.
#pragma once

#include <cstdint>
#include <string>

#include "kit/file_io.h"
#include "kit/kit_record.h"

namespace table {

// Loads the three blocks of FILE; throws Failure when it is missing, unreadable or too short.
kit::TeamTable load_game(kit::FileSystem& files, const std::string& path);

// The length of FILE in bytes, or -1.
int64_t file_length(kit::FileSystem& files, const std::string& path);

// Writes `table` back into FILE, after copying FILE to FILE.bak when `backup`; throws Failure
// when the save did not complete.
void save_game(kit::FileSystem& files, const std::string& path, const kit::TeamTable& table,
               bool backup);

// Writes DIR/tizal.1 and DIR/mitad.bmp; refuses to replace an existing tizal.1 unless `force`.
void write_demo_folder(const std::string& dir, bool force);

}  // namespace table
