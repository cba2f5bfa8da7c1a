// A colour word that two sides changed, each its own way, and the user's word on which to keep:
// what a save asks about (the file and the studio), and what bringing back a last run's unsaved
// changes asks about (the file and that run's studio); and the tables a save writes and a reload
// leaves, merged at the colour word.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/kit_record.h"

namespace studio {

struct Conflict {
  int team;
  int slot;
  uint16_t file;    // what the file holds now
  uint16_t studio;  // what the studio would write
};

// What to keep of a conflicting word.
enum class Keep { kFile, kStudio };
struct ConflictChoice {
  int team;
  int slot;
  Keep keep;
};

// The choice made for `team`'s `slot`, or null when none was.
const ConflictChoice* choice_for(const std::vector<ConflictChoice>& choices, int team, int slot);

// A save that found undecided conflicts, thrown out of the locked update so that nothing is
// written.
struct Undecided {
  std::vector<Conflict> conflicts;
};

// The table a save writes: `disk` with each word the studio changed since `base` (`mine` is the
// studio's table), a word changed on both sides only as `choices` (or `overwrite`) say. Throws
// Undecided for the others.
kit::TeamTable merged_for_save(const kit::TeamTable& base, const kit::TeamTable& mine,
                               const kit::TeamTable& disk, bool overwrite,
                               const std::vector<ConflictChoice>& choices);

// The working table a reload leaves: `mine` with each word another program saved (`disk` where
// it differs from `base`), but a word the studio changed its own way too only as `choices` (or
// `overwrite`, for the studio's) say. Throws Undecided for the others.
kit::TeamTable merged_for_reload(const kit::TeamTable& base, const kit::TeamTable& mine,
                                 const kit::TeamTable& disk, bool overwrite,
                                 const std::vector<ConflictChoice>& choices);

}  // namespace studio
