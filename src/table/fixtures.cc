#include "table/fixtures.h"

#include <algorithm>
#include <cmath>

#include "kit/team_names.h"
#include "table/clash_fix.h"
#include "table/failure.h"

namespace table {
namespace {

int first_kit(int team) {
  const std::optional<int> partner = kit_partner(team);
  return partner && *partner < team ? *partner : team;
}

// Two slots a choice is measured by: the away side's (or, for a mix's own, its shirt) and the
// other.
struct Pairing {
  Place a;
  Place b;
};

struct Option {
  Wear wear;
  KitChoice choice;
  std::vector<Pairing> pairs;
};

// The away side's choices against the home side, in the order of the header.
std::vector<Option> options_of(int home, int away) {
  const auto shirt = [](int team) { return Place{team, kit::kShirt1}; };
  const auto pants = [](int team) { return Place{team, kit::kPants1}; };
  const auto wearing = [&](Wear wear, KitChoice choice) {
    Option option{
        wear, choice, {{shirt(wear.shirt), shirt(home)}, {pants(wear.pants), pants(home)}}};
    if (wear.shirt != wear.pants) option.pairs.push_back({shirt(wear.shirt), pants(wear.pants)});
    return option;
  };
  std::vector<Option> options = {wearing({away, away}, KitChoice::kFirst)};
  if (const std::optional<int> other = kit_partner(away)) {
    options.push_back(wearing({*other, *other}, KitChoice::kOther));
    options.push_back(wearing({*other, away}, KitChoice::kMixed));
    options.push_back(wearing({away, *other}, KitChoice::kMixed));
  }
  return options;
}

double distance(const kit::TeamTable& table, const Pairing& p, const Vision& vision,
                Measure measure) {
  return colour_distance(kit::slot_word(table, p.a.team, p.a.slot),
                         kit::slot_word(table, p.b.team, p.b.slot), vision, measure);
}

// The least distance of a choice over its pairs and the rule's visions.
double least(const kit::TeamTable& table, const Option& option, const Rule& rule) {
  double d = HUGE_VAL;
  for (const Vision& vision : rule.visions)
    for (const Pairing& p : option.pairs) d = std::min(d, distance(table, p, vision, rule.measure));
  return d;
}

// The choice the away side takes, by its index in `options`; nothing when none clears.
std::optional<size_t> choose(const kit::TeamTable& table, const std::vector<Option>& options,
                             const Rule& rule) {
  std::optional<size_t> mix;
  double mix_least = 0;
  for (size_t i = 0; i < options.size(); ++i) {
    const double d = least(table, options[i], rule);
    if (d < rule.threshold) continue;
    if (options[i].choice != KitChoice::kMixed) return i;
    if (!mix || d > mix_least) {
      mix = i;
      mix_least = d;
    }
  }
  return mix;
}

bool same(Place x, Place y) { return x.team == y.team && x.slot == y.slot; }

void add_once(std::vector<Place>& places, Place place) {
  for (const Place& p : places)
    if (same(p, place)) return;
  places.push_back(place);
}

// Every slot the group and the clash rule measure `place` against (a shirt1 or a pants1 of one of
// the group's sides): its side as home against each other side's kits, as away against each other
// side's first kit, as a mix against its other kit's other garment, and the clash rule's.
std::vector<Place> group_partners(const std::vector<int>& sides, Place place) {
  const int side = first_kit(place.team);
  std::vector<Place> partners;
  for (int other : sides) {
    if (other == side) continue;
    if (place.team == side)
      if (const std::optional<int> second = kit_partner(other))
        add_once(partners, {*second, place.slot});
    add_once(partners, {other, place.slot});
  }
  if (const std::optional<int> partner = kit_partner(place.team))
    add_once(partners, {*partner, place.slot == kit::kShirt1 ? kit::kPants1 : kit::kShirt1});
  for (const Place& p : measured_with(place)) add_once(partners, p);
  return partners;
}

// The order of the header among slots of as much change: the away side's other kit, its first,
// the home kit; pants before shirts.
int rank_of(Place place, int away) {
  const int kit_rank = place.team == first_kit(place.team) ? (place.team == away ? 1 : 2) : 0;
  return 2 * kit_rank + (place.slot == kit::kShirt1 ? 1 : 0);
}

std::optional<Change> fixture_fix(const kit::TeamTable& table, const std::vector<int>& sides,
                                  int away, const std::vector<Option>& options, const Rule& rule,
                                  SearchMemo* memo) {
  std::vector<SlotSearch> searches;
  for (const Option& option : options) {
    std::vector<Pairing> failing;
    for (const Pairing& p : option.pairs)
      for (const Vision& vision : rule.visions)
        if (distance(table, p, vision, rule.measure) < rule.threshold) {
          failing.push_back(p);
          break;
        }
    if (failing.empty()) continue;
    // One colour clears the choice only when it is in every pairing that fails.
    for (const Place& place : {failing[0].a, failing[0].b}) {
      SlotSearch s{place, {}, {}, rank_of(place, away)};
      bool in_every = true;
      for (const Pairing& p : failing) {
        if (same(p.a, place))
          s.targets.push_back(p.b);
        else if (same(p.b, place))
          s.targets.push_back(p.a);
        else
          in_every = false;
      }
      if (!in_every) continue;
      for (const Place& p : group_partners(sides, place)) {
        bool target = false;
        for (const Place& t : s.targets) target = target || same(p, t);
        if (!target) s.partners.push_back(p);
      }
      searches.push_back(std::move(s));
    }
  }
  return least_change(table, searches, rule, memo);
}

Fixture fixture_in(const kit::TeamTable& table, const std::vector<int>& sides, int home, int away,
                   const Rule& rule, SearchMemo* memo) {
  const std::vector<Option> options = options_of(home, away);
  Fixture f{home, away, {home, home}, {away, away}, KitChoice::kNone, {}, std::nullopt};
  const Option* worn = &options[0];
  if (const std::optional<size_t> chosen = choose(table, options, rule)) {
    worn = &options[*chosen];
    f.choice = worn->choice;
  } else if ((f.fix = fixture_fix(table, sides, away, options, rule, memo))) {
    kit::TeamTable fixed = table;
    kit::set_slot_word(fixed, f.fix->team, f.fix->slot, f.fix->after);
    if (const std::optional<size_t> chosen = choose(fixed, options, rule)) worn = &options[*chosen];
  }
  f.away_wears = worn->wear;
  for (const Vision& vision : rule.visions) {
    Apart apart{vision, distance(table, worn->pairs[0], vision, rule.measure),
                distance(table, worn->pairs[1], vision, rule.measure), false};
    for (const Pairing& p : worn->pairs)
      apart.clash = apart.clash || distance(table, p, vision, rule.measure) < rule.threshold;
    f.apart.push_back(apart);
  }
  return f;
}

}  // namespace

std::vector<int> group_sides(const std::vector<int>& teams) {
  std::vector<int> sides;
  for (int team : teams) {
    const int side = first_kit(team);
    if (std::find(sides.begin(), sides.end(), side) == sides.end()) sides.push_back(side);
  }
  if (sides.size() < 2)
    throw Failure(faults::Code::kGroupTooSmall, "",
                  "a group takes two sides at least, and " +
                      (sides.empty() ? std::string("no team is given")
                                     : "the teams given are all " + std::to_string(sides[0]) + " " +
                                           kit::team_name(sides[0]) + "'s"),
                  sides.empty() ? faults::Values{} : faults::Values{{"team", sides[0]}});
  return sides;
}

Fixture fixture(const kit::TeamTable& table, int home, int away, const Rule& rule) {
  return fixture_in(table, {home, away}, home, away, rule, nullptr);
}

std::vector<Fixture> group_fixtures(const kit::TeamTable& table, const std::vector<int>& sides,
                                    const Rule& rule) {
  std::vector<Fixture> fixtures;
  SearchMemo memo;  // one table throughout
  for (int home : sides)
    for (int away : sides)
      if (home != away) fixtures.push_back(fixture_in(table, sides, home, away, rule, &memo));
  return fixtures;
}

FixedGroup fix_group(const kit::TeamTable& table, const std::vector<int>& sides, const Rule& rule) {
  kit::TeamTable fixed = table;
  for (bool changed = true; changed;) {
    changed = false;
    for (int home : sides) {
      for (int away : sides) {
        if (home == away) continue;
        const std::vector<Option> options = options_of(home, away);
        if (choose(fixed, options, rule)) continue;
        const std::optional<Change> fix = fixture_fix(fixed, sides, away, options, rule, nullptr);
        if (!fix) continue;
        kit::set_slot_word(fixed, fix->team, fix->slot, fix->after);
        changed = true;
      }
    }
  }
  std::vector<Fixture> left;
  for (const Fixture& f : group_fixtures(fixed, sides, rule))
    if (f.choice == KitChoice::kNone) left.push_back(f);
  return {new_words(changes_between(table, fixed)), left};
}

}  // namespace table
