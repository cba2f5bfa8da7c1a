// Fixes for what the clash rule finds (table/clash.h), each one word of one slot, so that the
// tool can apply them and the studio can offer each as one step.
//
// A clash of two slots is fixed by the colour on the game's 32 levels a channel, for one of the
// two, that clears the threshold in the vision the clash is seen in and in normal vision, and
// changes least: a kit that a colour-blind viewer tells apart must stay one that everyone else
// does (a deutan sees green's steps larger than most eyes do). The change is the distance between
// the old and the new colour as the preview shows them in normal vision (what the modder sees,
// whatever the vision measured): levels apart, Euclidean. Of two fixes that change as much, the
// first in this order is taken:
//   1. the second slot of the finding: the pants before the shirt, the second kit's shirt before
//      the first's (a side is known by its first shirt);
//   2. the one farther from the colour it clashed with, in the vision the clash is seen in;
//   3. the lower word.
// A fix never makes a new clash: in each vision of the rule and in normal vision
// (table::fix_visions), the new colour must also clear every colour the rule measures that slot
// against (a first shirt against its pants and against the other kit's shirt) that it clears now,
// the other slot of the clash among them in a vision in which they do not clash. The slot keeps its
// bit 15. When no colour of either slot does all that, there is no fix.
//
// Bit 15 is fixed by clearing it and keeping the colour: bit 15 never shows, so the preview, the
// editor's picture and every distance stay as they were, and nothing a modder chose is lost.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "kit/kit_record.h"
#include "table/clash.h"
#include "table/edits.h"

namespace table {

// The fix of `finding` in `table` as it stands, or nothing when none clears it (or it no longer
// holds).
std::optional<Change> suggest_fix(const kit::TeamTable& table, const Finding& finding,
                                  const Rule& rule);

struct FixedTable {
  std::vector<SlotWord> words;  // each slot that changes once, in team and slot order
  std::vector<Finding> left;    // what the rule still finds after them: those no fix clears
};

// Fixes every finding of check_table in turn, measured again after each fix, and goes round
// again until a round fixes nothing. It ends: each fix clears a clash and makes none.
FixedTable fix_table(const kit::TeamTable& table, const Rule& rule);

// The search under every fix, for other rules of the same kind (a group's fixtures): one slot's
// new colour that clears every colour of `targets` in each of `target_visions` (every vision of
// the fix when empty), and keeps clear each colour of `partners`, and of `targets` in the other
// visions of the fix, in each vision in which its colour clears it now. `rank` orders searches of
// as much change (the lower first), as the header's first rule orders the two slots of a finding.
struct SlotSearch {
  Place place;
  std::vector<Place> targets;
  std::vector<Place> partners;
  int rank = 0;
  std::vector<Vision> target_visions = {};
};

// What searches found, kept by what they measure for a caller that makes many alike on one table
// by one rule (a group's fixtures, most of whose pants are white): a search of one slot against
// the same colours finds the same colour.
struct SearchMemo {
  struct Found {
    int change;
    double margin;
    uint16_t word;
  };
  std::map<std::vector<int>, std::optional<Found>> found;
};

// The least change of all `searches` by the order of the header, or nothing when none clears;
// with `memo`, each search is looked up there first and kept there after.
std::optional<Change> least_change(const kit::TeamTable& table,
                                   const std::vector<SlotSearch>& searches, const Rule& rule,
                                   SearchMemo* memo = nullptr);

}  // namespace table
