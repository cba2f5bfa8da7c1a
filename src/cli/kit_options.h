// The options that name what of the team table a subcommand takes: teams, one team, a slot, a
// part of a kit and a colour's levels. Each is made here once, with its help from the slot and part
// tables and its check: a value it refuses is a wrong command line, refused while the command
// line is read, and the tool exits 2 (the README's table), as for every other wrong option.
#pragma once

#include <string>
#include <vector>

#include "kit/colour.h"
#include "table/edits.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cli {

// NAME: teams as table::parse_teams reads a selector (a number, a name, a range A-B, a comma list
// or all); with `selectors`, any number of them.
CLI::Option* add_teams(CLI::App& command, const char* name, std::string& selector,
                       const std::string& help);
CLI::Option* add_teams(CLI::App& command, const char* name, std::vector<std::string>& selectors,
                       const std::string& help);
// The teams of checked selectors, each team once, in the order first named.
std::vector<int> teams_of(const std::vector<std::string>& selectors);

// NAME: a selector of exactly one team; "render takes one team, not 1,2" names the command.
CLI::Option* add_one_team(CLI::App& command, const char* name, std::string& selector,
                          const std::string& help);
// The team of a checked selector.
int one_team(const std::string& selector);

// SLOT: a slot by its name, as the slot table names them.
CLI::Option* add_slot(CLI::App& command, std::string& slot);
// The slot of a checked name.
int slot_of(const std::string& name);

// --part: a part of table::kPartNames, or one slot by its name; `part` holds the default.
CLI::Option* add_part(CLI::App& command, std::string& part);
// The slots of a checked part.
table::SlotRange part_of(const std::string& name);

// RGB: red, green and blue, each a level of the colour words' own range (blue above 31 sets bit
// 15).
CLI::Option* add_levels(CLI::App& command, std::vector<std::string>& levels);
// The colour of three checked levels.
kit::Components levels_of(const std::vector<std::string>& levels);

}  // namespace cli
