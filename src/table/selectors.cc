/*
 * Turns typed text into team numbers and slot indexes, and words the refusals when that fails.
 * parse_teams is the strict way in: it cuts a selector at its commas and tries the readings of a
 * part in a fixed order, throwing Failure when none fits. search_teams is the lenient one: it
 * looks inside the team names first, then falls back on parse_teams and turns its Failure into an
 * empty result. Names are compared in two forms, folded for whole names and typing slips, and the
 * looser search form for the rest; both are worked out once for the whole team table and kept.
 */
#include "table/selectors.h"

#include <algorithm>
#include <array>

#include "formats/numbers.h"
#include "formats/text.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/failure.h"

namespace table {

using faults::Code;

namespace {

// Ties past this many are dropped in table order, so the lowest team numbers and the first slots
// are the ones suggested.
constexpr size_t kMostSuggestions = 3;

// Strips spaces alone; a tab stays in the text. Once a first non-space is found a last one exists
// too, so the length below cannot go wrong.
std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Looks at the first character alone, so "12x" counts as a number and is refused as a bad number,
// not as an unknown name. A sign counts too, which sends "-5" to team_number.
bool looks_like_a_number(const std::string& text) {
  return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+');
}

// Keeps two refusals apart: text that is not a decimal number, and a number outside 1 to
// kTeamCount, whose fault also carries the bounds.
int team_number(const std::string& text) {
  const formats::WholeNumber n = formats::read_whole(text, 1, kit::kTeamCount);
  const std::string message = formats::number_fault("team", text, 1, kit::kTeamCount, n.fault);
  if (n.fault == formats::NumberFault::kNotDecimal)
    throw Failure(Code::kNotDecimal, "", message,
                  {{"field", "team"}, {"value", formats::echoed(text)}});
  if (n.fault == formats::NumberFault::kOutOfRange)
    throw Failure(Code::kUnknownTeam, "", message,
                  {{"value", formats::echoed(text)}, {"min", 1}, {"max", kit::kTeamCount}});
  return int(n.value);
}

// The names of `teams` in `names`, and quoted as a sentence lists them: "A", "B" or "C".
std::string listed_names(const std::vector<int>& teams, std::vector<std::string>& names) {
  std::string listed;
  for (size_t i = 0; i < teams.size(); ++i) {
    names.push_back(kit::team_name(teams[i]));
    // The first name takes no separator, the last " or " and those between a comma. The first is
    // tested before the last, so a single name stands bare.
    listed += std::string(i == 0                  ? ""
                          : i + 1 == teams.size() ? " or "
                                                  : ", ") +
              "\"" + names.back() + "\"";
  }
  return listed;
}

// With nothing near, the question is left out of the message and "nearest" is an empty list.
Failure unknown_name(const std::string& name) {
  const std::vector<int> near = nearest_teams(name);
  std::vector<std::string> names;
  const std::string listed = listed_names(near, names);
  return Failure(Code::kNoSuchName, "",
                 "no team is called \"" + formats::echoed(name) + "\"" +
                     (near.empty() ? "" : "; did you mean " + listed + "?") +
                     " (see: paletas teams)",
                 {{"name", formats::echoed(name)}, {"nearest", names}});
}

// The team names as names are compared, folded once: a pack names up to 89 of them.
const std::u32string& folded_team_name(int team) {
  // A function's static is built on the first call, once even with several threads. Entry 0 stays
  // empty so that a team's number is its index.
  static const std::vector<std::u32string> folded = [] {
    std::vector<std::u32string> names(kit::kTeamCount + 1);
    for (int t = 1; t <= kit::kTeamCount; ++t) names[t] = formats::folded_name(kit::team_name(t));
    return names;
  }();
  return folded[team];
}

// The team whose whole name `name` is, in any case and its accents encoded either way.
std::optional<int> team_of_whole_name(const std::string& name) {
  const std::u32string typed = formats::folded_name(name);
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (typed == folded_team_name(team)) return team;
  return std::nullopt;
}

// Only digits, spaces, commas and dashes: team numbers, ranges and lists of them.
bool numbers_only(const std::string& text) {
  // True for an empty text as well, so search_teams deals with blank text before it asks.
  return text.find_first_not_of("0123456789 ,-") == std::string::npos;
}

const std::u32string& searched_team_name(int team) {
  static const std::vector<std::u32string> forms = [] {
    std::vector<std::u32string> names(kit::kTeamCount + 1);
    for (int t = 1; t <= kit::kTeamCount; ++t) names[t] = formats::search_form(kit::team_name(t));
    return names;
  }();
  return forms[team];
}

}  // namespace

// Three passes, from strict to loose, and the first that finds a team ends the search. A name that
// is complete in its search form therefore wins over longer names that merely start with it.
std::vector<int> teams_named(const std::string& name) {
  if (auto team = team_of_whole_name(name)) return {*team};
  const std::u32string searched = formats::search_form(name);
  // An empty search form is a prefix of every name; without this return, a text with nothing to
  // search for would match all the teams in the last pass.
  if (searched.empty()) return {};
  std::vector<int> teams;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (searched == searched_team_name(team)) teams.push_back(team);
  if (!teams.empty()) return teams;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (searched_team_name(team).compare(0, searched.size(), searched) == 0) teams.push_back(team);
  return teams;
}

// No match and several matches both give nullopt; a caller that must tell them apart calls
// teams_named.
std::optional<int> team_by_typed_name(const std::string& name) {
  const std::vector<int> teams = teams_named(name);
  if (teams.size() == 1) return teams[0];
  return std::nullopt;
}

// Lists all the candidates, not just the first kMostSuggestions, in the message and in the fault's
// data.
Failure ambiguous_name(const std::string& name, const std::vector<int>& teams) {
  std::vector<std::string> names;
  const std::string listed = listed_names(teams, names);
  return Failure(Code::kAmbiguousName, "",
                 "\"" + formats::echoed(name) + "\" may be any of " + std::to_string(teams.size()) +
                     " teams: " + listed + "; give the whole name or the number",
                 {{"name", formats::echoed(name)}, {"candidates", names}});
}

std::vector<int> nearest_teams(const std::string& name) {
  const std::u32string typed = formats::folded_name(name);
  // Farther than a third of the name is no longer a typing slip.
  size_t best = std::max<size_t>(1, typed.size() / 3) + 1;
  std::vector<int> nearest;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    const size_t distance = formats::edit_distance(typed, folded_team_name(team));
    // A strictly nearer team throws away those gathered so far, so the teams returned all stand at
    // one and the same distance, in team order.
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best && nearest.size() < kMostSuggestions) nearest.push_back(team);
  }
  return nearest;
}

