// How the tool's words name what the user is to do next, in the terms of the system the user is
// on: a shell's on Linux ("paletas import tizal.1 PACK"); on Windows those of cmd.exe and
// PowerShell (".\paletas.exe import tizal.1 PACK", the exe by the name it has), and, for the tool
// started from Explorer, Explorer's ("start paletas.exe again").
#pragma once

#include <string>
#include <vector>

namespace cli {

// The tool's command line with `arguments`, as the user types it where the tool runs: on Windows
// the exe as the console's folder reaches it (".\paletas.exe" there, its full name elsewhere), and
// each argument quoted where cmd.exe would take it apart.
std::string command_line(const std::vector<std::string>& arguments);

// A path as the system writes it: on Windows with backslashes (".\tizal.1").
std::string shown_path(const std::string& path);

#ifdef _WIN32
// The folder the tool runs in, as Windows names it.
std::string current_folder();
#endif

// The tool was started from Explorer, not typed in a console: its words speak of Explorer's ways.
void use_explorer_terms();
bool explorer_terms();

// The name of the tool's own file, as Explorer shows it ("paletas.exe"; "paletas" on Linux).
std::string own_name();

}  // namespace cli
