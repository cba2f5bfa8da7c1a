#include "cli/run.h"

#include <CLI/CLI.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/subcommands.h"
#include "formats/text.h"
#include "table/failure.h"
#include "table/files.h"
#include "version.h"

namespace cli {
namespace {

constexpr char kVersion[] = "paletas " PALETAS_VERSION;

// Picks the usage line out of the full help text. A line that lacks the program's name gets it:
// "Usage: show FILE" becomes "Usage: paletas show FILE", with substr(7) dropping the old "Usage:
// ".
std::string usage_of(const CLI::App* app) {
  std::istringstream lines(app->help());
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("Usage: ", 0) == 0)
      return line.rfind("Usage: paletas", 0) == 0 ? line : "Usage: paletas " + line.substr(7);
  return "Usage: paletas --help";
}

// CLI11's message for a wrong command line, with the words it did not expect quoted as every
// message quotes input: at most 60 characters of each.
std::string parse_error(const CLI::ParseError& e, const CLI::App& where) {
  const std::vector<std::string> extras = where.remaining();
  if (!dynamic_cast<const CLI::ExtrasError*>(&e) || extras.empty()) return e.what();
  std::string words;
  for (const std::string& extra : extras) words += " " + formats::echoed(extra);
  return std::string(extras.size() == 1 ? "The following argument was not expected:"
                                        : "The following arguments were not expected:") +
         words;
}

}  // namespace

std::vector<Action> build_command_line(CLI::App& app, const char* only) {
  app.description("paletas: the kit colours of the game's 89 teams, in its data file tizal.1");
  app.name("paletas");
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 done (or, for diff, check and dry runs, nothing found), 1 failed (or "
      "found), 2 a wrong command line (or, where 1 means found, trouble). See paletas "
      "SUBCOMMAND --help.");
  std::vector<Action> actions(std::size(kSubcommands));
  for (size_t i = 0; i < std::size(kSubcommands); ++i) {
    const Subcommand& row = kSubcommands[i];
    if (only && std::string(only) != row.name) continue;
    CLI::App* command = app.add_subcommand(row.name, row.help);
    command->footer(exit_codes(row.exit_style));
    actions[i] = row.setup(*command);
  }
  return actions;
}

int run(int argc, char** argv) {
  // The subcommand is the first argument; anything else (--help, --version, a mistake) gets the
  // whole command line to read it.
  const char* only = nullptr;
  for (const Subcommand& row : kSubcommands)
    if (argc > 1 && std::string(argv[1]) == row.name) only = row.name;
  CLI::App app;
  const std::vector<Action> actions = build_command_line(app, only);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {  // --help, --version: on standard output, as any output
      std::ostringstream said, errors;
      const int code = app.exit(e, said, errors);
      out(said.str());
      if (!errors.str().empty()) err(errors.str());
      std::string error;
      if (!finish_output(error)) {
        err("paletas: " + error + "\n");
        return 1;
      }
      return code;
    }
    const CLI::App* where = &app;
    for (const CLI::App* sub : app.get_subcommands()) where = sub;
    err("paletas: " + parse_error(e, *where) + "\n" + usage_of(where) + "\n");
    return 2;
  }
  // require_subcommand(1): the one parsed is the one run.
  const CLI::App* command = app.get_subcommands().front();
  size_t chosen = 0;
  while (command->get_name() != kSubcommands[chosen].name) ++chosen;
  ExitStyle style = kSubcommands[chosen].exit_style;
  if (style == ExitStyle::kFindingsUnlessFix)
    style = command->count("--fix") > 0 ? ExitStyle::kFindingsWhenDryRun : ExitStyle::kFindings;
  const bool dry_run = style == ExitStyle::kFindingsWhenDryRun && command->count("--dry-run") > 0;
  const int trouble = style == ExitStyle::kFindings || dry_run ? 2 : 1;
  int code;
  try {
    code = actions[chosen]();
  } catch (const table::OutputIsInput& e) {
    // A command line that names one file as input and output is wrong whatever the subcommand:
    // 2 in every exit style.
    err("paletas: " + std::string(e.what()) + "\n");
    code = 2;
  } catch (const table::Failure& e) {
    // Each fault of an input on a line of its own.
    std::string lines = "paletas: " + std::string(e.what()) + "\n";
    for (const table::Failure& other : e.others())
      lines += "paletas: " + std::string(other.what()) + "\n";
    if (e.untold() > 0) lines += "paletas: " + table::untold_faults(e.untold()) + "\n";
    err(lines);
    code = trouble;
  } catch (const std::exception& e) {
    err("paletas: " + std::string(e.what()) + "\n");
    code = trouble;
  }
  std::string error;
  if (!finish_output(error)) {
    err("paletas: " + error + "\n");
    return trouble;
  }
  return code;
}

}  // namespace cli
