// paletas restore: teams put back as they were just after a save of FILE's history, as a save
// like any other: under FILE's lock, merged at the word with what others saved, itself recorded.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/kit_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "kit/history.h"
#include "table/edits.h"
#include "table/saves.h"
#include "table/selectors.h"

namespace cli {

Action setup_restore(CLI::App& command) {
  struct Options : EditOptions {
    std::string teams, to;
  };
  auto o = std::make_shared<Options>();
  add_edit_options(command, *o);
  add_teams(command, "TEAMS", o->teams, "Teams to put back: number, name, range A-B, list or all")
      ->required();
  command
      .add_option("--to", o->to,
                  "The save to put them back to, as history numbers it (0: as the history began)")
      ->type_name(kind::kNumber)
      ->required()
      ->check(whole_in(0, 1 << 30));
  return [o] {
    const std::vector<int> teams = table::parse_teams(o->teams);
    const size_t number = size_t(whole(o->to));
    // The history is read under the save's own lock: the words are those of the file then.
    return edit_game(*o, [&](const kit::FoundHistory& history, kit::TeamTable& table) {
      table::apply(table, table::restore_words(history, table, teams, number, o->path));
    });
  };
}

}  // namespace cli
