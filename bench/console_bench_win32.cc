// The tool's words in a console window against `type` of the same text in the same console:
// `paletas.exe show tizal.1` (all 89 teams, about 62 KB) in a demo game folder of its own, and
// `cmd.exe /c type` of what it writes into a file, each run in turns in one console made here, 11
// times each, timed from the start of the process to its end; the medians are printed, with the
// floors of both (`paletas.exe --version`, `cmd.exe /c rem`), and the median of the pairs'
// ratios. Given a second exe (an earlier build, say), its `show` is timed in the same turns.
//
// console_bench.exe [PALETAS_EXE [EARLIER_EXE]]   the build's paletas.exe by default; needs a
// display, as a console window does under Wine.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs `command` in this process's console, with its output there; the seconds it took.
double timed(std::string command, HANDLE console) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = console;
  startup.hStdError = console;
  PROCESS_INFORMATION process = {};
  const Clock::time_point start = Clock::now();
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs `command` with no console of its own, to its end; whether it ended with 0.
bool ran(std::string command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tool = argc > 1 ? argv[1] : PALETAS_EXE, earlier = argc > 2 ? argv[2] : "";
  char temporary[MAX_PATH];
  GetTempPathA(sizeof temporary, temporary);
  const std::string folder =
      std::string(temporary) + "paletas-console-bench-" + std::to_string(GetCurrentProcessId());
  // The text `type` shows: what the tool writes into a file.
  if (!ran("\"" + tool + "\" demo \"" + folder + "\"") || !SetCurrentDirectoryA(folder.c_str()) ||
      !ran("cmd.exe /c \"\"" + tool + "\" show tizal.1 > show.txt\"")) {
    std::fprintf(stderr, "console_bench: %s did not make its demo folder %s\n", tool.c_str(),
                 folder.c_str());
    return 1;
  }
  // The report goes where this was started from; the runs go to a console window of their own.
  const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
  FreeConsole();
  if (!AllocConsole()) return 1;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  const HANDLE console =
      CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  // `type` reads the file's bytes through the console's code page: UTF-8's, so that it shows the
  // same characters. The tool writes characters, whatever the code page.
  SetConsoleOutputCP(CP_UTF8);
  std::vector<double> shows, types, ratios, earliers, tool_floor, cmd_floor;
  for (int run = 0; run < 11; ++run) {
    const double show = timed("\"" + tool + "\" show tizal.1", console);
    const double type = timed("cmd.exe /c type show.txt", console);
    shows.push_back(show);
    types.push_back(type);
    ratios.push_back(show / type);
    if (!earlier.empty()) earliers.push_back(timed("\"" + earlier + "\" show tizal.1", console));
    tool_floor.push_back(timed("\"" + tool + "\" --version", console));
    cmd_floor.push_back(timed("cmd.exe /c rem", console));
  }
  char line[512];
  int length = std::snprintf(
      line, sizeof line,
      "medians of 11: show %.3f s, type %.3f s, show / type %.2f; floors: --version %.3f s, "
      "cmd /c rem %.3f s",
      median(shows), median(types), median(ratios), median(tool_floor), median(cmd_floor));
  if (!earlier.empty())
    length += std::snprintf(line + length, sizeof line - size_t(length),
                            "; the earlier show %.3f s", median(earliers));
  line[length++] = '\n';
  DWORD written = 0;
  WriteFile(report, line, DWORD(length), &written, nullptr);
  for (const char* name : {"show.txt", "tizal.1", "mitad.bmp"}) DeleteFileA(name);
  SetCurrentDirectoryA(temporary);
  RemoveDirectoryA(folder.c_str());
  return 0;
}
