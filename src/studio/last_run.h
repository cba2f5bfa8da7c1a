// The unsaved changes that the last run of a studio on the same file left, offered back to this
// one, and what bringing them back would do now.
//
// Every run, however it ends (stopped or killed), leaves its running pack (recovery.h). The next
// one believes it only when it is provably a pack of the studio's of this user: opened without
// following a link, a regular file owned by the user with no other name, writable by no one who
// may not write the game file, and read whole as a pack, all before anything is copied or moved.
// Then it is moved out of the way to a name that nothing replaces (FILE.unsaved.json, or .2, ...),
// with the game file's permissions, and offered back. Anything else at its name is left as it is,
// and the studio does not start: its own pack would replace it.
//
// Their pack keeps, beside each word, what its slot held in the file when the change was made
// (its base; table/pack.h). So a word the file holds already is dropped (the last run saved it,
// or it was imported since), a word whose slot still holds its base is brought back, and a word
// whose slot the file holds otherwise than at its base was changed by another program since: a
// conflict, asked about as a save asks, never silently reverted. A pack without bases (of an
// earlier version) has each word brought back as it is.
#pragma once

#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/kit_record.h"
#include "studio/conflicts.h"
#include "table/edits.h"

namespace studio {

struct LastRunOffer {
  std::string file;  // the pack they are kept in
  std::vector<table::SlotWord> words;
  std::vector<table::SlotWord> bases;  // of some of the words' slots
};

// Takes what the last run left at running_pack_name(path), as above: the offer, whose `file` is ""
// when nothing was left. Throws table::Failure, leaving everything as it is, when something stands
// there that is not such a pack or it cannot be moved; its words quote no more of it than a
// pack's fault quotes (60 characters).
LastRunOffer take_last_run(kit::FileSystem& files, const std::string& path);

// What bringing an offer back would do.
struct BringBackPlan {
  std::vector<table::SlotWord> words;  // to set, each a word the file does not hold
  std::vector<Conflict> conflicts;     // undecided: `studio` is the last run's word
};

// The plan of bringing `offer` back onto the file's table `file`: a conflicting word is set when
// `overwrite` or its choice keeps the studio's, dropped when its choice keeps the file's, and
// undecided otherwise.
BringBackPlan plan_bring_back(const LastRunOffer& offer, const kit::TeamTable& file, bool overwrite,
                              const std::vector<ConflictChoice>& choices);

}  // namespace studio
