// paletas render: one team's preview drawn as a PNG.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/io.h"
#include "cli/kit_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "table/game_io.h"
#include "table/picture.h"

namespace cli {

// Registers the options and returns the drawing as an action that owns their storage. The scale is
// kept as text, checked as 1..16 while parsing and turned into a number only when the action runs.
Action setup_render(CLI::App& command) {
  struct Options {
    std::string path, team, out, template_path, scale = "1";
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_one_team(command, "TEAM", o->team, "Team number or name")->required();
  add_output(command, o->out, "PNG to write, or - for standard output")->required();
  add_template(command, o->template_path);
  command.add_option("--scale", o->scale, "Pixels per preview pixel (1..16)")
      ->type_name(kind::kNumber)
      ->check(whole_in(1, 16));
  return [o] {
    const int team = one_team(o->team);
    const table::Template base = read_template(o->template_path);
    // The picture is complete before write_output is entered, so a failed read leaves OUT
    // untouched. Both files read are listed, so OUT can replace neither.
    write_output(o->out, table::team_png(base, read_game(o->path).table, team, whole(o->scale)),
                 {{"FILE", o->path}, {"--template", o->template_path}});
    return 0;
  };
}

}  // namespace cli
