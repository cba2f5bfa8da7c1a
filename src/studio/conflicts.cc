/*
 * Two three-way merges over every slot of every team, each comparing the word in `base` with the
 * studio's and the file's. A save starts from the file and lays the studio's changes over it,
 * while a reload starts from the studio's table and lays the file's over it. Both gather every
 * clash without a choice before throwing, so the user can be asked about all of them at once.
 */
#include "studio/conflicts.h"

namespace studio {

// The first match wins if a slot is listed twice. The pointer leads into `choices`, so it lasts no
// longer than that vector.
const ConflictChoice* choice_for(const std::vector<ConflictChoice>& choices, int team, int slot) {
  for (const ConflictChoice& choice : choices)
    if (choice.team == team && choice.slot == slot) return &choice;
  return nullptr;
}

kit::TeamTable merged_for_save(const kit::TeamTable& base, const kit::TeamTable& mine,
                               const kit::TeamTable& disk, bool overwrite,
                               const std::vector<ConflictChoice>& choices) {
  std::vector<Conflict> undecided;
  kit::TeamTable merged = disk;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const uint16_t was = kit::slot_word(base, team, slot);
      const uint16_t studio = kit::slot_word(mine, team, slot);
      const uint16_t file = kit::slot_word(disk, team, slot);
      if (studio == was) continue;  // the file's word stands
      Keep keep = Keep::kStudio;
      // With base 0x1000, studio 0x1001 and file 0x1002, a choice is needed; with file 0x1000 or
      // 0x1001, the studio's word goes in unasked.
      if (file != was && file != studio && !overwrite) {
        const ConflictChoice* chosen = choice_for(choices, team, slot);
        if (!chosen) {
          undecided.push_back({team, slot, file, studio});
          continue;
        }
        keep = chosen->keep;
      }
      if (keep == Keep::kStudio) kit::set_slot_word(merged, team, slot, studio);
    }
  if (!undecided.empty()) throw Undecided{undecided};
  return merged;
}

kit::TeamTable merged_for_reload(const kit::TeamTable& base, const kit::TeamTable& mine,
                                 const kit::TeamTable& disk, bool overwrite,
                                 const std::vector<ConflictChoice>& choices) {
  std::vector<Conflict> undecided;
  kit::TeamTable merged = mine;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const uint16_t was = kit::slot_word(base, team, slot);
      const uint16_t studio = kit::slot_word(mine, team, slot);
      const uint16_t file = kit::slot_word(disk, team, slot);
      if (file == was || file == studio) continue;  // nothing new, or the same on both sides
      Keep keep = Keep::kFile;
      if (studio != was && !overwrite) {
        const ConflictChoice* chosen = choice_for(choices, team, slot);
        if (!chosen) {
          undecided.push_back({team, slot, file, studio});
          continue;
        }
        keep = chosen->keep;
      } else if (studio != was) {
        // `overwrite` settles the clash for the studio, whose word `merged` already holds.
        keep = Keep::kStudio;
      }
      if (keep == Keep::kFile) kit::set_slot_word(merged, team, slot, file);
    }
  if (!undecided.empty()) throw Undecided{undecided};
  return merged;
}

}  // namespace studio
