// Reading and changing a game data file, and reading the other inputs, through the kit's file
// interface.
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

// Reads the team records of FILE under a shared lock. Throws Failure with the system's reason
// when it cannot be opened, locked or read, or when it is too short to be the game's data file.
Game load_game(kit::FileSystem& files, const std::string& path, double lock_seconds = kLockSeconds);

struct UpdateOptions {
  bool dry_run = false;  // read and report, write nothing
  bool backup = false;   // copy FILE to a new backup before the first change
  double lock_seconds = kLockSeconds;
  // When set, FILE must still be this file: another one swapped in under its name is refused
  // with FileReplaced.
  const kit::FileId* expected = nullptr;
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
};

// Changes FILE: `edit` gets the team table as it stands on disk under the lock and changes it (or
// throws Failure, and nothing is written). Throws Failure, with nothing written, when FILE cannot
// be opened, locked or read, is too short, changes length meanwhile, or the backup cannot be
// made; and when a write or the read-back fails (the file may then hold part of the change).
// Only colour words are ever written: bytes 30..33 of each record keep what is on disk.
Update update_game(kit::FileSystem& files, const std::string& path,
                   const std::function<void(kit::TeamTable&)>& edit, const UpdateOptions& options);

// A file written under a name that nothing had.
struct NewFile {
  kit::WriteResult result;  // kNameTaken: none of the first 1000 names was free
  std::string name;         // the name written, or tried when the write failed
};

// Writes `bytes` under the first of name_for(1), name_for(2), ... that nothing has (a file, a
// folder or a link): never over anything. The file takes the permissions, owner and group of the
// file named `like`, when one is (see kit::FileSystem::write_file). On kFailed, files.error()
// says why.
NewFile write_new_file(kit::FileSystem& files, const std::function<std::string(int)>& name_for,
                       const std::string& bytes, const char* like = nullptr);

// Throws the Failure that says what `report` means for FILE, when it is not ok().
void check_report(const kit::Report& report, const std::string& path, bool saving);

// An output refused because it is the same file as one of the command's inputs.
class OutputIsInput : public Failure {
 public:
  using Failure::Failure;
};

// An input file of a command, with the name its command line gives it ("FILE", "--template").
struct Input {
  const char* role;
  std::string path;
};

// Throws OutputIsInput when `output` is the same file as one of `inputs`, told by the file the
// names stand for (through symbolic and hard links), not by the names. "-" and a name that no
// file has yet are never the same file as anything.
void refuse_output_over_input(kit::FileSystem& files, const std::string& output,
                              const std::vector<Input>& inputs);

// The whole of a small input file (a pack), refused unseen when it is longer than `max_bytes`.
std::string read_small_file(kit::FileSystem& files, const std::string& path, size_t max_bytes);
// The same of a file open already, which `path` names in messages.
std::string read_small_file(kit::File& file, const std::string& path, size_t max_bytes);

}  // namespace table
