// What the history of every save costs, measured in one run: `paletas history` of a history of
// 10,000 saves (text, --json, and the saves of one team), against `paletas teams` (the tool's own
// start), the three in turns first. The history is made here as the save discipline writes one:
// 10,000 saves, each of one to three words of random teams, by two programs over 50 days.
// Prints the median time of each row and its median ratio to `teams`.
// Usage: saves_bench [ROUNDS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kit/history.h"

extern char** environ;

namespace {

double run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(PALETAS_EXE)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawn(&child, PALETAS_EXE, &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  int status = 0;
  waitpid(child, &status, 0);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "saves_bench: paletas %s failed\n", arguments[0].c_str());
    std::exit(1);
  }
  return spent.count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("paletas-saves-bench-" + std::to_string(getpid()));
  const std::string game = (folder / "tizal.1").string();
  run({"demo", folder.string()});
  struct stat st;
  if (::stat(game.c_str(), &st) != 0) return 1;
  std::mt19937 random(7);
  std::vector<kit::HistoryRecord> records;
  const int64_t now = int64_t(std::time(nullptr));
  for (int i = 0; i < 10000; ++i) {
    kit::HistoryRecord r{
        now - 50 * 86400 + i * 400, false, i % 3 ? "paletas set" : "paletas studio", {}};
    const int words = 1 + int(random() % 3);
    for (int w = 0; w < words; ++w)
      r.changes.push_back({uint8_t(1 + w * 30 + random() % 29), uint8_t(random() % 15),
                           uint16_t(random()), uint16_t(random())});
    std::sort(r.changes.begin(), r.changes.end(), [](const auto& a, const auto& b) {
      return a.team != b.team ? a.team < b.team : a.slot < b.slot;
    });
    records.push_back(r);
  }
  const std::string bytes =
      kit::history_bytes({uint64_t(st.st_dev), uint64_t(st.st_ino), kit::IdScheme::kDeviceInode},
                         now + 86400, records);
  std::ofstream(game + "-history", std::ios::binary)
      .write(bytes.data(), std::streamsize(bytes.size()));

  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<double> times, ratios;
  } rows[] = {
      {"history (10,000 saves)", {"history", game}, {}, {}},
      {"history --json", {"history", game, "--json"}, {}, {}},
      {"history of one team --json", {"history", game, "6", "--json"}, {}, {}},
  };
  for (int round = -1; round < rounds; ++round)
    for (Row& row : rows) {
      double teams, spent;
      if (round % 2 == 0) {
        teams = run({"teams"});
        spent = run(row.arguments);
      } else {
        spent = run(row.arguments);
        teams = run({"teams"});
      }
      if (round < 0) continue;
      row.times.push_back(spent);
      row.ratios.push_back(spent / teams);
    }
  std::filesystem::remove_all(folder);
  std::printf("a history of 10,000 saves, %zu bytes\n", bytes.size());
  for (const Row& row : rows)
    std::printf("  %-28s %7.2f ms  %5.2f x teams\n", row.what, median(row.times) * 1000,
                median(row.ratios));
  std::printf("(medians of %d rounds)\n", rounds);
  return 0;
}
