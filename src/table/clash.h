// The clash rule: colours too close to tell apart as the preview shows them, where a referee or
// a player must tell them apart; and words with bit 15 set, which the game does not expect. The
// distances are measured by a measure (table/measure.h) as a viewer with a vision sees the colours
// (table/vision.h), in one vision or in several at once: red against green is the commonest clash
// of all for a red-green colour-blind viewer, and each finding says the vision it is seen in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "kit/kit_record.h"
#include "table/edits.h"
#include "table/measure.h"
#include "table/vision.h"

namespace table {

// What the rule measures with: a measure, its threshold, and the visions it measures in (one, or
// every full vision for "all").
struct Rule {
  Measure measure = Measure::kCiede2000;
  double threshold = kCiede2000Threshold;
  std::vector<Vision> visions = {Vision::kNormal};
};

// The rule in `visions` by `measure`, at the measure's default threshold.
Rule default_rule(std::vector<Vision> visions = {Vision::kNormal},
                  Measure measure = Measure::kCiede2000);

// The visions a fix clears in: the rule's, and normal vision after them when it is not one of them
// (a kit that a colour-blind viewer tells apart must stay one that everyone else does).
std::vector<Vision> fix_visions(const Rule& rule);

// The first and second kits of each side: team n and n + 36 for 1..35, and 73..79 with 80..86.
std::vector<std::pair<int, int>> kit_pairs();

// The other kit of `team`'s side in kit_pairs(), if it has one.
std::optional<int> kit_partner(int team);

// The places the clash rule measures `place` against: a team's shirt1 against its pants1 and its
// kit partner's shirt1, its pants1 against its shirt1. No other slot is measured.
std::vector<Place> measured_with(Place place);

struct Finding {
  enum class Kind {
    kBit15,           // `team`'s `slot` has bit 15 set
    kShirtAndPants,   // `team`'s shirt1 and pants1 are `distance` apart
    kShirtsOfTwoKits  // the shirts of `team` and `other_team` are `distance` apart
  };
  Kind kind;
  int team;
  int other_team;
  int slot;
  uint16_t word;
  double distance;
  Vision vision = Vision::kNormal;  // of a clash: the vision it is seen in
};

// Each kind's name in JSON, as `check --json` writes it and the studio reads it, in the order of
// Finding::Kind.
inline constexpr const char* kFindingKindNames[] = {"bit15", "shirt-and-pants",
                                                    "shirts-of-two-kits"};
static_assert(std::size(kFindingKindNames) == size_t(Finding::Kind::kShirtsOfTwoKits) + 1,
              "a name for every kind of finding");

// Every finding of the table, team by team (bit 15, then shirt against pants in each vision of
// the rule in its order), then the kit pairs (each in each vision).
std::vector<Finding> check_table(const kit::TeamTable& table, const Rule& rule);

// The same rule a team or a pair at a time, for marks kept up to date as teams change: the
// findings of `team` alone (bit 15, shirt against pants), and those of the shirts of a pair.
std::vector<Finding> team_findings(const kit::TeamTable& table, int team, const Rule& rule);
std::vector<Finding> pair_findings(const kit::TeamTable& table, std::pair<int, int> pair,
                                   const Rule& rule);

// The finding the rule makes now of what `asked` names (its kind, its team, the other kit of a
// pair in either order, the slot of bit 15, the vision of a clash), if the table still gives it;
// its distance and word as they are now. A pair that is not one of kit_pairs() is never a
// finding, nor a clash in a vision the rule does not measure in.
std::optional<Finding> current_finding(const kit::TeamTable& table, const Finding& asked,
                                       const Rule& rule);

}  // namespace table
