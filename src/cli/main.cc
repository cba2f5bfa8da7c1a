// paletas: the command-line companion of the kit editor.
#include <string>
#include <vector>

#include "cli/run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/explorer_start.h"
#else
#include <csignal>
#endif

#ifdef _WIN32
namespace {

std::string utf8_of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // Team names and file names are UTF-8 inside the tool; the command line arrives as UTF-16
  // whatever the console's code page, so "España 1" typed in cmd.exe arrives whole. A console is
  // written characters, never bytes (platform/console.h), so its code page is left as it is.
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
  if (cli::started_from_explorer(argc, argv)) return cli::run_from_explorer(argc, argv);
#else
  // A closed pipe or a file grown past its limit is an error to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return cli::run(argc, argv);
}
