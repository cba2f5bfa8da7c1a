// paletas sheet: all 89 teams' previews in a grid, drawn as a PNG.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/io.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "kit/kit_record.h"
#include "table/game_io.h"
#include "table/picture.h"

namespace cli {

// Registers the sheet's options and returns an action that reads the template, then the game file,
// and writes the grid of pictures as one PNG.
Action setup_sheet(CLI::App& command) {
  struct Options {
    std::string path, out, template_path, columns = "10";
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_output(command, o->out, "PNG to write, or - for standard output")->required();
  add_template(command, o->template_path);
  // Held as text so that whole_in can judge it and word the error; the action converts it with
  // whole() only after that check, so the number is within 1 to 89.
  command.add_option("--columns", o->columns, "Pictures a row (1..89)")
      ->type_name(kind::kNumber)
      ->check(whole_in(1, kit::kTeamCount));
  return [o] {
    const table::Template base = read_template(o->template_path);
    write_output(o->out, table::sheet_png(base, read_game(o->path).table, whole(o->columns)),
                 {{"FILE", o->path}, {"--template", o->template_path}});
    return 0;
  };
}

}  // namespace cli
