// paletas diff: the slots whose colours differ between two game files, as text, JSON or the pack
// of what B changes.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "table/change_json.h"
#include "table/edits.h"
#include "table/game_io.h"
#include "table/pack.h"

namespace cli {

// Reads A, then B, lists the slots whose colours differ and hands that one list to a kit pack, a
// JSON object or plain text. The parser fills the options and the action reads them later through
// the shared pointer. Whatever the form, the exit code is 1 when anything differs and 0 when
// nothing does.
Action setup_diff(CLI::App& command) {
  struct Options {
    std::string first, second, out = "-";
    bool pack = false, json = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->first, "A");
  add_game_file(command, o->second, "B");
  CLI::Option* pack = command.add_flag("--pack", o->pack, "Write a kit pack of what B changes");
  // Only the --pack branch uses this path, so the parser refuses it alone.
  add_output(command, o->out, "Where --pack writes (standard output by default)")->needs(pack);
  command.add_flag("--json", o->json, "Print the differences as JSON")->excludes(pack);
  return [o] {
    const kit::TeamTable before = read_game(o->first).table;
    const kit::TeamTable after = read_game(o->second).table;
    const std::vector<table::Change> changes = table::changes_between(before, after);
    // Only B's side of each change goes into the pack.
    if (o->pack)
      write_output(o->out, table::write_pack(table::new_words(changes)),
                   {{"A", o->first}, {"B", o->second}});
    else if (o->json)
      out(json_text(
          Json{{"a", o->first}, {"b", o->second}, {"changes", table::changes_json(changes)}}));
    else
      print_changes(changes);
    return changes.empty() ? 0 : 1;
  };
}

}  // namespace cli
