#include "cli/run.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "table/failure.h"

namespace cli {
namespace {

constexpr char kVersion[] = "paletas 1.0.0";

std::string usage_of(const CLI::App* app) {
  std::istringstream lines(app->help());
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("Usage: ", 0) == 0)
      return line.rfind("Usage: paletas", 0) == 0 ? line : "Usage: paletas " + line.substr(7);
  return "Usage: paletas --help";
}

}  // namespace

int run(int argc, char** argv) {
  CLI::App app{"paletas: the kit colours of the game's 89 teams, in its data file tizal.1"};
  app.name("paletas");
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1);
  std::vector<Action> actions;
  for (const Subcommand& row : kSubcommands)
    actions.push_back(row.setup(*app.add_subcommand(row.name, row.help)));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    const CLI::App* where = &app;
    for (const CLI::App* sub : app.get_subcommands()) where = sub;
    std::cerr << "paletas: " << e.what() << "\n" << usage_of(where) << "\n";
    return 2;
  }
  size_t chosen = 0;
  while (!app.got_subcommand(kSubcommands[chosen].name)) ++chosen;
  const int trouble = kSubcommands[chosen].exit_style == ExitStyle::kFindings ? 2 : 1;
  try {
    return actions[chosen]();
  } catch (const std::exception& e) {
    // Nothing is written after a failure, so whatever went wrong, the files are as they were.
    std::cerr << "paletas: " << e.what() << "\n";
    return trouble;
  }
}

}  // namespace cli
