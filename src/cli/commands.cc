#include "cli/commands.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/demo.h"
#include "kit/team_names.h"

namespace cli {
namespace {

int fail(const std::string& message) {
  std::cerr << "paletas: " << message << "\n";
  return 1;
}

int cmd_teams() {
  for (int team = 1; team <= kit::kTeamCount; ++team)
    std::printf("%2d  %s\n", team, kit::team_name(team));
  return 0;
}

}  // namespace

int run(int argc, char** argv) {
  CLI::App app{"paletas: kit colours of the game's 89 teams, in its data file tizal.1"};
  app.set_version_flag("--version", "paletas 1.0.0");
  app.require_subcommand(1);
  int code = 0;

  app.add_subcommand("teams", "List the 89 team numbers and names")->callback([&] {
    code = cmd_teams();
  });

  std::string demo_dir;
  bool force = false;
  CLI::App* demo = app.add_subcommand("demo", "Make a demo game folder: tizal.1 and mitad.bmp");
  demo->add_option("DIR", demo_dir, "Folder to write into (made when missing)")->required();
  demo->add_flag("--force", force, "Replace an existing tizal.1");
  demo->callback([&] {
    std::string error;
    code = write_demo_folder(demo_dir, force, error) ? 0 : fail(error);
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int exit = app.exit(e);
    return exit == 0 ? 0 : 2;
  }
  return code;
}

}  // namespace cli
