#include "table/fixture_fix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/colour.h"
#include "table/fixtures.h"

namespace table {
namespace {

bool same(Place x, Place y) { return x.team == y.team && x.slot == y.slot; }

void add_once(std::vector<Place>& places, Place place) {
  for (const Place& p : places)
    if (same(p, place)) return;
  places.push_back(place);
}

bool at_home(const Play& play, int kit) {
  return std::find(play.home_kits.begin(), play.home_kits.end(), kit) != play.home_kits.end();
}

// Every slot the fixtures and the clash rule measure `place` against (a shirt1 or a pants1 of one
// of the sides): its kit at home against each other side's kits, each kit of its side away
// against each other side's home kit, a mix against its other kit's other garment, and the clash
// rule's.
std::vector<Place> partners_in(const Play& play, Place place) {
  const int side = first_kit(place.team);
  std::vector<Place> partners;
  for (int other : play.sides) {
    if (other == side) continue;
    if (at_home(play, place.team))
      if (const std::optional<int> second = kit_partner(other))
        add_once(partners, {*second, place.slot});
    if (at_home(play, place.team)) add_once(partners, {other, place.slot});
    for (int kit : play.home_kits)
      if (first_kit(kit) == other) add_once(partners, {kit, place.slot});
  }
  if (const std::optional<int> partner = kit_partner(place.team))
    add_once(partners, {*partner, place.slot == kit::kShirt1 ? kit::kPants1 : kit::kShirt1});
  for (const Place& p : measured_with(place)) add_once(partners, p);
  return partners;
}

// The order of the header among slots of as much change: the away side's other kit, its first,
// the home kit; pants before shirts.
int rank_of(Place place, int away) {
  const int kit_rank = first_kit(place.team) != away ? 2 : place.team == away ? 1 : 0;
  return 2 * kit_rank + (place.slot == kit::kShirt1 ? 1 : 0);
}

// The search of `place`'s colour that clears, of the pairings `clashing`, those it is in.
SlotSearch search_of(const Play& play, int away, Place place,
                     const std::vector<Pairing>& clashing) {
  SlotSearch s{place, {}, {}, rank_of(place, away)};
  for (const Pairing& p : clashing) {
    if (same(p.a, place))
      s.targets.push_back(p.b);
    else if (same(p.b, place))
      s.targets.push_back(p.a);
  }
  for (const Place& p : partners_in(play, place)) {
    bool target = false;
    for (const Place& t : s.targets) target = target || same(p, t);
    if (!target) s.partners.push_back(p);
  }
  return s;
}

// The searches of one colour for each choice of `options` that clashes, of the slots in every
// pairing that clashes, which clear the choice alone. A slot measured against itself (a side of
// one kit against itself) has no colour that clears it.
std::vector<SlotSearch> searches_of(const kit::TeamTable& table, const Play& play, int away,
                                    const std::vector<Option>& options, const Rule& rule) {
  std::vector<SlotSearch> searches;
  for (const Option& option : options) {
    const std::vector<Pairing> clashing = failing(table, option, rule);
    if (clashing.empty()) continue;
    std::vector<Place> places;
    for (const Pairing& p : clashing) {
      if (same(p.a, p.b)) return {};
      for (const Place& place : {p.a, p.b}) {
        const bool in_every = std::all_of(clashing.begin(), clashing.end(), [&](const Pairing& q) {
          return same(q.a, place) || same(q.b, place);
        });
        if (in_every) add_once(places, place);
      }
    }
    for (const Place& place : places) searches.push_back(search_of(play, away, place, clashing));
  }
  return searches;
}

// Levels apart, Euclidean, as the preview shows the two colours.
double change_of(const Change& c) {
  const kit::Components a = kit::decode_word(c.before), b = kit::decode_word(c.after);
  return std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue);
}

double change_of(const std::vector<Change>& changes) {
  double sum = 0;
  for (const Change& c : changes) sum += change_of(c);
  return sum;
}

// Whether `x` is the less change than `y`, or as much and first in the order of the header.
bool better(const std::vector<Change>& x, const std::vector<Change>& y, int away) {
  const double cx = change_of(x), cy = change_of(y);
  if (cx != cy) return cx < cy;
  const auto ranks = [&](const std::vector<Change>& changes) {
    std::vector<int> r;
    for (const Change& c : changes) r.push_back(rank_of({c.team, c.slot}, away));
    return r;
  };
  return ranks(x) < ranks(y);
}

// The slots of the pairings of `clashing`, each once, in the order of the header.
std::vector<Place> slots_of(const std::vector<Pairing>& clashing, int away) {
  std::vector<Place> places;
  for (const Pairing& p : clashing)
    for (const Place& place : {p.a, p.b}) add_once(places, place);
  std::stable_sort(places.begin(), places.end(),
                   [&](Place x, Place y) { return rank_of(x, away) < rank_of(y, away); });
  return places;
}

// The changes of the slots `chosen` in turn, each the least of its slot that clears the pairings
// of `option` it is in that clash then, and keeps clear what it meets; nothing unless the option
// clears after them.
std::vector<Change> changes_of(const kit::TeamTable& table, const Play& play, int away,
                               const Option& option, const std::vector<Place>& chosen,
                               const Rule& rule, SearchMemo* memo) {
  kit::TeamTable changed = table;
  std::vector<Change> changes;
  for (const Place& place : chosen) {
    const std::vector<Pairing> clashing = failing(changed, option, rule);
    if (std::none_of(clashing.begin(), clashing.end(),
                     [&](const Pairing& p) { return same(p.a, place) || same(p.b, place); }))
      return {};  // a slot with nothing left to clear is no least change
    const std::optional<Change> change =
        least_change(changed, {search_of(play, away, place, clashing)}, rule, memo);
    if (!change) return {};
    kit::set_slot_word(changed, change->team, change->slot, change->after);
    changes.push_back(*change);
  }
  if (!failing(changed, option, rule).empty()) return {};
  return changes;
}

// Every way to take `count` of `slots`, in their order, each as the slots it takes in order.
void subsets(const std::vector<Place>& slots, size_t count, size_t from, std::vector<Place>& taken,
             std::vector<std::vector<Place>>& out) {
  if (taken.size() == count) {
    out.push_back(taken);
    return;
  }
  for (size_t i = from; i < slots.size(); ++i) {
    taken.push_back(slots[i]);
    subsets(slots, count, i + 1, taken, out);
    taken.pop_back();
  }
}

std::vector<Change> least_changes(const kit::TeamTable& table, const Play& play, int away,
                                  const std::vector<Option>& options, const Rule& rule,
                                  SearchMemo* memo) {
  if (const std::optional<Change> one = fixture_fix(table, play, away, options, rule, memo))
    return {*one};
  // Two changes before three; of each choice, the slots of its pairings that clash, taken in the
  // order of the header, a set at a time. A set that leaves a pairing untouched cannot clear it.
  for (size_t count = 2; count <= 3; ++count) {
    std::vector<Change> best;
    for (const Option& option : options) {
      const std::vector<Pairing> clashing = failing(table, option, rule);
      // Each change has a pairing of its own to clear, so no more changes than pairings.
      if (clashing.size() < count) continue;
      if (std::any_of(clashing.begin(), clashing.end(),
                      [](const Pairing& p) { return same(p.a, p.b); }))
        return {};  // a slot against itself: a side of one kit against itself
      const std::vector<Place> slots = slots_of(clashing, away);
      std::vector<std::vector<Place>> sets;
      std::vector<Place> taken;
      subsets(slots, count, 0, taken, sets);
      for (const std::vector<Place>& chosen : sets) {
        const bool covers = std::all_of(clashing.begin(), clashing.end(), [&](const Pairing& p) {
          return std::any_of(chosen.begin(), chosen.end(),
                             [&](Place c) { return same(p.a, c) || same(p.b, c); });
        });
        if (!covers) continue;
        const std::vector<Change> changes =
            changes_of(table, play, away, option, chosen, rule, memo);
        if (!changes.empty() && (best.empty() || better(changes, best, away))) best = changes;
      }
    }
    if (!best.empty()) return best;
  }
  return {};
}

}  // namespace

