// paletas code: teams' colours as one line of text to paste in a chat or a forum post, which
// import takes back.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/io.h"
#include "cli/kit_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "table/kit_code.h"
#include "table/selectors.h"

namespace cli {

Action setup_code(CLI::App& command) {
  struct Options {
    std::string path, teams;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_teams(command, "TEAMS", o->teams, "Teams: number, name, range A-B, comma list or all")
      ->required();
  return [o] {
    const std::vector<int> teams = table::parse_teams(o->teams);
    out(table::write_code(read_game(o->path).table, teams) + "\n");
    return 0;
  };
}

}  // namespace cli
