// Cost of the tool's subcommands against floors, measured in one run: each row is run as a pair
// with its yardstick, the two in turns first, and the ratio of each pair is kept, so that a slow
// moment of the machine weighs on both sides of a ratio. The yardsticks: a static hello world (the
// least a process's start costs), `paletas teams` (the tool's own start), and a durable write of
// the whole game file (temporary file, fsync, rename, fsync of the folder: the least a save
// costs). With a second tool (an earlier build), each row of both is run in the same round, and
// the ratio of this tool to that one is kept pair by pair too.
// Prints the median time of each row, the median of its ratios and the goal.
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

// Runs `program` with `arguments`, its output thrown away; the seconds it took.
double run(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    std::exit(1);
  int status = 0;
  waitpid(child, &status, 0);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  // 1 is a refusal some rows measure; 2 and signals are failures of the bench.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "tool_bench: %s %s failed\n", program.c_str(),
                 arguments.empty() ? "" : arguments[0].c_str());
    std::exit(1);
  }
  return spent.count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

enum class Yardstick { kHello, kTeams, kDurableWrite };
const char* const kYardstickNames[] = {"hello", "teams", "durable write"};

struct Row {
  const char* what;
  std::vector<std::string> arguments;  // of the tool; empty: the durable write itself
  Yardstick yardstick;
  double goal;      // as a ratio to the yardstick
  bool fresh_copy;  // of the game file, before each run
};

// What one row measured of one tool: the times, and the ratios to its yardstick pair by pair.
struct Measured {
  std::vector<double> times, ratios;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("paletas-tool-bench-" + std::to_string(getpid()));
  const std::string game = (folder / "tizal.1").string(), other = (folder / "other.1").string();
  const std::string pack = (folder / "pack.json").string(), out = (folder / "out.png").string();
  const std::string unknown = (folder / "unknown.json").string();
  const std::string durable = (folder / "durable.1").string();
  run(PALETAS_EXE, {"demo", folder.string()});
  std::filesystem::copy_file(game, other);
  // A pack that changes every colour of every team: the other file with every colour moved on.
  run(PALETAS_EXE, {"set", other, "all", "hair", "1", "2", "3"});
  for (const char* slot : {"shirt1", "pants1", "socks1", "skin1"})
    run(PALETAS_EXE, {"set", other, "all", slot, "7", "8", "9"});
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

  const Row rows[] = {
      {"a durable write", {}, Yardstick::kHello, 0, false},
      {"teams", {"teams"}, Yardstick::kHello, 1.6, false},
      {"show all --json", {"show", game, "all", "--json"}, Yardstick::kTeams, 1.5, false},
      {"palette --json", {"palette", game, "--json"}, Yardstick::kTeams, 1.5, false},
      {"render --scale 16",
       {"render", game, "1", "--scale", "16", "-o", out},
       Yardstick::kTeams,
       3.5,
       false},
      {"sheet (89 teams)", {"sheet", game, "-o", out}, Yardstick::kTeams, 5, false},
      {"import (a full pack)", {"import", other, pack}, Yardstick::kDurableWrite, 2, true},
      {"set (one word)",
       {"set", other, "1", "shirt1", "", "0", "0"},
       Yardstick::kDurableWrite,
       1.5,
       false},
      {"refusing a 1 MiB pack", {"import", other, unknown}, Yardstick::kTeams, 2, false},
  };
  // The tools measured are copies in the bench's folder, made alike: a program's start here
  // differed by a tenth between two copies of one file, one where the linker wrote it.
  std::vector<std::string> tools;
  for (const char* tool : std::vector<const char*>{PALETAS_EXE, argc > 2 ? argv[2] : nullptr}) {
    if (!tool) continue;
    tools.push_back((folder / ("paletas-" + std::to_string(tools.size()))).string());
    std::filesystem::copy_file(tool, tools.back());
  }
  // [tool][row]; and this tool's time over the other's, pair by pair, a row each.
  std::vector<std::vector<Measured>> measured(tools.size(), std::vector<Measured>(std::size(rows)));
  std::vector<std::vector<double>> this_over_other(std::size(rows));

  // One round first, unmeasured: the programs and files into the caches.
  for (int round = -1; round < rounds; ++round) {
    for (size_t r = 0; r < std::size(rows); ++r) {
      const Row& row = rows[r];
      // Each tool's pair in turns first, and within a pair the yardstick in turns first.
      const bool this_first = (round + r) % 2 == 0, yardstick_first = round % 2 == 0;
      std::vector<double> row_times(tools.size());
      for (size_t k = 0; k < tools.size(); ++k) {
        const size_t t = this_first ? k : tools.size() - 1 - k;
        const std::string& tool = tools[t];
        std::vector<std::string> arguments = row.arguments;
        // One word, another colour each time and for each tool, so that every run writes: a level
        // 0..31 in the unmeasured round -1 too, where a negative one was refused.
        if (!arguments.empty() && arguments[0] == "set")
          arguments[4] = std::to_string((2 * (round + 1) + int(t)) % 32);
        if (row.fresh_copy)
          std::filesystem::copy_file(game, other,
                                     std::filesystem::copy_options::overwrite_existing);
        const auto measure_yardstick = [&] {
          switch (row.yardstick) {
            case Yardstick::kHello:
              return run(HELLO_EXE, {});
            case Yardstick::kTeams:
              return run(tool, {"teams"});
            case Yardstick::kDurableWrite:
              return run(DURABLE_EXE, {game, durable});
          }
          return 0.0;
        };
        const auto measure_row = [&] {
          return arguments.empty() ? run(DURABLE_EXE, {game, durable}) : run(tool, arguments);
        };
        double yardstick, spent;
        if (yardstick_first) {
          yardstick = measure_yardstick();
          spent = measure_row();
        } else {
          spent = measure_row();
          yardstick = measure_yardstick();
        }
        if (round < 0) continue;
        measured[t][r].times.push_back(spent);
        measured[t][r].ratios.push_back(spent / yardstick);
        row_times[t] = spent;
      }
      if (round >= 0 && tools.size() > 1) this_over_other[r].push_back(row_times[0] / row_times[1]);
    }
  }
  std::filesystem::remove_all(folder);

  for (size_t t = 0; t < tools.size(); ++t) {
    std::printf("%s\n", t == 0 ? PALETAS_EXE : argv[2]);
    for (size_t r = 0; r < std::size(rows); ++r) {
      const Row& row = rows[r];
      std::printf("  %-24s %7.2f ms  %5.2f x %-13s", row.what, median(measured[t][r].times) * 1000,
                  median(measured[t][r].ratios), kYardstickNames[int(row.yardstick)]);
      char goal[32] = "";
      if (row.goal > 0) std::snprintf(goal, sizeof goal, "(goal <= %g)", row.goal);
      std::printf(" %-14s", goal);
      if (t == 0 && tools.size() > 1)
        std::printf("  %5.2f x the other", median(this_over_other[r]));
      std::printf("\n");
    }
  }
  std::printf(
      "(medians of %d rounds; each ratio of a pair run one after the other, in turns first)\n",
      rounds);
  return 0;
}
