// paletas: the command-line companion of the kit editor.
#include <string>
#include <vector>

#include "cli/run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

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
  for (int i = 0; wide && i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
    arguments.push_back(utf8);
  }
  if (wide) LocalFree(wide);
  std::vector<char*> utf8_argv;
  for (std::string& argument : arguments) utf8_argv.push_back(argument.data());
  utf8_argv.push_back(nullptr);
  if (!arguments.empty()) {
    argc = count;
    argv = utf8_argv.data();
  }
#else
  // A closed pipe or a file grown past its limit is an error to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return cli::run(argc, argv);
}
