// paletas teams: the 89 team numbers and names, as text or JSON.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/subcommands.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/change_json.h"

namespace cli {

// Registers --json and returns an action that lists the teams, needing no game file; the flag is
// shared because parsing sets it after this function has returned.
Action setup_teams(CLI::App& command) {
  auto json = std::make_shared<bool>(false);
  command.add_flag("--json", *json, "Print JSON");
  return [json] {
    if (*json) {
      Json teams = Json::array();
      // Team numbers run from 1 to kTeamCount inclusive, hence <=.
      for (int team = 1; team <= kit::kTeamCount; ++team) teams.push_back(table::team_json(team));
      out(json_text(teams));
      return 0;
    }
    for (int team = 1; team <= kit::kTeamCount; ++team)
      outf("%2d  %s\n", team, kit::team_name(team));
    return 0;
  };
}

}  // namespace cli
