// How every program reads and writes the game data file while others may do the same: one
// discipline of locks, a journal and a merge, used by the window editor, the tool and the studio.
//
// The lock: only those who may write the file can take the lock that writers wait for, so that a
// user who may only read the file holds neither reads nor saves off. It is a lock file beside the
// file that only they may open (kit/lock.h); a reader who may not write the file takes none. A file
// with names in other folders has its own lock taken too, by every reader and save.
//
// Reading: the file is opened, a shared lock taken (any number of readers, no writer meanwhile),
// then the three blocks are read. A reader without the lock reads them twice, and takes them when
// both reads are alike with no journal of a save standing between them. A reader never sees half
// a save.
//
// Saving, under an exclusive lock: the blocks are read again as they stand now; the caller decides
// from them what the blocks are to hold (a merge of its own changes into what is on disk); bytes
// 30..33 of every record keep what is on disk whatever the caller says; then
//   1. the journal FILE-journal (or the first free FILE-n-journal) is written whole beside the
//      file itself and pushed to the disk: the file's identity, the blocks as they were and as
//      they are to be, with a checksum;
//   2. a record of what the save changes is added to the file's history (kit/history.h);
//   3. the blocks are written in place, pushed to the disk and read back;
//   4. the journal is removed.
// A program killed at any moment leaves the file as it was or as it was to be: whichever program
// next opens the file, by any of its names in its folder, finds the journal (kit/journal.h) and,
// under the exclusive lock, puts the old colour words back, taking the save's record out of the
// history (or, when the new ones are all in, just removes the journal). A journal that is not whole
// was never acted on: it is removed. Anything at a journal's place that is not provably the file's
// own is left as it is, and a reader and a save say it: a save writes its journal under a free name
// of its own, and refuses only beside what may be the file's own journal all the same (of one who
// may write the file). Where no journal can be made (a folder the user may not write into) the save
// goes on without one and says why.
//
// Locks wait up to kLockSeconds for another program, and so does an open that another program's
// way of holding the file refuses (a sharing violation on Windows).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "faults/fault.h"
#include "kit/file_io.h"
#include "kit/history.h"
#include "kit/journal.h"
#include "kit/kit_record.h"

namespace kit {

inline constexpr double kLockSeconds = 5;

struct Report {
  // What went wrong: a code of the catalogue and the values it speaks of (faults/catalogue.def),
  // the file as it was named first among them; none when the read or the save went through.
  std::optional<faults::Fault> fault;
  int64_t length = -1;
  FileId id;
  Recovery recovery = Recovery::kNone;
  std::string found_journal;    // the journal acted on, or what was left alone at one's place
  std::string journal_written;  // the save's own journal, while it stood
  bool written = false;         // the blocks were written, read back and the journal removed
  std::string unguarded;        // why a save had no journal ("" when it had one)
  // For a reader: what it left alone at a journal's place, and that it read the file as it
  // stands.
  std::string warning;
  // For a save: that the file has names in other folders, through which a save cut short is not
  // put right.
  std::string elsewhere;
  // For a save: why it is not in the file's history ("" when it is, or changed nothing).
  std::string unrecorded;
  // For a save: that it began the file's history under a name of its own, the history at the
  // first name being another file's.
  std::string history_began;
  bool ok() const { return !fault; }
  std::optional<faults::Code> code() const {
    return fault ? std::optional<faults::Code>(fault->code) : std::nullopt;
  }
};

// Reads the three blocks of `name` into `table` under a shared lock, putting back first what an
// interrupted save left; with `history`, the file's history too, under the same lock. `table`
// changes only when the report is ok().
Report read_game_file(FileSystem& files, const char* name, TeamTable& table,
                      double seconds = kLockSeconds, FoundHistory* history = nullptr);

struct SaveOptions {
  double lock_seconds = kLockSeconds;
  // When set, the name must still stand for this file (a file swapped in meanwhile is refused).
  const FileId* expected = nullptr;
  // The program saving, as the file's history names it ("paletas set", "editor_paletas").
  std::string program;
  // When the save is made, in seconds since 1970 (UTC); 0 for the system's clock.
  int64_t now = 0;
};

// Given the file open under the exclusive lock and its blocks as they stand (`disk`, also the
// starting value of `write`), sets `write` to what the blocks are to hold and returns whether to
// write them. It may throw, and then nothing is written.
using Decide =
    std::function<bool(File& file, int64_t length, const TeamTable& disk, TeamTable& write)>;

// Saves `name` under the discipline above.
Report save_game_file(FileSystem& files, const char* name, const Decide& decide,
                      const SaveOptions& options = {});

// A merge at the colour word: each word that `mine` changed from `base` takes `mine`'s value,
// every other word keeps `disk`'s; bytes 30..33 of every record keep `disk`'s.
TeamTable merge_words(const TeamTable& base, const TeamTable& mine, const TeamTable& disk);

// Copies bytes 30..33 of every record, the game's own, from `from` into `to`.
void keep_game_bytes(const TeamTable& from, TeamTable& to);

// What a fault means, in the tool's English words that follow the file's name at the edge
// ("tizal.1: is being read by another program; waited 5 seconds; nothing written"), from the
// catalogue.
std::string describe(const Report& report, bool saving);

// What an interrupted save left and what was done about it; "" when nothing was found worth
// saying.
std::string describe_recovery(const Report& report);

}  // namespace kit
