// Naming teams and slots as people type them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/failure.h"

namespace table {

// Teams named by a selector: a number 1..89, a team's name, a range "A-B" of numbers, a comma
// list of those, or "all" (in any case). Each team once, in the order first named. Names match
// as teams_named() matches them ("españa 1", a decomposed "España 1", "espana 1"). Throws Failure
// naming the part it does not take, with the nearest names for a name it does not know and the
// teams a name may be when it may be several.
std::vector<int> parse_teams(const std::string& selector);

// The teams a typed name may stand for, as parse_teams and packs match names: the team whose name
// it is in any case and with its accents encoded either way; else those whose names it is without
// accents, case, spaces and punctuation, as a search box compares ("espana 1", "USA 1"); else those
// whose names start with it so ("espana": España 1 and España 2). It names a team when it names
// one alone.
std::vector<int> teams_named(const std::string& name);

// The team whose name is `name` as parse_teams matches names, if it names one alone.
std::optional<int> team_by_typed_name(const std::string& name);

// The refusal of a name that stands for several teams, naming them.
Failure ambiguous_name(const std::string& name, const std::vector<int>& teams);

// The teams whose names are nearest to `name`, nearest first; none when nothing is near.
std::vector<int> nearest_teams(const std::string& name);

// Teams as a search box finds them while a person types: a number, a range or a list as
// parse_teams takes them, or else every team whose name holds `text` with case, accents, spaces
// and punctuation set aside ("espana" finds España 1 and España 2), or else what parse_teams takes
// of any other selector ("all", "españa 1, 42"). All teams for an empty text; none when nothing
// matches.
std::vector<int> search_teams(const std::string& text);

// When a search finds none: the teams whose names are nearest to `text`, compared as the search
// compares them and with or without their kit's number, nearest first; none when nothing is near.
std::vector<int> nearest_to_search(const std::string& text);

// The slot named `name` (hair, footwear, skin1..4, shirt1..3, pants1..3, socks1..3).
std::optional<int> slot_by_name(std::string_view name);
// "hair, footwear, ..." for messages.
std::string slot_names();
// The slots' names in slot order, for a fault to list.
std::vector<std::string> slot_name_list();
// The slot names nearest to `name`, a typing slip away ("shrt1": shirt1), nearest first; the
// page's word "shorts" stands for the program's "pants" ("shorts1": pants1). None when nothing is
// near.
std::vector<std::string> nearest_slots(const std::string& name);
// The same as words for a message: "; did you mean shirt1?", "" when nothing is near.
std::string slot_guess(const std::string& name);

}  // namespace table
