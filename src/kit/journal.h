// The journal of a save: what it holds, where it is found, and when it is believed.
//
// A save writes its journal beside the file itself, a symbolic link resolved, named after the
// name the file was given there with "-journal" after it (or, when something else has that name,
// the first free of "-2-journal", "-3-journal" and on); the journal records the file's identity
// (device and inode, or volume serial and file index). A program opening the file looks at every
// "*-journal" in that folder and takes those that record this file, so that a save cut short is
// put right whatever name the file is opened by: a link's, a hard link's in the same folder,
// another case of the name on Windows.
//
// A journal is believed only when it is provably the file's own: a regular file (never a link,
// and the file opened is what is checked, not the name), owned by the file's owner or by the user
// running, an account the system knows, writable by no one who may not write the file, and
// recording this file. Anything else at the journal's place is left as it is, and said. Recovery
// decides on the colour words alone (bytes 0..29 of each record) and puts back only those: the
// game's four bytes are its own.
#pragma once

#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/kit_record.h"

namespace kit {

// The journal's name for a file of `name`: the name with "-journal" after it; with `n` above 1,
// "-n-journal", for a save that finds the names before it taken by something else.
std::string journal_name(const std::string& name, int n = 1);

// The bytes of a journal of the file `id`: its blocks as they were and as they are to be.
std::string journal_bytes(const FileId& id, const TeamTable& old_blocks,
                          const TeamTable& new_blocks);

// What was found of a save that another program did not finish, and what was done about it.
enum class Recovery {
  kNone,     // no journal
  kCleared,  // a journal whose save had finished or had not begun: removed, nothing to do
  kPutBack,  // the save was cut short: the colour words from before it were put back
  kTorn,     // a journal that is not whole (the blocks were not touched yet): removed
  kForeign,  // a journal of the file that does not fit it as it stands: removed, the file left
};

// Why what stands at a journal's place, or claims to be the file's journal, is not acted on.
enum class Distrust {
  kNone,
  kFolder,
  kPipe,
  kDevice,
  kOtherKind,
  kLink,
  kDanglingLink,
  kUnreadable,
  kNotJournal,    // a file, but no journal of this program
  kOtherFile,     // the journal of another file
  kOtherOwner,    // owned by neither the file's owner nor the user running
  kOpenToOthers,  // may be written by users who may not write the file
  kOwnerUnknown,  // the system does not say who may change it
  kEarlierUnfit,  // an earlier version's journal, which records no file, that does not fit it
};

// Why what stands at the place of a record kept beside the file (a journal, a history) and is of
// `kind`, not a regular file this program may read, is not acted on.
Distrust distrust_of_kind(Kind kind);

// Whether two identities, each as its own system numbers files, are of one file. Within one
// scheme the whole of them; across schemes (a journal the Linux tool wrote, read by a Windows
// program under Wine, or the other way) the file number alone, which Wine takes from the inode:
// what records a file is only ever looked for in the folder of the file itself, all of it on one
// device.
bool same_file(const FileId& a, const FileId& b);

// The name a distrust goes by in a fault's values ("other_owner").
const char* standing_name(Distrust distrust);

// A journal of the file, believed.
struct Journal {
  std::string name;
  bool whole = false;    // all there and its checksum right; else torn, never acted on
  bool records = false;  // it records the file's identity (an earlier version's does not)
  TeamTable old_blocks{};
  TeamTable new_blocks{};
};

// Something left alone beside a file.
struct Left {
  std::string name;  // "" when there is none
  Distrust distrust = Distrust::kNone;
  std::string detail;  // its owner, or the system's words
};

// What stands beside a file: its journals, the first thing left alone (which a reader and a save
// say), and the first of them that may be the file's own journal all the same: not believed, but
// of one who may write the file (a save refuses then: what the file holds may want putting right,
// and that is the user's to decide). What is no journal of the file, or is of one who may not write
// the file, is no obstacle: a save writes its journal under a free name of its own.
struct Beside {
  std::vector<Journal> journals;
  Left left;
  Left blocking;
};

// Finds the journals of `file`, open under its lock, whose own name is `real` (links resolved):
// the one at `real`'s journal name and every other "*-journal" of its folder that records it.
Beside find_journals(FileSystem& files, const std::string& real, File& file);

// Whether a journal owned and writable as `journal` is may be believed beside a file owned and
// writable as `file`: owned by its owner or the user, an account the system knows, and writable by
// no one else who may not write it. kNone when it may, or why not.
Distrust distrust_of(const Keepers& journal, const Keepers& file);

// Whether the owner of what is kept as `someone` may write the file kept as `file`: the user, the
// file's owner, the system's own, a member of a group that may write it, or anyone when everyone
// may. One who may not could never have written a journal of the file's own.
bool may_write(const Keepers& someone, const Keepers& file);

// What a journal says is to be done with blocks that stand as `now`: kCleared, kPutBack, kTorn or
// kForeign; kNone for an earlier version's journal that does not fit them, to be left alone.
Recovery judge(const Journal& journal, const TeamTable& now);

// `now` with the colour words of every record taken from `from`: bytes 30..33 stay `now`'s.
TeamTable with_colour_words(const TeamTable& now, const TeamTable& from);

}  // namespace kit
