/*
 * Lists what an away side can wear against a home kit, as pairs of slots to measure, and picks one
 * by the distances. The list is built from team numbers alone and measured afterwards, so the same
 * list can be judged again on a changed table. A distance equal to the threshold passes, both when
 * a choice is taken and when its clashes are listed.
 */
#include "table/fixture_options.h"

#include <algorithm>
#include <cmath>

namespace table {

// Either kit leads to the same number: 38 and 2 both give 2. A team without a partner gives
// itself.
int first_kit(int team) {
  const std::optional<int> partner = kit_partner(team);
  return partner && *partner < team ? *partner : team;
}

std::vector<Option> options_of(int home, int away) {
  const auto shirt = [](int team) { return Place{team, kit::kShirt1}; };
  const auto pants = [](int team) { return Place{team, kit::kPants1}; };
  const auto wearing = [&](Wear wear, KitChoice choice) {
    Option option{
        wear, choice, {{shirt(wear.shirt), shirt(home)}, {pants(wear.pants), pants(home)}}};
    // Callers read the pairs by position: 0 is the shirts, 1 the pants, and 2 is there for a mix
    // only.
    if (wear.shirt != wear.pants) option.pairs.push_back({shirt(wear.shirt), pants(wear.pants)});
    return option;
  };
  const int first = first_kit(away);
  const std::optional<int> other = kit_partner(first);
  if (first_kit(home) == first) {
    // A side against itself: never in the kit the home side wears, unless it has no other.
    if (!other) return {wearing({first, first}, KitChoice::kFirst)};
    return {home == first ? wearing({*other, *other}, KitChoice::kOther)
                          : wearing({first, first}, KitChoice::kFirst)};
  }
  std::vector<Option> options = {wearing({first, first}, KitChoice::kFirst)};
  if (other) {
    options.push_back(wearing({*other, *other}, KitChoice::kOther));
    options.push_back(wearing({*other, first}, KitChoice::kMixed));
    options.push_back(wearing({first, *other}, KitChoice::kMixed));
  }
  return options;
}

double distance(const kit::TeamTable& table, const Pairing& p, const Vision& vision,
                Measure measure) {
  return colour_distance(kit::slot_word(table, p.a.team, p.a.slot),
                         kit::slot_word(table, p.b.team, p.b.slot), vision, measure);
}

std::vector<Pairing> failing(const kit::TeamTable& table, const Option& option, const Rule& rule) {
  std::vector<Pairing> found;
  for (const Pairing& p : option.pairs)
    for (const Vision& vision : rule.visions)
      if (distance(table, p, vision, rule.measure) < rule.threshold) {
        found.push_back(p);
        // One failing vision is enough; going on would list the pair once for each vision it fails
        // in.
        break;
      }
  return found;
}

namespace {

// The least distance of a choice over its pairs and the rule's visions.
double least(const kit::TeamTable& table, const Option& option, const Rule& rule) {
  double d = HUGE_VAL;
  for (const Vision& vision : rule.visions)
    for (const Pairing& p : option.pairs) d = std::min(d, distance(table, p, vision, rule.measure));
  return d;
}

}  // namespace

std::optional<size_t> choose(const kit::TeamTable& table, const std::vector<Option>& options,
                             const Rule& rule) {
  std::optional<size_t> mix;
  double mix_least = 0;
  for (size_t i = 0; i < options.size(); ++i) {
    const double d = least(table, options[i], rule);
    if (d < rule.threshold) continue;
    // A whole kit is taken as soon as it clears, so a mix wins only when no whole kit does.
    if (options[i].choice != KitChoice::kMixed) return i;
    // With a threshold of 40, mixes at 45 and 52 give the second. On a tie the earlier stays.
    if (!mix || d > mix_least) {
      mix = i;
      mix_least = d;
    }
  }
  return mix;
}

}  // namespace table
