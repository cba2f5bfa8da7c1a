// Cost of the tool's heavier subcommands against `paletas teams` (which is mostly the start of a
// process), measured in one run: wall time, median of `rounds` runs each, the commands taking
// turns. Prints the times and the ratios. With a second tool (an earlier build), both are
// measured in the same run, taking turns, so that their ratios compare.
// Usage: tool_bench [ROUNDS [OTHER_PALETAS]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `tool` with `arguments`, its output thrown away; the seconds it took.
double run(const std::string& tool, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  int status = 0;
  waitpid(child, &status, 0);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "tool_bench: %s %s failed\n", tool.c_str(), arguments[0].c_str());
    std::exit(1);
  }
  return spent.count();
}

double run(const std::vector<std::string>& arguments) { return run(PALETAS_EXE, arguments); }

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("paletas-tool-bench-" + std::to_string(getpid()));
  const std::string game = (folder / "tizal.1").string(), other = (folder / "other.1").string();
  const std::string pack = (folder / "pack.json").string(), sheet = (folder / "sheet.png").string();
  run({"demo", folder.string()});
  std::filesystem::copy_file(game, other);
  // A pack that changes every colour of every team: the other file with every colour moved on.
  run({"set", other, "all", "hair", "1", "2", "3"});
  for (const char* slot : {"shirt1", "pants1", "socks1", "skin1"})
    run({"set", other, "all", slot, "7", "8", "9"});
  std::system(("'" PALETAS_EXE "' export '" + other + "' -o '" + pack + "'").c_str());

  struct Times {
    std::string tool;
    std::vector<double> teams, sheets, imports, sets;
  };
  std::vector<Times> tools{{PALETAS_EXE, {}, {}, {}, {}}};
  if (argc > 2) tools.push_back({argv[2], {}, {}, {}, {}});
  for (int i = 0; i < rounds; ++i) {
    for (Times& times : tools) {
      times.teams.push_back(run(times.tool, {"teams"}));
      times.sheets.push_back(run(times.tool, {"sheet", game, "-o", sheet}));
      std::filesystem::copy_file(game, other, std::filesystem::copy_options::overwrite_existing);
      times.imports.push_back(run(times.tool, {"import", other, pack}));
      // One word, another colour each time, so that every run writes.
      times.sets.push_back(
          run(times.tool, {"set", other, "1", "shirt1", std::to_string(i % 32), "0", "0"}));
    }
  }
  std::filesystem::remove_all(folder);
  for (const Times& times : tools) {
    const double t = median(times.teams), s = median(times.sheets), m = median(times.imports),
                 e = median(times.sets);
    std::printf("%s\n", times.tool.c_str());
    std::printf("  paletas teams:                 %7.2f ms\n", t * 1000);
    std::printf("  paletas sheet (89 teams):      %7.2f ms  = %.1f x teams (target <= 5)\n",
                s * 1000, s / t);
    std::printf("  paletas import (a full pack):  %7.2f ms  = %.1f x teams (target <= 3)\n",
                m * 1000, m / t);
    std::printf("  paletas set (one word):        %7.2f ms  = %.1f x teams (target <= 3)\n",
                e * 1000, e / t);
  }
  std::printf("(medians of %d runs each, taking turns)\n", rounds);
  return 0;
}
