// The command-line companion: reads the command line, runs one subcommand, maps its outcome to an
// exit code.
#pragma once

#include <vector>

#include "cli/subcommands.h"

namespace CLI {
class App;
}

namespace cli {

// The tool's command line: every subcommand of the table with its options, and the action of
// each, in the table's order.
std::vector<Action> build_command_line(CLI::App& app);

// Runs the tool; returns the exit code (see ExitStyle).
int run(int argc, char** argv);

}  // namespace cli
