// The unsaved changes that earlier runs of a studio on the same file left, offered back to this
// one, and what bringing them back would do now.
//
// Every run, however it ends (stopped or killed), leaves its running pack (recovery.h), and a run
// that could not keep it there leaves a pack of its own (pack_places.h names them all). The next
// one believes each only when it is provably a pack of the studio's of this user: opened without
// following a link, a regular file owned by the user with no other name, writable by no one who
// may not write the game file, and read whole as a pack. Each is then offered, newest first, where
// it is, until it is brought back or dropped; anything else at a pack's name is left as it is and
// said.
//
// Their pack keeps, beside each word, what its slot held in the file when the change was made
// (its base; table/pack.h). So a word the file holds already is dropped (the last run saved it,
// or it was imported since), a word whose slot still holds its base is brought back, and a word
// whose slot the file holds otherwise than at its base was changed by another program since: a
// conflict, asked about as a save asks, never silently reverted. A pack without bases (of an
// earlier version) has each word brought back as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/kit_record.h"
#include "studio/conflicts.h"
#include "studio/pack_places.h"
#include "table/edits.h"

namespace studio {

struct LastRunOffer {
  std::string file;   // the pack's name, as it is opened
  std::string shown;  // as people are told it: its name beside FILE, its whole name elsewhere
  int64_t time = 0;   // when it was last written, in seconds since 1970
  int64_t order = 0;  // the same in the system's own finer units, to tell the newest
  std::vector<table::SlotWord> words;
  std::vector<table::SlotWord> bases;  // of some of the words' slots
};

struct LastRuns {
  std::vector<LastRunOffer> offers;     // newest first
  std::vector<std::string> left_alone;  // "NAME: what it is; it was left as it is", each
};

// Every pack that earlier runs left at `places`, as above. What its words say quotes no more of a
// file than a pack's fault quotes (60 characters).
LastRuns find_last_runs(kit::FileSystem& files, const std::string& path, const PackPlaces& places);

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
