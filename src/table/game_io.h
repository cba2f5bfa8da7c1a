// Reading and changing a game data file through the kit's file interface (the other files a
// command reads or writes are table/files.h).
//
// Every read and every change goes through the one discipline of kit/game_save.h: reads under a
// shared lock, changes as a read-modify-write under the exclusive lock with a journal, so that two
// programs never lose each other's changes and a kill at any moment leaves the file old or new.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/game_save.h"
#include "kit/kit_record.h"
#include "table/edits.h"
#include "table/failure.h"

namespace table {

// How long a read or a change waits for another program's lock before it gives up.
inline constexpr double kLockSeconds = kit::kLockSeconds;
// A backup copies the whole file; a game data file is far smaller than this.
inline constexpr int64_t kMaxBackupBytes = 64 << 20;

struct Game {
  kit::TeamTable table;
  int64_t length;
  kit::FileId id;
  std::string note;     // what was done about an interrupted save found first, if anything
  std::string warning;  // what was left alone at a journal's place, read past (kit::Report)
};

// Reads the team records of FILE under a shared lock, and with `history` its history under the
// same lock. Throws Failure with the system's reason when it cannot be opened, locked or read, or
// when it is too short to be the game's data file.
Game load_game(kit::FileSystem& files, const std::string& path, double lock_seconds = kLockSeconds,
               kit::FoundHistory* history = nullptr);

struct UpdateOptions {
  bool dry_run = false;  // read and report, write nothing
  bool backup = false;   // copy FILE to a new backup before the first change
  double lock_seconds = kLockSeconds;
  // When set, FILE must still be this file: another one swapped in under its name is refused
  // with FileReplaced.
  const kit::FileId* expected = nullptr;
  // The program changing FILE, as its history names it ("paletas set", "paletas studio").
  std::string program;
};

// A change refused because FILE is no longer the file that was read.
class FileReplaced : public Failure {
 public:
  using Failure::Failure;
};

struct Update {
  std::vector<Change> changes;  // what changed (or would); nothing was written when empty
  std::string backup;           // the backup made, if any
  std::string note;             // what was done about an interrupted save found first
  std::string warning;          // a dry run's: what was left alone at a journal's place
  std::string unguarded;        // why the save had no journal, when it had none
  std::string elsewhere;        // that FILE has names in other folders, not guarded there
  std::string unrecorded;       // why the save is not in FILE's history, when it is not
  std::string history_began;    // that it began FILE's history beside another file's
};

// Changes FILE: `edit` gets the team table as it stands on disk under the lock and changes it (or
// throws Failure, and nothing is written). Throws Failure, with nothing written, when FILE cannot
// be opened, locked or read, is too short, changes length meanwhile, or the backup cannot be
// made; and when a write or the read-back fails (the file may then hold part of the change).
// Only colour words are ever written: bytes 30..33 of each record keep what is on disk.
Update update_game(kit::FileSystem& files, const std::string& path,
                   const std::function<void(kit::TeamTable&)>& edit, const UpdateOptions& options);
// The same, `edit` given FILE's history too (kit/history.h), read under the same lock.
Update update_game(kit::FileSystem& files, const std::string& path,
                   const std::function<void(const kit::FoundHistory&, kit::TeamTable&)>& edit,
                   const UpdateOptions& options);

// Throws the Failure that says what `report` means for FILE, when it is not ok().
void check_report(const kit::Report& report, const std::string& path, bool saving);

}  // namespace table
