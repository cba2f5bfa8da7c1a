// paletas.exe started as Windows programs are, from Explorer: a double click (or a shortcut) in
// the game's folder, or a file dropped on it. Windows only.
#pragma once

namespace cli {

// Whether the command line `argv` came from Explorer rather than from a console or a program:
// the tool alone in a console made for it and written to, and no subcommand or option given.
bool started_from_explorer(int argc, char** argv);

// The run started so: the studio on tizal.1 in the current folder, or on the one file dropped on
// the exe; a readable message, which waits for a key, for anything else. Returns the exit code.
int run_from_explorer(int argc, char** argv);

}  // namespace cli
