// A double click in Explorer (or a shortcut) gives the tool a console of its own, which closes the
// moment the tool ends; cmd.exe and PowerShell share theirs. So a tool that is the only process of
// its console, writing to it, was started as a Windows program is: with no arguments it opens the
// studio on the game file of its folder, and with one file (Explorer gives a file dropped on the
// exe as its full name, the one argument) the studio on that file; either keeps the window while
// the studio runs. Any other arguments that are not the tool's command line get words that say
// what it takes, and wait to be read. A program that runs the tool to read its output (a pipe),
// and a console that the tool shares, get the command line as ever.
#include "cli/explorer_start.h"

#include <windows.h>

#include <string>

#include "cli/io.h"
#include "cli/run.h"
#include "cli/subcommands.h"
#include "cli/user_terms.h"
#include "platform/system.h"

namespace cli {
namespace {

std::wstring wide_of(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
  return wide;
}

bool console_of_its_own() {
  DWORD processes[2], mode;
  return GetConsoleProcessList(processes, 2) == 1 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

bool is_command_word(const std::string& argument) {
  if (!argument.empty() && argument[0] == '-') return true;
  for (const Subcommand& row : kSubcommands)
    if (argument == row.name) return true;
  return false;
}

DWORD attributes_of(const std::string& path) { return GetFileAttributesW(wide_of(path).c_str()); }

// So that the last words can be read before the window goes.
void wait_for_a_key() {
  out("Press a key to close this window.\n");
  flush_output();
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  FlushConsoleInputBuffer(input);
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read) && read == 1)
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  CloseHandle(input);
}

// Says `words`, each line a sentence, and waits for a key; returns `code`.
int say_and_wait(const std::string& words, int code) {
  err(words);
  wait_for_a_key();
  return code;
}

// What else the exe can be given, for words that end in it.
std::string what_it_takes() {
  return "Put " + own_name() +
         " in the game's folder, beside tizal.1, and start it there, or drop " +
         "tizal.1 on it: either opens the studio on it in the browser. In a console (cmd.exe, " +
         "PowerShell), " + command_line({"--help"}) + " says what else it does.\n";
}

// The studio on `name` in the current folder, until it stops; closing the window stops it, and
// the unsaved changes are kept as on any stop.
int studio_here(char* program, const std::string& name) {
  use_explorer_terms();
  SetConsoleTitleW(L"paletas studio");
  out("paletas studio on " + name + " in " + current_folder() + "\n");
  flush_output();
  // How to stop it is said once the studio serves; that it is in the browser, once it is.
  on_studio_browser([](bool opened) {
    out(opened ? "It is open in the browser. Close this window to stop the studio (unsaved "
                 "changes are kept).\n"
               : "Close this window to stop the studio (unsaved changes are kept).\n");
  });
  std::string file = name;
  char studio[] = "studio";
  char* arguments[] = {program, studio, file.data(), nullptr};
  // A studio that could not start, or could not keep its unsaved changes, says why; one stopped
  // with Ctrl+C says where the unsaved changes went: either waits for its words to be read. One
  // stopped by closing its window ends at once, as Windows ends it then anyway.
  const int code = run(3, arguments);
  if (code != 0 || !platform::stopped_with_the_window()) wait_for_a_key();
  return code;
}

}  // namespace

bool started_from_explorer(int argc, char** argv) {
  return console_of_its_own() && (argc == 1 || !is_command_word(argv[1]));
}

int run_from_explorer(int argc, char** argv) {
  // The window is named by what it holds, not by the path of the exe.
  SetConsoleTitleW(L"paletas");
  if (argc == 1) {
    if (attributes_of("tizal.1") == INVALID_FILE_ATTRIBUTES)
      return say_and_wait(
          "paletas: there is no tizal.1 in " + current_folder() + "\n" + what_it_takes(), 1);
    return studio_here(argv[0], "tizal.1");
  }
  const std::string given = argv[1];
  const DWORD attributes = attributes_of(given);
  if (argc == 2 && attributes != INVALID_FILE_ATTRIBUTES &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // In the file's folder, as a double click there: the words name the file as its folder
    // holds it, and its unsaved changes are kept beside it.
    const size_t cut = given.find_last_of("\\/");
    if (cut != std::string::npos &&
        !SetCurrentDirectoryW(wide_of(given.substr(0, cut == 2 ? 3 : cut)).c_str()))
      return say_and_wait("paletas: the folder of " + given + " cannot be opened\n", 1);
    return studio_here(argv[0], cut == std::string::npos ? given : given.substr(cut + 1));
  }
  std::string said;
  if (argc > 2)
    said = "paletas: " + own_name() + " was given " + std::to_string(argc - 1) +
           " files or folders at once; it opens one game file at a time\n";
  else if (attributes == INVALID_FILE_ATTRIBUTES)
    said = "paletas: there is no file " + given + "\n";
  else
    said = "paletas: " + given + " is a folder, not the game's data file\n";
  return say_and_wait(said + what_it_takes(), 2);
}

}  // namespace cli
