#include "table/clash.h"

#include <cmath>

namespace table {

double colour_distance(uint16_t a, uint16_t b) {
  const kit::Components x = kit::decode_word(a), y = kit::decode_word(b);
  double sum = 0;
  for (kit::Component c : kit::kComponentsInOrder) {
    const double d = kit::preview_level(x[c]) - kit::preview_level(y[c]);
    sum += d * d;
  }
  return std::sqrt(sum);
}

std::vector<std::pair<int, int>> kit_pairs() {
  std::vector<std::pair<int, int>> pairs;
  for (int team = 1; team <= 35; ++team) pairs.push_back({team, team + 36});
  for (int team = 73; team <= 79; ++team) pairs.push_back({team, team + 7});
  return pairs;
}

std::vector<Finding> team_findings(const kit::TeamTable& table, int team, double threshold) {
  std::vector<Finding> findings;
  for (int slot = 0; slot < kit::kSlotCount; ++slot) {
    const uint16_t word = kit::slot_word(table, team, slot);
    if (word & kit::kBit15) findings.push_back({Finding::Kind::kBit15, team, 0, slot, word, 0});
  }
  const double d = colour_distance(kit::slot_word(table, team, kit::kShirt1),
                                   kit::slot_word(table, team, kit::kPants1));
  if (d < threshold) findings.push_back({Finding::Kind::kShirtAndPants, team, 0, 0, 0, d});
  return findings;
}

std::optional<Finding> pair_finding(const kit::TeamTable& table, std::pair<int, int> pair,
                                    double threshold) {
  const double d = colour_distance(kit::slot_word(table, pair.first, kit::kShirt1),
                                   kit::slot_word(table, pair.second, kit::kShirt1));
  if (d >= threshold) return std::nullopt;
  return Finding{Finding::Kind::kShirtsOfTwoKits, pair.first, pair.second, 0, 0, d};
}

std::vector<Finding> check_table(const kit::TeamTable& table, double threshold) {
  std::vector<Finding> findings;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (const Finding& f : team_findings(table, team, threshold)) findings.push_back(f);
  for (const auto& pair : kit_pairs())
    if (auto f = pair_finding(table, pair, threshold)) findings.push_back(*f);
  return findings;
}

}  // namespace table
