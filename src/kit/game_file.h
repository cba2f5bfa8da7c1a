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
// The editor's names, kept from the game's own editor:
//   LoadFile2      read the three blocks into the team table
//   guardaarchivo  write the three blocks of the team table back into the file
//   equipos        the team table (kit/kit_record.h)
#pragma once

#include <array>
#include <cstdint>

#include "kit/file_io.h"
#include "kit/game_save.h"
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

// Reads the three blocks into `equipos`, under a shared lock and after putting back what an
// interrupted save left (kit/game_save.h). Returns 1 when all three were read in full, 0 otherwise
// (missing, unreadable or held file, or one shorter than 300246 bytes); on 0 `equipos` is
// unchanged.
int LoadFile2(FileSystem& files, const char* name, TeamTable& equipos);

// Saves `equipos` into the existing file under the exclusive lock, merged at the colour word with
// what other programs saved since `base` (the blocks as this program last read or wrote them):
// every word `equipos` changed from `base` is written, every other word and the game's bytes keep
// what is on disk. All three blocks are written, then read back. On success both tables hold what
// the blocks now hold.
Report guardaarchivo(FileSystem& files, const char* name, TeamTable& equipos, TeamTable& base);

// The same transfers on a file already open: the three blocks into `table` (true only when every
// block arrived in full) or from it (true only when every block was written in full).
bool read_blocks(File& file, TeamTable& table);
bool write_blocks(File& file, const TeamTable& table);
// Writes the colour words (bytes 0..29) of each record whose words in `table` differ from `now`,
// the blocks as they stand, and nothing else: the game's bytes 30..33 are never written. True
// only when every one was written in full.
bool write_colour_words(File& file, const TeamTable& table, const TeamTable& now);

}  // namespace kit
