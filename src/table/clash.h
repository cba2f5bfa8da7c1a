// The clash rule: colours too close to tell apart as the preview shows them, where a referee or
// a player must tell them apart; and words with bit 15 set, which the game does not expect.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kit/kit_record.h"

namespace table {

inline constexpr double kDefaultClashThreshold = 48;
inline constexpr double kMaxColourDistance = 442;  // black to white: 255 x sqrt(3), rounded up

// The distance of two words as the preview shows them: 0..255 a channel, Euclidean.
double colour_distance(uint16_t a, uint16_t b);

// The first and second kits of each side: team n and n + 36 for 1..35, and 73..79 with 80..86.
std::vector<std::pair<int, int>> kit_pairs();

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
};

// Every finding of the table, team by team (bit 15 and shirt against pants), then the kit pairs.
std::vector<Finding> check_table(const kit::TeamTable& table, double threshold);

// The same rule a team or a pair at a time, for marks kept up to date as teams change: the
// findings of `team` alone (bit 15, shirt against pants), and whether the shirts of a pair clash.
std::vector<Finding> team_findings(const kit::TeamTable& table, int team, double threshold);
std::optional<Finding> pair_finding(const kit::TeamTable& table, std::pair<int, int> pair,
                                    double threshold);

}  // namespace table