std::vector<int> parse_teams(const std::string& selector) {
  std::vector<int> teams;
  std::vector<bool> taken(kit::kTeamCount + 1, false);
  // Keeps the order of first mention and skips repeats: "3,1-4" gives 3, 1, 2, 4.
  auto add = [&](int team) {
    if (!taken[team]) teams.push_back(team);
    taken[team] = true;
  };
  // Tested ahead of the loop, which would otherwise report a blank selector as a list with an
  // empty part.
  if (trim(selector).empty()) throw Failure(Code::kNoTeam, "", "no team given");
  size_t start = 0;
  // The bound is inclusive so that a trailing comma is noticed: for "1," the second turn starts at
  // 2, the length, and finds an empty part. For "1" the start becomes 2, past the length 1, and
  // the loop ends.
  while (start <= selector.size()) {
    const size_t comma = std::min(selector.find(',', start), selector.size());
    const std::string part = trim(selector.substr(start, comma - start));
    // Moved on before the part is read, because the branches below leave by continue.
    start = comma + 1;
    if (part.empty())
      throw Failure(Code::kEmptyPart, "",
                    "the team list \"" + formats::echoed(selector) + "\" has an empty part",
                    {{"list", formats::echoed(selector)}});
    // "all" is one part like the others and may stand in a list: "5,all" gives team 5 first and
    // then the rest.
    if (formats::folded_name(part) == U"all") {
      for (int team = 1; team <= kit::kTeamCount; ++team) add(team);
      continue;
    }
    // A team's whole name first, then numbers, then names as they are forgiven.
    if (auto team = team_of_whole_name(part)) {
      add(*team);
      continue;
    }
    // The search starts at the second character, so a leading minus is taken as a sign and not as
    // a range's dash. A name with a hyphen in it does not look like a number and goes on to the
    // name match.
    const size_t dash = part.find('-', 1);
    if (dash != std::string::npos && looks_like_a_number(part)) {
      const std::string last = trim(part.substr(dash + 1));
      if (last.empty())
        throw Failure(Code::kRangeNeedsTwoEnds, "",
                      "the team range \"" + formats::echoed(part) + "\" needs two ends, as in 1-36",
                      {{"range", formats::echoed(part)}});
      // Both ends pass through team_number, so they lie within 1 to kTeamCount before add uses
      // them as indexes into taken.
      const int from = team_number(trim(part.substr(0, dash)));
      const int to = team_number(last);
      if (from > to)
        throw Failure(Code::kRangeBackwards, "",
                      "team range " + formats::echoed(part) + " runs backwards",
                      {{"range", formats::echoed(part)}});
      for (int team = from; team <= to; ++team) add(team);
      continue;
    }
    if (looks_like_a_number(part)) {
      add(team_number(part));
      continue;
    }
    // The forgiving match comes last and must settle on one team; several or none is refused, with
    // the candidates or the nearest names.
    const std::vector<int> named = teams_named(part);
    if (named.size() > 1) throw ambiguous_name(part, named);
    if (named.empty()) throw unknown_name(part);
    add(named[0]);
  }
  return teams;
}

