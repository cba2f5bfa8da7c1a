// The lock of a game file that every read and save of the discipline takes (kit/game_save.h), and
// the rule of who may take it.
//
// The rule: the lock writers wait for is one that only those who may write the file can take. A
// lock of the file itself would not do: Linux grants a lock of any kind (flock, a record lock for
// reading) on a descriptor opened only for reading, so that a user who may only read the file
// could hold its readers and writers off for good. So the lock is taken of a lock file beside the
// file itself, ".paletas-N.lock" where N is the file's number on its device in hexadecimal (the
// inode; on Windows the file index, which Wine takes from the inode), so that every name of the
// file in its folder leads to one lock: a file that only those who may write the game file may
// open, made by the first program that may write the file to open it, with the game file's
// permissions for writing as its permissions for everything (0644 makes 0600, 0664 0660 in the
// file's group), and kept. A reader takes a shared lock of it,
// a save an exclusive one, waited for in one call that the lock's being let go ends: flock and a
// record lock of fcntl's kind on Linux, which Wine takes for a Windows program's LockFileEx, and
// LockFileEx on Windows, so that the three programs, the editor under Wine too, exclude each other.
//
// Only a lock file that is provably the writers' is taken: a regular file (never a link), owned by
// one who may write the game file, an account the system knows, that nobody else may open. Anything
// else of its name (another user's, made in a shared folder before the first save) is passed over:
// the first free of ".paletas-N-2.lock", ".paletas-N-3.lock" and on is made, and every lock file of
// the writers' that stands is taken, in the order of their names, so that two programs that saw
// different ones still share one. A lock file is held only once it is had and its name still
// names it; one removed meanwhile is let go of and the lock files looked at again, so that the
// first lock of a new file (one that may have replaced another) can remove the folder's stale
// lock files: the user's own, held by no one (each is held while it is removed), of a number that
// names no file of the folder but lock files. A reader who may not write the file (and so may
// not open the writers' lock) reads without one (kit/game_save.h says how it still never sees half
// a save); where no lock file can be made (a folder the user may not write into) the file's own
// lock is taken, as before there were lock files, by readers and saves alike. So it is, after the
// lock files, for a file with names in other folders, whose lock files there programs reaching it
// through this folder never see (kit/game_save.cc).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/file_io.h"

namespace kit {

// The lock file's name for the file `id` in `folder` (as FileSystem::folder_of gives it):
// ".paletas-N.lock", and with `n` above 1 ".paletas-N-n.lock".
std::string lock_name(const std::string& folder, const FileId& id, int n = 1);

// Whether a lock file kept as `lock` is the writers' of the file kept as `file`: of one who may
// write the file, an account the system knows, and to be opened by no one who may not write it.
bool writers_only(const Keepers& lock, const Keepers& file);

struct FileLock {
  enum class Taken {
    kHeld,       // every lock file of the writers' is locked (`held`)
    kNone,       // a reader who may not write the file, and so may take no lock of its writers
    kOwnFile,    // no lock file can be made here: the file's own lock is to be taken
    kLockedOut,  // another program held one past the deadline (`holder` says what it was)
    kNotOpened,  // a save: a lock file of the writers' that this user may not open (`error`)
  };
  Taken taken = Taken::kNone;
  std::vector<std::unique_ptr<File>> held;
  Holder holder = Holder::kUnknown;
  std::string name;   // the lock file that could not be had or opened
  std::string error;  // why, in the system's words
};

// Takes the lock of the open file `file`, whose own name is `real`, of `kind`, waiting at most
// `seconds` in all.
FileLock take_file_lock(FileSystem& files, const std::string& real, File& file, LockKind kind,
                        double seconds);

}  // namespace kit
