// The least changes that clear a fixture that no choice of the away side clears, and the fixes of
// a whole group (table/fixtures.h).
//
// A change is one colour of one kit, found as the clash rule's fixes are (table/clash_fix.h:
// least change first, in the visions of the fix): the colour of a shirt1 or a pants1 of either
// side that clears, for one of the away side's choices, what it clashes in, and keeps clear
// everything that slot clears now: what the clash rule measures it against, and every other
// garment of the group it meets in some fixture. So a change never flags another fixture or
// makes a clash, and the group's fixes end. Of as much change, the away side's other kit is
// changed before its first, and either before the home kit (which every other side meets); pants
// before shirts.
//
// One change clears a choice when its slot is in every pair of it that clashes; that is the
// fixture's own fix, which a group's fixtures show. A fixture that no one change clears (its
// shirts and its pants clash at once, say) takes two, or three (a mix's own shirt and pants as
// well), which the group's fixes make: for one choice, a set of the slots of its pairs that
// clash, one in each pair at least, each changed in the order above by the least change of its
// slot that clears its pairs that still clash, on the table as the changes before it left it.
// Fewer changes are taken before more, and of as many the least change in all (levels apart,
// Euclidean, summed); of as much, the first found in the order above. The fixtures' own fixes
// stay one colour: the search of sets is the costly part, and a group's grid is drawn at every
// change while its fixes are made at a click.
#pragma once

#include <optional>
#include <vector>

#include "kit/kit_record.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/edits.h"
#include "table/fixture_options.h"

namespace table {

// Where the fixtures are played: the sides, each by its first kit, and the kits they wear at home
// (a group's, their first kits; a match's, the one kit of its home side).
struct Play {
  std::vector<int> sides;
  std::vector<int> home_kits;
};

// The least change, one colour, that lets one of `options` (the away side's, its side `away` by
// its first kit) clear the home kit; nothing when no one colour does.
std::optional<Change> fixture_fix(const kit::TeamTable& table, const Play& play, int away,
                                  const std::vector<Option>& options, const Rule& rule,
                                  SearchMemo* memo);

// The least changes, in the order they are made, that let one of `options` clear the home kit:
// the least change when there is one, else two or three; none when no three do.
std::vector<Change> fixture_fixes(const kit::TeamTable& table, const Play& play, int away,
                                  const std::vector<Option>& options, const Rule& rule,
                                  SearchMemo* memo);

struct FixedGroup {
  std::vector<SlotWord> words;  // each slot that changes once, in team and slot order
  std::vector<Fixture> left;    // the fixtures still flagged after them: those no changes clear
};

// Fixes every flagged fixture of the group in turn, with as many changes as it takes, measured
// again after each, and goes round again until a round fixes nothing. It ends: each fix clears a
// fixture and flags none.
FixedGroup fix_group(const kit::TeamTable& table, const std::vector<int>& sides, const Rule& rule);

}  // namespace table