std::optional<Change> fixture_fix(const kit::TeamTable& table, const Play& play, int away,
                                  const std::vector<Option>& options, const Rule& rule,
                                  SearchMemo* memo) {
  return least_change(table, searches_of(table, play, away, options, rule), rule, memo);
}

std::vector<Change> fixture_fixes(const kit::TeamTable& table, const Play& play, int away,
                                  const std::vector<Option>& options, const Rule& rule,
                                  SearchMemo* memo) {
  return least_changes(table, play, away, options, rule, memo);
}

namespace {

struct Flagged {
  int home, away;
  size_t changes;  // as many as its fix takes on the table given (SIZE_MAX: none clears it)
};

// The group fixed fixture by fixture in `order`, each with as many changes as it takes, measured
// again after each, in rounds until a round fixes nothing.
FixedGroup fix_in_order(const kit::TeamTable& table, const std::vector<int>& sides,
                        const std::vector<Flagged>& order, const Rule& rule, SearchMemo& memo) {
  const Play play{sides, sides};
  kit::TeamTable fixed = table;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Flagged& f : order) {
      const std::vector<Option> options = options_of(f.home, f.away);
      if (choose(fixed, options, rule)) continue;
      for (const Change& c : fixture_fixes(fixed, play, f.away, options, rule, &memo)) {
        kit::set_slot_word(fixed, c.team, c.slot, c.after);
        changed = true;
      }
    }
  }
  std::vector<Fixture> left;
  for (const Fixture& f : group_fixtures(fixed, sides, rule))
    if (f.choice == KitChoice::kNone) left.push_back(f);
  return {new_words(changes_between(table, fixed)), left};
}

}  // namespace

FixedGroup fix_group(const kit::TeamTable& table, const std::vector<int>& sides, const Rule& rule) {
  SearchMemo memo;  // what a search finds hangs on the colours it measures, whatever the table
  // The fixtures that take more changes first: each change keeps clear what its slot meets, so
  // what is fixed first narrows what comes after, and a fixture of one change has more ways out.
  const Play play{sides, sides};
  std::vector<Flagged> order;
  for (const Fixture& f : group_fixtures(table, sides, rule)) {
    if (f.choice != KitChoice::kNone) continue;
    size_t changes = 1;
    if (!f.fix) {
      changes = fixture_fixes(table, play, f.away, options_of(f.home, f.away), rule, &memo).size();
      if (changes == 0) changes = SIZE_MAX;
    }
    order.push_back({f.home, f.away, changes});
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Flagged& x, const Flagged& y) { return x.changes > y.changes; });
  FixedGroup best = fix_in_order(table, sides, order, rule, memo);
  // What that leaves flagged, fixed first, may leave less; so again while it does (fewer each
  // time, so it ends).
  while (!best.left.empty()) {
    std::stable_partition(order.begin(), order.end(), [&](const Flagged& f) {
      return std::any_of(best.left.begin(), best.left.end(),
                         [&](const Fixture& l) { return l.home == f.home && l.away == f.away; });
    });
    FixedGroup again = fix_in_order(table, sides, order, rule, memo);
    if (again.left.size() >= best.left.size()) break;
    best = std::move(again);
  }
  return best;
}

}  // namespace table
