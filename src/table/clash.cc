/*
 * Measures the colour words of a team table against a rule and reports bit 15 and clashes as
 * findings. kit_pairs decides which teams are compared with each other, and kit_partner and
 * measured_with answer from that same list. team_findings and pair_findings do the measuring;
 * check_table runs them over the whole table, and current_finding runs just one of them again to
 * see whether an earlier finding still holds. Nothing here changes the table.
 */
#include "table/clash.h"

#include <algorithm>
#include <cmath>

namespace table {

Rule default_rule(std::vector<Vision> visions, Measure measure) {
  return {measure, default_threshold(measure), std::move(visions)};
}

std::vector<Vision> fix_visions(const Rule& rule) {
  std::vector<Vision> visions = rule.visions;
  // Added last, so the rule's own visions keep their order: the fix search takes its margin in the
  // first one when it is given no target visions.
  if (std::find(visions.begin(), visions.end(), Vision::kNormal) == visions.end())
    visions.push_back(Vision::kNormal);
  return visions;
}

std::vector<std::pair<int, int>> kit_pairs() {
  std::vector<std::pair<int, int>> pairs;
  // Pairs 1 with 37 up to 35 with 71, so 36 and 72 are in no pair. The lower team comes first in
  // each pair, which current_finding counts on.
  for (int team = 1; team <= 35; ++team) pairs.push_back({team, team + 36});
  for (int team = 73; team <= 79; ++team) pairs.push_back({team, team + 7});
  return pairs;
}

std::optional<int> kit_partner(int team) {
  // Made once: the fixes' searches ask for a kit's partner at every colour they try.
  static const std::vector<std::pair<int, int>> pairs = kit_pairs();
  for (const auto& [first, second] : pairs) {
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

std::vector<Finding> team_findings(const kit::TeamTable& table, int team, const Rule& rule) {
  std::vector<Finding> findings;
  for (int slot = 0; slot < kit::kSlotCount; ++slot) {
    const uint16_t word = kit::slot_word(table, team, slot);
    if (word & kit::kBit15) findings.push_back({Finding::Kind::kBit15, team, 0, slot, word, 0});
  }
  for (const Vision& vision : rule.visions) {
    const double d =
        colour_distance(kit::slot_word(table, team, kit::kShirt1),
                        kit::slot_word(table, team, kit::kPants1), vision, rule.measure);
    // Strictly less: colours exactly at the threshold do not clash. Slot and word stay 0, as a
    // clash names no single slot.
    if (d < rule.threshold)
      findings.push_back({Finding::Kind::kShirtAndPants, team, 0, 0, 0, d, vision});
  }
  return findings;
}

std::vector<Finding> pair_findings(const kit::TeamTable& table, std::pair<int, int> pair,
                                   const Rule& rule) {
  std::vector<Finding> findings;
  for (const Vision& vision : rule.visions) {
    const double d =
        colour_distance(kit::slot_word(table, pair.first, kit::kShirt1),
                        kit::slot_word(table, pair.second, kit::kShirt1), vision, rule.measure);
    if (d < rule.threshold)
      findings.push_back(
          {Finding::Kind::kShirtsOfTwoKits, pair.first, pair.second, 0, 0, d, vision});
  }
  return findings;
}

std::vector<Finding> check_table(const kit::TeamTable& table, const Rule& rule) {
  std::vector<Finding> findings;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (const Finding& f : team_findings(table, team, rule)) findings.push_back(f);
  for (const auto& pair : kit_pairs())
    for (const Finding& f : pair_findings(table, pair, rule)) findings.push_back(f);
  return findings;
}

std::optional<Finding> current_finding(const kit::TeamTable& table, const Finding& asked,
                                       const Rule& rule) {
  std::vector<Finding> now;
  switch (asked.kind) {
    case Finding::Kind::kShirtsOfTwoKits: {
      // Sorted to match kit_pairs: asked about 40 and 4, it measures 4 and 40, and the finding
      // returned has 4 as its team.
      const std::pair<int, int> pair = std::minmax(asked.team, asked.other_team);
      if (kit_partner(pair.first) != pair.second) return std::nullopt;
      now = pair_findings(table, pair, rule);
      break;
    }
    case Finding::Kind::kBit15:
    case Finding::Kind::kShirtAndPants:
      now = team_findings(table, asked.team, rule);
      break;
  }
  for (const Finding& f : now) {
    if (f.kind != asked.kind) continue;
    // A team can have several findings of one kind, so the slot tells bit 15 findings apart and
    // the vision tells clashes apart.
    if (f.kind == Finding::Kind::kBit15 ? f.slot == asked.slot : f.vision == asked.vision) return f;
  }
  return std::nullopt;
}

}  // namespace table
