// paletas: the command-line companion of the kit editor.
#include <string>
#include <vector>

#include "cli/run.h"
#include "platform/system.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#else
#include <csignal>
#endif

#ifdef _WIN32
namespace {

// The console's output code page as the tool found it: the console outlives the tool, and what
// runs in it next (cmd.exe, a batch file's other programs) expects its own code page back.
UINT found_output_page = 0;

void put_back_output_page() {
  if (found_output_page != 0) SetConsoleOutputCP(found_output_page);
}

// Ctrl+C, Ctrl+Break and closing the console end the tool without exit(): the code page goes
// back first, and the default handling (FALSE) then ends the tool as before.
BOOL WINAPI on_console_stop(DWORD) {
  put_back_output_page();
  return FALSE;
}

std::string utf8_of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// --- Started from Explorer --------------------------------------------------------------------
// A double click in Explorer (or a shortcut) gives the tool a console of its own, which closes
// the moment the tool ends; cmd.exe and PowerShell share theirs. So a tool that is the only
// process of its console, writing to it, with no arguments, was started as a Windows program is:
// it opens the studio on the game file of its folder and keeps the window while the studio runs.
// A program that runs the tool to read its output (a pipe) gets its usage, as from a console.

bool console_of_its_own() {
  DWORD processes[2], mode;
  return GetConsoleProcessList(processes, 2) == 1 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

// So that the last words can be read before the window goes.
void wait_for_a_key() {
  std::fputs("Press a key to close this window.\n", stdout);
  std::fflush(stdout);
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

// The studio on tizal.1 in the folder the tool was started in (Explorer starts it in its own);
// closing the window stops it, and the unsaved changes are written as on any stop.
int run_from_explorer(char* program) {
  // The window is named by what it holds, not by the path of the exe.
  SetConsoleTitleW(L"paletas");
  wchar_t folder[MAX_PATH + 1] = L"";
  GetCurrentDirectoryW(MAX_PATH + 1, folder);
  if (GetFileAttributesW(L"tizal.1") == INVALID_FILE_ATTRIBUTES) {
    // Lines within the 80 columns of a new console.
    std::printf(
        "paletas: there is no tizal.1 in %s\n"
        "Put paletas.exe in the game's folder, beside tizal.1, and start it there;\n"
        "or run it in a console (cmd.exe, PowerShell): paletas.exe --help\n",
        utf8_of(folder).c_str());
    wait_for_a_key();
    return 1;
  }
  SetConsoleTitleW(L"paletas studio");
  std::printf("paletas studio on tizal.1 in %s\n", utf8_of(folder).c_str());
  std::fflush(stdout);
  // Said once the studio serves: a file it cannot open gets its reason, not this.
  cli::on_studio_serving([] {
    std::fputs("It opens in the browser: close this window to stop (unsaved changes are kept).\n",
               stdout);
  });
  char studio[] = "studio", file[] = "tizal.1";
  char* arguments[] = {program, studio, file, nullptr};
  // A studio that could not start, or could not keep its unsaved changes, says why; one stopped
  // with Ctrl+C says where the unsaved changes went: either waits for its words to be read. One
  // stopped by closing its window ends at once, as Windows ends it then anyway.
  const int code = cli::run(3, arguments);
  if (code != 0 || !platform::stopped_with_the_window()) wait_for_a_key();
  return code;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // Team names and file names are UTF-8 inside the tool; the command line arrives as UTF-16
  // whatever the console's code page, so "España 1" typed in cmd.exe arrives whole. The code page
  // found goes back on every way out: a return or exit() (atexit), a stop from the console, and
  // an exception that escapes (terminate).
  found_output_page = GetConsoleOutputCP();  // 0 without a console
  SetConsoleOutputCP(CP_UTF8);
  std::atexit(put_back_output_page);
  SetConsoleCtrlHandler(on_console_stop, TRUE);
  std::set_terminate([] {
    put_back_output_page();
    std::abort();
  });
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide && i < count; ++i) arguments.push_back(utf8_of(wide[i]));
  if (wide) LocalFree(wide);
  std::vector<char*> utf8_argv;
  for (std::string& argument : arguments) utf8_argv.push_back(argument.data());
  utf8_argv.push_back(nullptr);
  if (!arguments.empty()) {
    argc = count;
    argv = utf8_argv.data();
  }
  if (argc == 1 && console_of_its_own()) return run_from_explorer(argv[0]);
#else
  // A closed pipe or a file grown past its limit is an error to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return cli::run(argc, argv);
}
