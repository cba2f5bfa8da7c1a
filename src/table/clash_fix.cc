#include "table/clash_fix.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <memory>
#include <tuple>

#include "kit/colour.h"

namespace table {
namespace {

constexpr int kColours = 1 << 15;  // every red, green and blue on the game's levels
constexpr uint16_t kColourBits = 0x7FFF;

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

// What is known of each colour's distance from one colour, as one vision sees them by one measure:
// not yet measured, closer than the threshold, or not. Found as searches ask and kept for the
// thread's later searches, which ask of the same few colours again and again (a group's kits
// share colours): most colours are never measured against most.
enum Verdict : uint8_t { kUnmeasured, kNear, kFar };
struct Verdicts {
  const std::vector<Point>* seen;
  int colour;
  std::vector<uint8_t> of = std::vector<uint8_t>(kColours, kUnmeasured);
  std::vector<uint64_t> near = std::vector<uint64_t>(kColours / 64, 0);  // those found near
};

using VerdictKey = std::tuple<int, int, int, double, int>;
std::map<VerdictKey, std::unique_ptr<Verdicts>>& kept_verdicts() {
  thread_local std::map<VerdictKey, std::unique_ptr<Verdicts>> kept;
  return kept;
}

// The thread's verdicts are let go when they are many (32 KB each), between two searches.
constexpr size_t kVerdictsKept = 1024;

Verdicts& verdicts_of(int colour, const Vision& vision, Measure measure, double threshold) {
  auto& verdicts =
      kept_verdicts()[{int(vision.deficiency), vision.severity, int(measure), threshold, colour}];
  if (!verdicts) verdicts.reset(new Verdicts{&every_colour(vision, measure), colour});
  return *verdicts;
}

// Whether `colour` clears the colour of every verdicts. The one it last failed to clear goes to the
// front: most colours fail the same few, and a search that no colour passes measures every colour.
bool clears(std::vector<Verdicts*>& all, int colour, const Rule& rule) {
  for (size_t i = 0; i < all.size(); ++i) {
    Verdicts& v = *all[i];
    uint8_t& verdict = v.of[colour];
    if (verdict == kUnmeasured) {
      verdict = closer_than((*v.seen)[colour], (*v.seen)[v.colour], rule.measure, rule.threshold)
                    ? kNear
                    : kFar;
      if (verdict == kNear) v.near[colour >> 6] |= uint64_t(1) << (colour & 63);
    }
    if (verdict == kFar) continue;
    std::rotate(all.begin(), all.begin() + i, all.begin() + i + 1);
    return false;
  }
  return true;
}

// How many colours a search measures one by one before it measures every colour.
constexpr int kLookedAtOneByOne = 2048;

// Every step of red, green and blue from a colour, (-31..31)^3, in the order of its change, made
// once: a search goes out from the old colour and stops at the first change that a colour clears,
// having looked at every colour of that change.
struct Step {
  int8_t red, green, blue;
  int16_t change;
};

const std::vector<Step>& steps_by_change() {
  static const std::vector<Step> steps = [] {
    constexpr int kMost = 3 * kit::kLevelMax * kit::kLevelMax;
    std::vector<int> starts(kMost + 2, 0);
    const auto change = [](int r, int g, int b) { return r * r + g * g + b * b; };
    for (int r = -kit::kLevelMax; r <= kit::kLevelMax; ++r)
      for (int g = -kit::kLevelMax; g <= kit::kLevelMax; ++g)
        for (int b = -kit::kLevelMax; b <= kit::kLevelMax; ++b) ++starts[change(r, g, b) + 1];
    for (size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
    std::vector<Step> all(size_t(starts.back()));
    for (int r = -kit::kLevelMax; r <= kit::kLevelMax; ++r)
      for (int g = -kit::kLevelMax; g <= kit::kLevelMax; ++g)
        for (int b = -kit::kLevelMax; b <= kit::kLevelMax; ++b) {
          const int c = change(r, g, b);
          all[size_t(starts[c]++)] = {int8_t(r), int8_t(g), int8_t(b), int16_t(c)};
        }
    return all;
  }();
  return steps;
}

// Keeps in `best` the best colour of one search.
void search(const kit::TeamTable& table, const SlotSearch& s, const Rule& rule, Candidate& best) {
  const uint16_t old_word = kit::slot_word(table, s.place.team, s.place.slot);
  const int old_colour = old_word & kColourBits;
  const auto colour_of = [&](Place p) {
    return kit::slot_word(table, p.team, p.slot) & kColourBits;
  };
  std::vector<Verdicts*> to_clear;
  const std::vector<Vision> visions = fix_visions(rule);
  for (const Vision& vision : visions) {
    const std::vector<Point>& seen = every_colour(vision, rule.measure);
    const size_t first = to_clear.size();
    // Each colour once a vision: kits share colours, and a group measures many.
    const auto add = [&](int colour) {
      for (size_t i = first; i < to_clear.size(); ++i)
        if (to_clear[i]->colour == colour) return;
      to_clear.push_back(&verdicts_of(colour, vision, rule.measure, rule.threshold));
    };
    const auto keep_clear = [&](Place p) {
      const int colour = colour_of(p);
      if (!closer_than(seen[old_colour], seen[colour], rule.measure, rule.threshold)) add(colour);
    };
    const bool target_vision =
        s.target_visions.empty() || std::find(s.target_visions.begin(), s.target_visions.end(),
                                              vision) != s.target_visions.end();
    for (const Place& p : s.targets) target_vision ? add(colour_of(p)) : keep_clear(p);
    for (const Place& p : s.partners) keep_clear(p);
  }
  // The margin: from the first target, in the first vision it is cleared in.
  const std::vector<Point>& first_seen =
      every_colour(s.target_visions.empty() ? visions[0] : s.target_visions[0], rule.measure);
  const int first_target = s.targets.empty() ? -1 : colour_of(s.targets[0]);
  const auto consider = [&](int colour, int change) {
    Candidate c;
    c.change = change;
    c.margin = first_target < 0
                   ? 0
                   : point_distance(first_seen[colour], first_seen[first_target], rule.measure);
    c.rank = s.rank;
    c.place = s.place;
    c.word = uint16_t(colour | (old_word & kit::kBit15));
    if (better(c, best)) best = c;
  };
  // Out from the old colour, each colour measured as it is met, until the first change a colour
  // clears is passed.
  const kit::Components from = kit::decode_word(uint16_t(old_colour));
  int looked_at = 0;
  for (const Step& step : steps_by_change()) {
    if (step.change > best.change) return;
    const int red = from.red + step.red, green = from.green + step.green,
              blue = from.blue + step.blue;
    if (red < 0 || red > kit::kLevelMax || green < 0 || green > kit::kLevelMax || blue < 0 ||
        blue > kit::kLevelMax)
      continue;
    if (++looked_at > kLookedAtOneByOne) break;
    const int colour = kit::encode_word({red, green, blue});
    if (clears(to_clear, colour, rule)) consider(colour, step.change);
  }
  // A search that has looked at many colours and found none may find none at all: the rest are
  // looked at in the order of their words, cheaper to go through than the steps of a change, and
  // those that earlier searches found near a colour to clear are passed over by their bits.
  std::vector<uint64_t> blocked(kColours / 64, 0);
  for (const Verdicts* v : to_clear)
    for (size_t i = 0; i < blocked.size(); ++i) blocked[i] |= v->near[i];
  for (int colour = 0; colour < kColours; ++colour) {
    if (blocked[colour >> 6] >> (colour & 63) & 1) continue;
    const kit::Components to = kit::decode_word(uint16_t(colour));
    const int red = to.red - from.red, green = to.green - from.green, blue = to.blue - from.blue;
    const int change = red * red + green * green + blue * blue;
    if (change <= best.change && clears(to_clear, colour, rule)) consider(colour, change);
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
                                   const std::vector<SlotSearch>& searches, const Rule& rule,
                                   SearchMemo* memo) {
  if (kept_verdicts().size() > kVerdictsKept) kept_verdicts().clear();
  Candidate best;
  for (const SlotSearch& s : searches) {
    if (!memo) {
      search(table, s, rule, best);
      continue;
    }
    // What the search measures: its slot and old word, and the colours it measures against, in
    // the visions it clears them in; its rank is the caller's to weigh.
    const auto colour_of = [&](Place p) { return int(kit::slot_word(table, p.team, p.slot)); };
    std::vector<int> key = {s.place.team, s.place.slot, colour_of(s.place)};
    for (const Vision& v : s.target_visions) key.push_back(int(v.deficiency) * 100 + v.severity);
    key.push_back(-1);
    for (const Place& p : s.targets) key.push_back(colour_of(p));
    key.push_back(-2);
    for (const Place& p : s.partners) key.push_back(colour_of(p));
    auto [at, made] = memo->found.try_emplace(key);
    if (made) {
      Candidate alone;
      search(table, s, rule, alone);
      if (alone.change != INT_MAX)
        at->second = SearchMemo::Found{alone.change, alone.margin, alone.word};
    }
    if (!at->second) continue;
    const Candidate c = {at->second->change, s.rank, at->second->margin, s.place, at->second->word};
    if (better(c, best)) best = c;
  }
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