std::vector<int> search_teams(const std::string& text) {
  const std::u32string typed = formats::search_form(text);
  std::vector<int> teams;
  // Both tests are needed: a text of punctuation alone may have an empty search form without being
  // blank, and it must not list every team.
  if (typed.empty() && trim(text).empty()) {
    for (int team = 1; team <= kit::kTeamCount; ++team) teams.push_back(team);
    return teams;
  }
  // Digits, commas and dashes skip the name search, so that "1" means team 1 and not all the names
  // with a 1 in them.
  if (!numbers_only(text) && !typed.empty())
    for (int team = 1; team <= kit::kTeamCount; ++team)
      if (searched_team_name(team).find(typed) != std::u32string::npos) teams.push_back(team);
  if (!teams.empty()) return teams;
  // A half-typed range such as "1-" is a Failure to parse_teams; while someone is still typing it
  // simply finds nothing.
  try {
    return parse_teams(text);
  } catch (const Failure&) {
    return {};
  }
}

std::vector<int> nearest_to_search(const std::string& text) {
  const std::u32string typed = formats::search_form(text);
  if (typed.empty()) return {};
  size_t best = std::max<size_t>(1, typed.size() / 3) + 1;
  std::vector<int> nearest;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    // A copy, since its digits are cut off below while the kept form must stay whole.
    std::u32string name = searched_team_name(team);
    size_t distance = formats::edit_distance(typed, name);
    // "japon" is as near to "Japón 1" as to "Japón": the kit's number is not part of the slip.
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    // The smaller of the two distances counts: "japon" is 1 away from "japon1" and 0 from it
    // without the digit, so that team scores 0.
    distance = std::min(distance, formats::edit_distance(typed, name));
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best && nearest.size() < kMostSuggestions) nearest.push_back(team);
  }
  return nearest;
}

// An exact match, case included. The result is an index from 0, unlike team numbers, which start
// at 1.
std::optional<int> slot_by_name(std::string_view name) {
  // The names with their lengths, so that most are told apart by length alone: a pack names
  // every slot of every team.
  static const std::array<std::string_view, kit::kSlotCount> kNames = [] {
    std::array<std::string_view, kit::kSlotCount> names;
    for (int slot = 0; slot < kit::kSlotCount; ++slot) names[slot] = kit::kSlots[slot].name;
    return names;
  }();
  for (int slot = 0; slot < kit::kSlotCount; ++slot)
    if (name == kNames[slot]) return slot;
  return std::nullopt;
}

std::string slot_names() {
  std::string names;
  for (const kit::ColourSlot& slot : kit::kSlots)
    names += (names.empty() ? "" : ", ") + std::string(slot.name);
  return names;
}

std::vector<std::string> slot_name_list() {
  std::vector<std::string> names;
  for (const kit::ColourSlot& slot : kit::kSlots) names.push_back(slot.name);
  return names;
}

std::vector<std::string> nearest_slots(const std::string& name) {
  std::u32string typed = formats::folded_name(name);
  const std::u32string shorts = U"shorts";
  // Done before anything is measured, so "shorts1" is compared as "pants1" and is 0 away from that
  // slot. The word is replaced at the start of the name alone.
  if (typed.compare(0, shorts.size(), shorts) == 0) typed.replace(0, shorts.size(), U"pants");
  // As for team names: farther than a third of the name is no longer a typing slip.
  size_t best = std::max<size_t>(1, typed.size() / 3) + 1;
  std::vector<std::string> nearest;
  for (const kit::ColourSlot& slot : kit::kSlots) {
    const size_t distance = formats::edit_distance(typed, formats::folded_name(slot.name));
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best && nearest.size() < kMostSuggestions) nearest.push_back(slot.name);
  }
  return nearest;
}

// For "shirt", one letter short of three slots, this gives "; did you mean shirt1, shirt2 or
// shirt3?". The leading semicolon lets it follow straight on a message.
std::string slot_guess(const std::string& name) {
  const std::vector<std::string> nearest = nearest_slots(name);
  std::string guess;
  for (size_t i = 0; i < nearest.size(); ++i)
    guess += (i == 0 ? "; did you mean " : i + 1 == nearest.size() ? " or " : ", ") + nearest[i];
  return nearest.empty() ? guess : guess + "?";
}

}  // namespace table
