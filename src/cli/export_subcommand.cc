// paletas export: teams' colours (all by default) written as a kit pack.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/kit_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "kit/kit_record.h"
#include "table/edits.h"
#include "table/game_io.h"
#include "table/pack.h"
#include "table/selectors.h"

namespace cli {

Action setup_export(CLI::App& command) {
  struct Options {
    std::string path, teams = "all", out = "-";
  };
  // CLI11 fills these options when it parses, after this function has returned, so they live on
  // the heap and the action's copy of the pointer keeps them.
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_teams(command, "TEAMS", o->teams, "Teams to export (all by default)");
  add_output(command, o->out, "Pack file, or - for standard output (the default)");
  return [o] {
    const std::vector<int> teams = table::parse_teams(o->teams);
    // Indexed by team number, hence one place more than there are teams. A team named twice sets
    // the same flag, so "5,3,5" exports teams 3 and 5 once each, in the order all_words gives and
    // not the selector's.
    std::vector<bool> chosen(kit::kTeamCount + 1, false);
    for (int team : teams) chosen[team] = true;
    std::vector<table::SlotWord> words;
    for (const table::SlotWord& word : table::all_words(read_game(o->path).table))
      if (chosen[word.team]) words.push_back(word);
    // FILE goes along as an input so that an output naming the game file itself is refused before
    // anything is written.
    write_output(o->out, table::write_pack(words), {{"FILE", o->path}});
    return 0;
  };
}

}  // namespace cli
