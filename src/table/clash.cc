/*
 * Measures how far apart colours look, over the three channels of seen_colour, and holds the
 * distance against a threshold. The full check and the lookup of one finding both go through
 * team_findings and pair_finding, so they judge alike. Which kits belong together is decided in
 * kit_pairs alone, and the partner lookup and the match build on it.
 */
#include "table/clash.h"

#include <algorithm>
#include <cmath>

namespace table {

double colour_distance(uint16_t a, uint16_t b, Vision vision) {
  return seen_distance(seen_colour(a, vision), seen_colour(b, vision));
}

double seen_distance(const Seen& x, const Seen& y) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (x[i] - y[i]) * (x[i] - y[i]);
  return std::sqrt(sum);
}

std::vector<std::pair<int, int>> kit_pairs() {
  std::vector<std::pair<int, int>> pairs;
  // Gives 1 with 37 up to 35 with 71, then 73 with 80 up to 79 with 86. The lower number comes
  // first, and 36, 72 and 87 to 89 are in no pair.
  for (int team = 1; team <= 35; ++team) pairs.push_back({team, team + 36});
  for (int team = 73; team <= 79; ++team) pairs.push_back({team, team + 7});
  return pairs;
}

std::optional<int> kit_partner(int team) {
  for (const auto& [first, second] : kit_pairs()) {
    if (team == first) return second;
    if (team == second) return first;
  }
  return std::nullopt;
}

std::vector<Place> measured_with(Place place) {
  if (place.slot == kit::kPants1) return {{place.team, kit::kShirt1}};
  if (place.slot != kit::kShirt1) return {};
  std::vector<Place> places = {{place.team, kit::kPants1}};
  if (const std::optional<int> partner = kit_partner(place.team))
    places.push_back({*partner, kit::kShirt1});
  return places;
}

std::vector<Finding> team_findings(const kit::TeamTable& table, int team, double threshold,
                                   Vision vision) {
  std::vector<Finding> findings;
  for (int slot = 0; slot < kit::kSlotCount; ++slot) {
    const uint16_t word = kit::slot_word(table, team, slot);
    if (word & kit::kBit15) findings.push_back({Finding::Kind::kBit15, team, 0, slot, word, 0});
  }
  const double d = colour_distance(kit::slot_word(table, team, kit::kShirt1),
                                   kit::slot_word(table, team, kit::kPants1), vision);
  // A distance equal to the threshold is no finding: at 48, 47.9 is reported and 48 is not.
  if (d < threshold) findings.push_back({Finding::Kind::kShirtAndPants, team, 0, 0, 0, d});
  return findings;
}

std::optional<Finding> pair_finding(const kit::TeamTable& table, std::pair<int, int> pair,
                                    double threshold, Vision vision) {
  const double d = colour_distance(kit::slot_word(table, pair.first, kit::kShirt1),
                                   kit::slot_word(table, pair.second, kit::kShirt1), vision);
  if (d >= threshold) return std::nullopt;
  return Finding{Finding::Kind::kShirtsOfTwoKits, pair.first, pair.second, 0, 0, d};
}

std::vector<Finding> check_table(const kit::TeamTable& table, double threshold, Vision vision) {
  std::vector<Finding> findings;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (const Finding& f : team_findings(table, team, threshold, vision)) findings.push_back(f);
  for (const auto& pair : kit_pairs())
    if (auto f = pair_finding(table, pair, threshold, vision)) findings.push_back(*f);
  return findings;
}

std::optional<Finding> current_finding(const kit::TeamTable& table, const Finding& asked,
                                       double threshold, Vision vision) {
  switch (asked.kind) {
    case Finding::Kind::kShirtsOfTwoKits: {
      // Puts the lower number first, as kit_pairs does, so 37 and 1 are looked up as 1 and 37.
      const std::pair<int, int> pair = std::minmax(asked.team, asked.other_team);
      if (kit_partner(pair.first) != pair.second) return std::nullopt;
      return pair_finding(table, pair, threshold, vision);
    }
    case Finding::Kind::kBit15:
    case Finding::Kind::kShirtAndPants:
      break;
  }
  // Bit 15 can be set in several slots of a team, so that kind must match by slot too.
  for (const Finding& f : team_findings(table, asked.team, threshold, vision))
    if (f.kind == asked.kind && (f.kind != Finding::Kind::kBit15 || f.slot == asked.slot)) return f;
  return std::nullopt;
}

Match match_kits(const kit::TeamTable& table, int home, int away, double threshold, Vision vision) {
  std::vector<int> kits = {away};
  if (const std::optional<int> partner = kit_partner(away))
    kits.insert(*partner < away ? kits.begin() : kits.end(), *partner);
  // Of two kits at most one is home, so front() below has a kit to give: home 1 against away 37
  // leaves just 37. A lone kit stays even when it is home itself.
  if (kits.size() > 1) kits.erase(std::remove(kits.begin(), kits.end(), home), kits.end());
  Match match{{}, kits.front()};
  const uint16_t home_shirt = kit::slot_word(table, home, kit::kShirt1);
  double farthest = -1;
  for (int team : kits) {
    const double d = colour_distance(kit::slot_word(table, team, kit::kShirt1), home_shirt, vision);
    match.kits.push_back({team, d, d < threshold});
    // Strictly greater keeps the earlier kit on a tie, and the start at -1 lets the first kit win
    // even at distance 0.
    if (d > farthest) {
      farthest = d;
      match.choice = team;
    }
  }
  return match;
}

}  // namespace table
