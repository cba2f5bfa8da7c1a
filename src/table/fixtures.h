// A group's fixtures: every ordered pair of its sides, home and away, and the kit each side wears.
//
// A side is a team's two kits (table::kit_pairs: team n and n + 36 for 1..35, 73..79 with
// 80..86), known by its first; a team of one kit is a side of one kit. The home side wears its
// first kit. The away side wears, in this order, the first that clears the home side's kit in
// every vision of the rule:
//   first   its first kit;
//   other   its other kit;
//   mixed   a mix of the two, garment by garment: the other kit's shirt with the first's pants and
//           socks, then the first's shirt with the other's pants and socks; of two that clear, the
//           one farther from a clash (its least distance the larger);
//   none    nothing clears: the fixture is flagged, with the least change that would clear it
//           (table/fixture_fix.h).
// What the away side wears clears the home kit when, in each vision, its shirt is as far as the
// threshold from the home shirt, its pants from the home pants, and (for a mix, whose garments
// never met before) its own shirt from its own pants. Socks are not measured, as the clash rule
// measures none.
//
// A match is a fixture of any two kits (the match view's): the home side in the kit it is given,
// either of its two, and the away side's choices as above. When the two are kits of one side (its
// two kits side by side), the away side's one choice is the kit the home side does not wear (a
// side of one kit has only that one, which clashes).
#pragma once

#include <iterator>
#include <optional>
#include <vector>

#include "kit/kit_record.h"
#include "table/clash.h"
#include "table/edits.h"

namespace table {

// The sides of `teams` by their first kits: each side once, in the order first named. Throws
// Failure when they are fewer than two: a group plays no fixture.
std::vector<int> group_sides(const std::vector<int>& teams);

enum class KitChoice { kFirst, kOther, kMixed, kNone };
inline constexpr const char* kKitChoiceNames[] = {"first", "other", "mixed", "none"};
static_assert(std::size(kKitChoiceNames) == int(KitChoice::kNone) + 1, "a name for every choice");

// What a side wears: the kit (by team number) of its shirt, and of its pants and socks.
struct Wear {
  int shirt;
  int pants;
};

// How far apart the two sides are in one vision, as they wear their kits.
struct Apart {
  Vision vision;
  double shirts;
  double pants;
  bool clash;  // a distance the away side's choice is measured by is under the threshold
};

struct Fixture {
  int home;  // sides by their first kits
  int away;
  Wear home_wears;
  Wear away_wears;  // when no choice clears: the one the fix clears, or the first kit
  KitChoice choice;
  std::vector<Apart> apart;   // in each vision of the rule
  std::optional<Change> fix;  // when no choice clears, the least change that would
};

// The fixture of two sides (by their first kits).
Fixture fixture(const kit::TeamTable& table, int home, int away, const Rule& rule);

// Every fixture of the group of `sides` (group_sides), home side by home side, in the order of
// the sides.
std::vector<Fixture> group_fixtures(const kit::TeamTable& table, const std::vector<int>& sides,
                                    const Rule& rule);

// A choice the away side has in a match, measured: what it wears, and how far (the least of the
// rule's visions) its shirt is from the home shirt, its pants from the home pants, and for a mix
// its own shirt from its own pants.
struct Choice {
  KitChoice choice;
  Wear wears;
  double shirts;
  double pants;
  std::optional<double> own;
  bool clears;  // every distance at least the threshold in every vision of the rule
};

struct Match {
  Fixture fixture;
  std::vector<Choice> choices;  // the away side's, in the order they are taken
};

// The match of the home side in the kit `home` against the side of the kit `away`.
Match match(const kit::TeamTable& table, int home, int away, const Rule& rule);

}  // namespace table
