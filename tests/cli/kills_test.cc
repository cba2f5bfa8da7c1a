// The tool killed for real at each system call that changes a file, and readers running while a
// writer loops: whatever program opens the file next finds it wholly old or wholly new, and no
// reader ever sees half a save.
#include <nlohmann/json.hpp>
#include <set>

#include "cli_fixture.h"
#include "local_user.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;
using cli_fixture::strace_works;

// A pack that sets `slot` of every team to `colour`, so that every block changes.
std::string pack_of_all(const char* slot, int red, int green, int blue) {
  nlohmann::json teams = nlohmann::json::array();
  for (int team = 1; team <= kit::kTeamCount; ++team)
    teams.push_back({{"team", team}, {"slots", {{slot, {red, green, blue}}}}});
  return nlohmann::json{{"version", 1}, {"teams", teams}}.dump();
}

class Kills : public Cli {
 protected:
  // The set of `slot` over all 89 teams, as the file holds it.
  std::set<uint16_t> words_of_slot(const Bytes& file, int slot) {
    std::set<uint16_t> words;
    for (int team = 1; team <= kit::kTeamCount; ++team) words.insert(word_at(file, team, slot));
    return words;
  }
};

TEST_F(Kills, AKillAtEachCallThatChangesAFileLeavesTheFileOldOrNew) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  put_text("pack.json", pack_of_all("shirt2", 1, 2, 3));
  const struct {
    const char* command;
    int slot;
    uint16_t word;
  } commands[] = {
      {"import t.1 pack.json", 7, kit::encode_word({1, 2, 3})},
      {"set t.1 all pants3 4 5 6", 11, kit::encode_word({4, 5, 6})},
  };
  // Every call by which the tool can change a file's bytes or names.
  const char* calls[] = {"openat", "write",     "pwrite64", "fsync",  "fdatasync",
                         "rename", "renameat2", "linkat",   "unlink", "unlinkat"};
  const Bytes original = game_file(50);
  for (const auto& c : commands) {
    for (const char* call : calls) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(c.command) + ", killed at " + call + " #" + std::to_string(n));
        put("t.1", original);
        ::unlink(dir.file("t.1-journal").c_str());
        const Outcome killed =
            shell("strace -f -o /dev/null -e trace=" + std::string(call) + " -e inject=" + call +
                  ":signal=KILL:when=" + std::to_string(n) + " \"$P\" " + c.command +
                  " >/dev/null 2>&1; echo $?");
        const bool was_killed = killed.out == "137\n";
        // Any program's open: here the tool's own reading of the file.
        const Outcome next = paletas("show t.1 1");
        ASSERT_EQ(0, next.exit) << next.err;
        const Bytes after = get("t.1");
        const std::set<uint16_t> words = words_of_slot(after, c.slot);
        const bool is_new = words == std::set<uint16_t>{c.word};
        const bool is_old = after == original;
        EXPECT_TRUE(is_new || is_old) << words.size() << " different words";
        EXPECT_EQ(original.size(), after.size());
        for (size_t i = 0; i < original.size(); i += 997) {
          if (!test_files::inside_blocks(i)) {
            ASSERT_EQ(original[i], after[i]) << i;
          }
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("t.1-journal")));
        if (!was_killed) {
          EXPECT_TRUE(is_new);
          break;  // the call came no more often: every one of them was tried
        }
        ASSERT_LT(n, 200) << killed.out;
      }
    }
  }
}

// A reader of the tool's own takes the file's shared lock; another user, who may only read the
// file, can take no lock of its writers and reads without one: neither ever sees half a save.
TEST_F(Kills, AReaderNeverSeesHalfASaveWhileAWriterLoops) {
  const local_user::LocalUser user;
  const struct {
    const char* what;
    bool other_user;
  } readers[] = {
      {"a reader of the file's owner", false},
      {"another user, who may only read the file", true},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.what);
    if (r.other_user && !user.made()) {
      std::printf("passed over: %s (%s)\n", r.what, user.why_not().c_str());
      continue;
    }
    put("t.1", game_file(51));
    ASSERT_EQ(0, ::chmod(dir.file("t.1").c_str(), 0644));
    put_text("a.json", pack_of_all("shirt1", 31, 0, 0));
    put_text("b.json", pack_of_all("shirt1", 0, 31, 0));
    ASSERT_EQ(0, paletas("import t.1 a.json").exit);
    // A writer that makes 40 full imports, one pack and then the other, and a reader that shows
    // the table over and over meanwhile, each a process of its own.
    const std::string read =
        "while [ -e writing ]; do \"$P\" show t.1 all --json || echo READER-FAILED; echo; done";
    const Outcome run = shell(
        "touch writing; ( for i in $(seq 20); do \"$P\" import t.1 b.json >/dev/null && \"$P\" "
        "import t.1 a.json >/dev/null || echo WRITER-FAILED; done; rm writing ) & " +
        (r.other_user ? user.as(read) : read) + "; wait");
    EXPECT_EQ(std::string::npos, run.out.find("FAILED")) << run.err;
    size_t reads = 0, mixed = 0;
    std::istringstream shown(run.out);
    std::string block, line;
    while (std::getline(shown, line)) {
      if (!line.empty()) {
        block += line;
        continue;
      }
      if (block.empty()) continue;
      const auto json = nlohmann::json::parse(block);
      block.clear();
      std::set<uint16_t> words;
      for (const auto& team : json["teams"])
        words.insert(
            uint16_t(std::stoul(team["slots"]["shirt1"]["word"].get<std::string>(), 0, 16)));
      ++reads;
      if (words.size() != 1) ++mixed;
    }
    std::printf("%s: %zu reads\n", r.what, reads);
    EXPECT_GE(reads, 1u);
    EXPECT_EQ(0u, mixed) << "reads that saw some teams of one save and some of another";
  }
}

}  // namespace
