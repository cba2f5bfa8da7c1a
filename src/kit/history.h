// The history of every save: a file beside the game file, appended to by the save discipline
// (kit/game_save.h) with each save and under its lock, recording what the save changed, when and
// by which program, so that any team can be put back as it was after any save.
//
// It stands beside the file itself, a symbolic link resolved, named after the name the file has
// there with "-history" after it, and records the file's identity; a program looks at that name
// and then at every "*-history" of the folder that records the file, so that a save through a
// hard link in the same folder adds to the one history. When that name holds the history of
// another file (the file was replaced by a new one: copied over, or removed and made again), that
// history is kept as it is and never read as this file's, and this file's begins beside it under
// the first free of "-2-history", "-3-history" and on, as the save that begins it says. It is
// believed by the journal's rules (kit/journal.h): a regular file, never a link, owned by the
// file's owner or by the user running, writable by no one who may not write the file, recording
// this file. Anything else at its place is left as it is and said; the save goes on, unrecorded.
//
// The file, little-endian:
//   0    16   "paletas-history1"
//   16   4    how the file's identity is numbered (IdScheme)
//   20   8    its device (or volume serial number)
//   28   8    its file number (inode, file index)
//   36   8    when its records are next thinned (seconds since 1970, UTC)
//   44   4    CRC-32 of the bytes before it
//   48        the records, oldest first, each:
//     0      4   its length L, from its first byte to past its last
//     4      8   when the save was made (seconds since 1970, UTC)
//     12     1   its kind: 0 one save, 1 the saves of one day joined
//     13     1   the length P of the program's name
//     14     P   the program's name (UTF-8), "paletas set", "editor_paletas", "paletas studio"
//     14+P   2   the number N of words changed
//     16+P   6N  each word changed: team, slot, the word before, the word after
//     ...    4   CRC-32 of the record's bytes before it
//     L-4    4   L again, so that the last record is found from the end
// A record is appended whole with one write. A write cut short leaves a record that does not check
// at the end: a reader stops at the first record that does not check, so the history reads whole up
// to its last complete record, and the next save writes the file again without it. A record is
// appended after the save's journal is on the disk and before the blocks are written: a save that
// the journal later takes back (cut short, or failed and put back) takes its record back too.
//
// The bound, applied as a save appends: every save of the last kHistoryFullDays days is kept as
// it was; the saves of each older day (a day of UTC) are joined into one record of that day (each
// word's first "before" and last "after"; the programs' names together); and while the history is
// larger than kHistoryMostBytes its oldest records go, so that it then begins later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/journal.h"
#include "kit/kit_record.h"

namespace kit {

inline constexpr int64_t kHistoryFullDays = 60;
inline constexpr int64_t kHistoryMostBytes = 4 << 20;
inline constexpr size_t kHistoryProgramBytes = 64;  // a longer program name is cut

struct HistoryChange {
  uint8_t team;  // 1..89
  uint8_t slot;  // 0..14
  uint16_t before;
  uint16_t after;
};

struct HistoryRecord {
  int64_t time = 0;  // seconds since 1970, UTC
  bool day = false;  // the saves of one day joined
  std::string program;
  std::vector<HistoryChange> changes;  // in team and slot order
};

// The history's name for a file of `name`: the name with "-history" after it; with `n` above 1,
// "-n-history", for a file whose first name is taken by another file's history.
std::string history_name(const std::string& name, int n = 1);

// The bytes of a history of the file `id` holding `records`, next thinned at `thin_at`.
std::string history_bytes(const FileId& id, int64_t thin_at,
                          const std::vector<HistoryRecord>& records);

// The words that changed from `before` to `after`, as a record lists them.
std::vector<HistoryChange> changes_of(const TeamTable& before, const TeamTable& after);

// The history found beside a file.
struct FoundHistory {
  std::string name;  // the history believed, "" when there is none
  std::vector<HistoryRecord> records;
  int64_t thin_at = 0;
  int64_t whole_bytes = 0;  // the bytes of its header and of the records that check
  int64_t length = 0;       // the file's length: more than whole_bytes after a write cut short
  // What was left alone at the history's place, when something not provably the file's own
  // stands there; "" when nothing was.
  std::string left;
  Distrust distrust = Distrust::kNone;
  std::string detail;  // its owner, or the system's words
};

// Finds and reads the history of `file` (whose own name is `real`, links resolved), open under a
// lock of the game file.
FoundHistory find_history(FileSystem& files, const std::string& real, File& file);

// What became of a save's record, in the tool's words.
struct Recorded {
  std::string unrecorded;  // why the save is not in the history; "" when it is, or changed nothing
  std::string began;       // that it began the file's history beside another file's
};

// Records a save of `file` (open under the exclusive lock) from `disk` to `write`, made at `now`
// (0: the system's clock) by `program`. A history is never what stops a save.
Recorded record_save(FileSystem& files, const std::string& real, File& file, const TeamTable& disk,
                     const TeamTable& write, const std::string& program, int64_t now);

// Takes the last record back when it records the save from `old_blocks` to `new_blocks`, which
// did not happen (its journal put the blocks back, or its writes failed and were put back).
void unrecord_save(FileSystem& files, const std::string& real, File& file,
                   const TeamTable& old_blocks, const TeamTable& new_blocks);

// The table of words as they stood just after record `number` of `records` (0: as the history
// began, before its first), for the words the records speak of; every other word as in `now`,
// which is the table as it stands after the last record.
TeamTable table_after(const std::vector<HistoryRecord>& records, size_t number,
                      const TeamTable& now);

}  // namespace kit
