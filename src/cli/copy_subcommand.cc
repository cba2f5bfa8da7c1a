// paletas copy: one team's colours, all of them or a part, onto other teams.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/kit_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "table/edits.h"
#include "table/selectors.h"

namespace cli {

Action setup_copy(CLI::App& command) {
  struct Options : EditOptions {
    std::string from, to, part = "all";
  };
  auto o = std::make_shared<Options>();
  add_edit_options(command, *o);
  add_one_team(command, "FROM", o->from, "Team to copy from")->required();
  add_teams(command, "TO", o->to, "Teams to copy onto")->required();
  add_part(command, o->part);
  return [o] {
    const table::SlotRange slots = part_of(o->part);
    const int from = one_team(o->from);
    const std::vector<int> to = table::parse_teams(o->to);
    // The colours copied are those on disk under the lock, not an earlier read.
    return edit_game(*o, [&](kit::TeamTable& table) {
      table::apply(table, table::copy_words(table, from, to, slots));
    });
  };
}

}  // namespace cli
