// A pack's words brought onto the file as it stands, measured against the bases the pack gives
// (table/pack.h): what each slot held in the file the pack's colours were made against.
//
// A word the file holds already changes nothing; a word whose slot holds its base (or that has no
// base) is the pack's change and is set; a word whose slot holds neither was changed by another
// program since the pack was made, and the pack changes it too: a conflict, which is set or left
// only as the user says, never silently.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/kit_record.h"
#include "table/edits.h"
#include "table/pack.h"

namespace table {

// What a pack's word is to the file's word now, given the base the pack gives its slot.
enum class Against { kHeld, kNew, kChangedSince };
Against against_file(uint16_t file, uint16_t word, std::optional<uint16_t> base);

// The base that `bases` gives `team`'s `slot`, if any.
std::optional<uint16_t> base_of(const std::vector<SlotWord>& bases, int team, int slot);

struct BaseConflict {
  int team;
  int slot;
  uint16_t file;  // what the file holds now
  uint16_t pack;  // what the pack would set
};

// What becomes of a conflict: the pack refused whole, the pack's word set, or the file's kept.
enum class OnConflict { kRefuse, kPack, kFile };

// Sets `pack`'s words in `table`, the file's as it stands, as above. With kRefuse and any
// conflict, `table` is left as it was and the conflicts are returned, in the pack's order.
std::vector<BaseConflict> apply_pack(kit::TeamTable& table, const Pack& pack, OnConflict on);

}  // namespace table
