// The command-line companion: subcommands over the same kit core as the editor.
#pragma once

namespace cli {

// Runs the tool; returns the exit code (0 success, 1 failure or difference found, 2 usage).
int run(int argc, char** argv);

}  // namespace cli
