#include "table/clash_fix.h"

#include <algorithm>
#include <array>
#include <climits>

#include "kit/colour.h"

namespace table {
namespace {

constexpr int kColours = 1 << 15;  // every red, green and blue on the game's levels
constexpr uint16_t kColourBits = 0x7FFF;

// The change from `a` to `b` as the preview shows them: their levels' distance, squared (exact).
int levels_changed(uint16_t a, uint16_t b) {
  const kit::Components x = kit::decode_word(a), y = kit::decode_word(b);
  const int red = x.red - y.red, green = x.green - y.green;
  const int blue = (x.blue & kit::kLevelMax) - (y.blue & kit::kLevelMax);
  return red * red + green * green + blue * blue;
}

struct Candidate {
  int change = INT_MAX;
  int rank = 0;
  double margin = 0;
  Place place = {0, 0};
  uint16_t word = 0;
};

// The order of the header: least change, the lower rank, the larger margin, the lower word.
bool better(const Candidate& a, const Candidate& b) {
  if (a.change != b.change) return a.change < b.change;
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.margin != b.margin) return a.margin > b.margin;
  return a.word < b.word;
}

// Keeps in `best` the best colour of one search, of the colours that no colour to clear is near.
void search(const kit::TeamTable& table, const SlotSearch& s, const Rule& rule, Candidate& best) {
  const uint16_t old_word = kit::slot_word(table, s.place.team, s.place.slot);
  const int old_colour = old_word & kColourBits;
  const auto colour_of = [&](Place p) {
    return kit::slot_word(table, p.team, p.slot) & kColourBits;
  };
  ColourSet blocked(kColours / 64, 0);
  std::vector<int> taken;
  const std::vector<Vision> visions = fix_visions(rule);
  for (const Vision& vision : visions) {
    const std::vector<Point>& seen = every_colour(vision, rule.measure);
    taken.clear();
    // Each colour once a vision: kits share colours, and a group measures many.
    const auto block = [&](int colour) {
      if (std::find(taken.begin(), taken.end(), colour) != taken.end()) return;
      taken.push_back(colour);
      const std::shared_ptr<const ColourSet> near =
          colours_near(colour, vision, rule.measure, rule.threshold);
      for (size_t i = 0; i < blocked.size(); ++i) blocked[i] |= (*near)[i];
    };
    const auto keep_clear = [&](Place p) {
      const int colour = colour_of(p);
      if (!closer_than(seen[old_colour], seen[colour], rule.measure, rule.threshold)) block(colour);
    };
    const bool to_clear = s.target_visions.empty() ||
                          std::find(s.target_visions.begin(), s.target_visions.end(), vision) !=
                              s.target_visions.end();
    for (const Place& p : s.targets) to_clear ? block(colour_of(p)) : keep_clear(p);
    for (const Place& p : s.partners) keep_clear(p);
  }
  // The margin: from the first target, in the first vision it is cleared in.
  const std::vector<Point>& first_seen =
      every_colour(s.target_visions.empty() ? visions[0] : s.target_visions[0], rule.measure);
  const int first_target = s.targets.empty() ? -1 : colour_of(s.targets[0]);
  for (int colour = 0; colour < kColours; ++colour) {
    if (in_set(blocked, colour)) continue;
    const uint16_t word = uint16_t(colour | (old_word & kit::kBit15));
    Candidate c;
    c.change = levels_changed(old_word, word);
    if (c.change > best.change) continue;
    c.margin = first_target < 0
                   ? 0
                   : point_distance(first_seen[colour], first_seen[first_target], rule.measure);
    c.rank = s.rank;
    c.place = s.place;
    c.word = word;
    if (better(c, best)) best = c;
  }
}

// The two slots a clash finding measured.
std::pair<Place, Place> clash_places(const Finding& f) {
  if (f.kind == Finding::Kind::kShirtAndPants)
    return {{f.team, kit::kShirt1}, {f.team, kit::kPants1}};
  return {{f.team, kit::kShirt1}, {f.other_team, kit::kShirt1}};
}

// The places the rule measures `place` against, but `against`.
std::vector<Place> partners_of(Place place, Place against) {
  std::vector<Place> partners;
  for (const Place& p : measured_with(place))
    if (p.team != against.team || p.slot != against.slot) partners.push_back(p);
  return partners;
}

}  // namespace

std::optional<Change> least_change(const kit::TeamTable& table,
                                   const std::vector<SlotSearch>& searches, const Rule& rule) {
  Candidate best;
  for (const SlotSearch& s : searches) search(table, s, rule, best);
  if (best.change == INT_MAX) return std::nullopt;
  return Change{best.place.team, best.place.slot,
                kit::slot_word(table, best.place.team, best.place.slot), best.word};
}

std::optional<Change> suggest_fix(const kit::TeamTable& table, const Finding& finding,
                                  const Rule& rule) {
  // Found again as the table stands, in the finding's vision.
  if (!current_finding(table, finding, rule)) return std::nullopt;
  if (finding.kind == Finding::Kind::kBit15) {
    const uint16_t word = kit::slot_word(table, finding.team, finding.slot);
    return Change{finding.team, finding.slot, word, uint16_t(word & kColourBits)};
  }
  const auto [first, second] = clash_places(finding);
  std::vector<Vision> clear_in = {finding.vision};
  if (finding.vision != Vision::kNormal) clear_in.push_back(Vision::kNormal);
  return least_change(table,
                      {{second, {first}, partners_of(second, first), 0, clear_in},
                       {first, {second}, partners_of(first, second), 1, clear_in}},
                      rule);
}

FixedTable fix_table(const kit::TeamTable& table, const Rule& rule) {
  kit::TeamTable fixed = table;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Finding& finding : check_table(fixed, rule)) {
      const std::optional<Change> fix = suggest_fix(fixed, finding, rule);
      if (!fix) continue;
      kit::set_slot_word(fixed, fix->team, fix->slot, fix->after);
      changed = true;
    }
  }
  return {new_words(changes_between(table, fixed)), check_table(fixed, rule)};
}

}  // namespace table
