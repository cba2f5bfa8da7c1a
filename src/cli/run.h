// The command-line companion: reads the command line, runs one subcommand, maps its outcome to an
// exit code.
#pragma once

namespace cli {

// Runs the tool; returns the exit code (see ExitStyle).
int run(int argc, char** argv);

}  // namespace cli
