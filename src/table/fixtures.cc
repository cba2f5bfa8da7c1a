/*
 * Works out what both sides wear in a single fixture, a whole group or a match, and how far apart
 * they are in each vision. All three go through one helper, which takes the options already built,
 * picks one, and looks for a fix only when none clears. The caller's table is not altered: a fix
 * is tried on a copy.
 */
#include "table/fixtures.h"

#include <algorithm>
#include <cmath>

#include "kit/team_names.h"
#include "table/clash_fix.h"
#include "table/failure.h"
#include "table/fixture_fix.h"
#include "table/fixture_options.h"

namespace table {
namespace {

// The fixture of the home side in the kit `home` against the side `away` (by its first kit).
Fixture fixture_in(const kit::TeamTable& table, const Play& play, int home, int away,
                   const std::vector<Option>& options, const Rule& rule, SearchMemo* memo) {
  Fixture f{first_kit(home), away, {home, home}, {away, away}, KitChoice::kNone, {}, std::nullopt};
  // The list of options holds at least one, so there is something to fall back on when nothing
  // clears and no fix is found.
  const Option* worn = &options[0];
  if (const std::optional<size_t> chosen = choose(table, options, rule)) {
    worn = &options[*chosen];
    f.choice = worn->choice;
  } else if ((f.fix = fixture_fix(table, play, away, options, rule, memo))) {
    // The copy only tells which option the change would clear, so that the away side is shown in
    // it. The choice stays kNone, and the distances below are still measured on the unchanged
    // table.
    kit::TeamTable fixed = table;
    kit::set_slot_word(fixed, f.fix->team, f.fix->slot, f.fix->after);
    if (const std::optional<size_t> chosen = choose(fixed, options, rule)) worn = &options[*chosen];
  }
  f.away_wears = worn->wear;
  for (const Vision& vision : rule.visions) {
    Apart apart{vision, distance(table, worn->pairs[0], vision, rule.measure),
                distance(table, worn->pairs[1], vision, rule.measure), false};
    // A mix's own shirt against its pants counts too, so with a threshold of 40, shirts at 50 and
    // pants at 60 are still a clash when the own pair is at 20.
    for (const Pairing& p : worn->pairs)
      apart.clash = apart.clash || distance(table, p, vision, rule.measure) < rule.threshold;
    f.apart.push_back(apart);
  }
  return f;
}

// The least distance of one pairing over the rule's visions.
double least(const kit::TeamTable& table, const Pairing& p, const Rule& rule) {
  double d = HUGE_VAL;
  for (const Vision& vision : rule.visions)
    d = std::min(d, distance(table, p, vision, rule.measure));
  return d;
}

}  // namespace

std::vector<int> group_sides(const std::vector<int>& teams) {
  std::vector<int> sides;
  for (int team : teams) {
    // Teams 2 and 38 are both side 2, so a list of just these two leaves one side and is refused
    // below.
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
  return fixture_in(table, {{home, away}, {home, away}}, home, away, options_of(home, away), rule,
                    nullptr);
}

std::vector<Fixture> group_fixtures(const kit::TeamTable& table, const std::vector<int>& sides,
                                    const Rule& rule) {
  std::vector<Fixture> fixtures;
  const Play play{sides, sides};
  SearchMemo memo;  // one table throughout
  // Each two sides meet twice, once at either's home: 4 sides give 12 fixtures.
  for (int home : sides)
    for (int away : sides)
      if (home != away)
        fixtures.push_back(
            fixture_in(table, play, home, away, options_of(home, away), rule, &memo));
  return fixtures;
}

Match match(const kit::TeamTable& table, int home, int away, const Rule& rule) {
  const int home_side = first_kit(home), away_side = first_kit(away);
  const Play play{
      home_side == away_side ? std::vector<int>{home_side} : std::vector<int>{home_side, away_side},
      {home}};
  // Takes the kits as given, not the sides: the home side may be in its second kit, and the
  // options are measured against that one.
  const std::vector<Option> options = options_of(home, away);
  Match m{fixture_in(table, play, home, away_side, options, rule, nullptr), {}};
  for (const Option& option : options) {
    // Each distance has its own minimum, so the shirts' and the pants' may come from different
    // visions.
    Choice c{option.choice,
             option.wear,
             least(table, option.pairs[0], rule),
             least(table, option.pairs[1], rule),
             std::nullopt,
             false};
    if (option.pairs.size() > 2) c.own = least(table, option.pairs[2], rule);
    // Several choices may clear, though the fixture wears only one of them.
    c.clears = failing(table, option, rule).empty();
    m.choices.push_back(c);
  }
  return m;
}

}  // namespace table
