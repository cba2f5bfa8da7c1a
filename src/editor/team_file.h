// The editor's load and save of the team table: the whole game data file in when it starts, and
// back out when "Guardar en archivo" is pressed, through the one discipline every program uses
// (kit/game_save.h).
//
// The editor's names, kept from the game's own editor:
//   LoadFile2      read the three blocks into the team table
//   guardaarchivo  write the three blocks of the team table back into the file
//   equipos        the team table (kit/kit_record.h)
#pragma once

#include "kit/file_io.h"
#include "kit/game_save.h"
#include "kit/kit_record.h"

namespace editor {

// Reads the three blocks into `equipos`, under a shared lock and after putting back what an
// interrupted save left (kit/game_save.h). Returns 1 when all three were read in full, 0 otherwise
// (missing, unreadable or held file, or one shorter than 300246 bytes); on 0 `equipos` is
// unchanged.
int LoadFile2(kit::FileSystem& files, const char* name, kit::TeamTable& equipos);

// Saves `equipos` into the existing file under the exclusive lock, merged at the colour word with
// what other programs saved since `base` (the blocks as this program last read or wrote them):
// every word `equipos` changed from `base` is written, every other word and the game's bytes keep
// what is on disk. All three blocks are written, then read back. On success both tables hold what
// the blocks now hold.
kit::Report guardaarchivo(kit::FileSystem& files, const char* name, kit::TeamTable& equipos,
                          kit::TeamTable& base);

}  // namespace editor
