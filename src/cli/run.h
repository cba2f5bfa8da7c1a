// The command-line companion: reads the command line, runs one subcommand, maps its outcome to an
// exit code.
#pragma once

#include <functional>
#include <vector>

#include "cli/subcommands.h"

namespace CLI {
class App;
}

namespace cli {

// The tool's command line: every subcommand of the table, and its action, in the table's order.
// With `only`, that subcommand alone (the one being run): the others are not made at all, and
// their actions are empty. Making every subcommand, each a CLI11 app of its own, was half of what
// `paletas teams` did; the help, the man page and the completion come from the whole tree.
std::vector<Action> build_command_line(CLI::App& app, const char* only = nullptr);

// Runs the tool; returns the exit code (see ExitStyle).
int run(int argc, char** argv);

// Called by the studio once the browser was asked to open its page, with whether it did: what the
// program adds there (the Explorer start's words on how to stop it, which would be untrue before,
// and say that it is open only once it is).
void on_studio_browser(std::function<void(bool opened)> then);

}  // namespace cli
