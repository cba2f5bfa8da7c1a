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
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  int status = 0;
  waitpid(child, &status, 0);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  // 1 is a refusal some rows measure; 2 and signals are failures of the bench.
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
  const std::string pack = (folder / "pack.json").string(), out = (folder / "out.png").string();
  const std::string unknown = (folder / "unknown.json").string();
  run({"demo", folder.string()});
  std::filesystem::copy_file(game, other);
  // A pack that changes every colour of every team: the other file with every colour moved on.
  run({"set", other, "all", "hair", "1", "2", "3"});
  for (const char* slot : {"shirt1", "pants1", "socks1", "skin1"})
    run({"set", other, "all", slot, "7", "8", "9"});
  std::system(("'" PALETAS_EXE "' export '" + other + "' -o '" + pack + "'").c_str());
  // A pack of a megabyte of slot names that do not exist: refused, after reading all of it.
  {
    std::string text = "{\"version\": 1, \"teams\": [{\"team\": 1, \"slots\": {";
    for (int i = 0; text.size() < (1 << 20) - 64; ++i)
      text += (i ? ", \"x" : "\"x") + std::to_string(100000 + i) + "\": [1, 2, 3]";
    std::FILE* f = std::fopen(unknown.c_str(), "w");
    std::fputs((text + "}}]}\n").c_str(), f);
    std::fclose(f);
  }

  struct Row {
    const char* what;
    std::vector<std::string> arguments;  // empty: the static hello
    double target;                       // as a ratio to teams (hello: teams to it)
    bool fresh_copy;                     // of the game file, before each run
  };
  const Row rows[] = {
      {"teams / a static hello world", {}, 1.6, false},
      {"show all --json", {"show", game, "all", "--json"}, 1.5, false},
      {"render --scale 16", {"render", game, "1", "--scale", "16", "-o", out}, 3, false},
      {"sheet (89 teams)", {"sheet", game, "-o", out}, 5, false},
      {"import (a full pack)", {"import", other, pack}, 3, true},
      {"set (one word)", {"set", other, "1", "shirt1", "", "0", "0"}, 3, false},
      {"refusing a 1 MiB pack", {"import", other, unknown}, 2, false},
  };
  struct Times {
    std::string tool;
    std::vector<std::vector<double>> times, ratios;
  };
  std::vector<Times> tools{{PALETAS_EXE, {}, {}}};
  if (argc > 2) tools.push_back({argv[2], {}, {}});
  for (Times& t : tools) {
    t.times.resize(std::size(rows));
    t.ratios.resize(std::size(rows));
  }
  for (int i = 0; i < rounds; ++i) {
    for (Times& t : tools) {
      const double teams = run(t.tool, {"teams"});
      for (size_t r = 0; r < std::size(rows); ++r) {
        std::vector<std::string> arguments = rows[r].arguments;
        // One word, another colour each time, so that every run writes.
        if (!arguments.empty() && arguments[0] == "set") arguments[4] = std::to_string(i % 32);
        if (rows[r].fresh_copy)
          std::filesystem::copy_file(game, other,
                                     std::filesystem::copy_options::overwrite_existing);
        if (arguments.empty()) {
          // teams and the hello as a pair of their own, in turns first, so that neither always
          // starts on the caches the heavier row before it left cold.
          const bool hello_first = i % 2 == 0;
          const double before = hello_first ? run(HELLO_EXE, {"hello"}) : run(t.tool, {"teams"});
          const double after = hello_first ? run(t.tool, {"teams"}) : run(HELLO_EXE, {"hello"});
          const double paired_teams = hello_first ? after : before;
          t.times[r].push_back(paired_teams);
          t.ratios[r].push_back(paired_teams / (hello_first ? before : after));
          continue;
        }
        const double spent = run(t.tool, arguments);
        t.times[r].push_back(spent);
        t.ratios[r].push_back(spent / teams);
      }
    }
  }
  std::filesystem::remove_all(folder);
  for (const Times& t : tools) {
    std::printf("%s\n", t.tool.c_str());
    for (size_t r = 0; r < std::size(rows); ++r)
      std::printf("  %-30s %7.2f ms  %5.2f x  (goal <= %g)\n", rows[r].what,
                  median(t.times[r]) * 1000, median(t.ratios[r]), rows[r].target);
  }
  std::printf("(medians of %d runs each, taking turns; each ratio to the teams of its round)\n",
              rounds);
  return 0;
}
