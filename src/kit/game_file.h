// The game data file "tizal.1": the 89 team records stand in it in three blocks at fixed offsets.
//
//   block  file offset       length  teams   bytes of the team table
//   1      296386 (0x485C2)  2448    1..72   0..2447
//   2      299770 (0x492FA)   476    73..86  2448..2923
//   3      296092 (0x4849C)   102    87..89  2924..3025
//
// Each block is a byte-for-byte image of its stretch of the table. Everything else in the file is
// the game's: it is never read, changed, created, truncated or lengthened. A file too short to hold
// the last block (300246 bytes) is not the game's data file, and neither load nor save touch it.
//
// This is the layout alone: how programs read and write the file while others may do the same is
// kit/game_save.h, and the editor's own load and save are in editor/team_file.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kit/file_io.h"
#include "kit/kit_record.h"

namespace kit {

inline constexpr char kGameFileName[] = "tizal.1";

struct Block {
  uint32_t file_offset;
  uint32_t length;
  uint32_t table_offset;
};

// In the order in which load and save transfer them.
inline constexpr std::array<Block, 3> kBlocks = {{
    {296386, 2448, 0},
    {299770, 476, 2448},
    {296092, 102, 2924},
}};

inline constexpr uint32_t kMinimumGameFileLength = 300246;

// The transfers on a file already open: the three blocks into `table` (true only when every
// block arrived in full; else `why`, when given, says why: the system's reason, or where the file
// ended, cut short since its length was taken) or from it (true only when every block was written
// in full).
bool read_blocks(File& file, TeamTable& table, std::string* why = nullptr);
bool write_blocks(File& file, const TeamTable& table);
// Writes the colour words (bytes 0..29) of each record whose words in `table` differ from `now`,
// the blocks as they stand, and nothing else: the game's bytes 30..33 are never written. True
// only when every one was written in full.
bool write_colour_words(File& file, const TeamTable& table, const TeamTable& now);

}  // namespace kit
