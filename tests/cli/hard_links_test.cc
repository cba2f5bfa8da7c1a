// A game file with names in more than one folder: each folder has a lock file of its own, which
// programs reaching the file through the other folder never see, so there the file's own lock
// stands beside them, and saves and reads through any of its names still exclude each other.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli_fixture.h"
#include "local_user.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;
using cli_fixture::strace_works;

// A save through a/t.1 stopped half-way through its blocks holds off a save and reads through
// b/t.1, the owner's and a user's who may only read it; then 60 writers through the two names at
// once lose nothing.
TEST_F(Cli, WritersThroughNamesOfTheFileInTwoFoldersExcludeEachOther) {
  const local_user::LocalUser user;
  const auto text_of = [&](const std::string& name) {
    const Bytes bytes = test_files::read_file(dir.file(name.c_str()));
    return std::string(bytes.begin(), bytes.end());
  };
  for (const char* folder : {"a", "b"}) std::filesystem::create_directory(dir.file(folder));
  const Bytes original = game_file(44);
  put("a/t.1", original);
  ASSERT_EQ(0, ::chmod(dir.file("a/t.1").c_str(), 0644));
  std::filesystem::create_hard_link(dir.file("a/t.1"), dir.file("b/t.1"));
  if (strace_works()) {
    // strace stops the save as it enters its second block write, and says so in its log.
    FILE* first =
        popen(("cd '" + dir.path().string() +
               "' && ASAN_OPTIONS=detect_leaks=0 strace -f -o first.trace " +
               "-P \"$(realpath a/t.1)\" -e trace=write -e inject=write:signal=STOP:when=2 " +
               "sh -c 'echo $$ > first.pid; exec " PALETAS_EXE " set a/t.1 all hair 1 2 " +
               "3' >/dev/null 2>first.err; echo $?")
                  .c_str(),
              "r");
    ASSERT_NE(nullptr, first);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (text_of("first.trace").find("stopped by SIGSTOP") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int pid = std::atoi(text_of("first.pid").c_str());
    ASSERT_NE(std::string::npos, text_of("first.trace").find("stopped by SIGSTOP"))
        << "the first save never stopped: " << text_of("first.err");
    const Bytes half = get("a/t.1");
    ASSERT_EQ(kit::encode_word({1, 2, 3}), word_at(half, 1, 0)) << "its first block is written";
    ASSERT_NE(kit::encode_word({1, 2, 3}), word_at(half, 89, 0));
    std::vector<std::string> others = {"\"$P\" set b/t.1 1 shirt1 9 9 9", "\"$P\" show b/t.1 89"};
    if (user.made()) others.push_back(user.as("PALETAS_LOCK_SECONDS=1 \"$P\" show b/t.1 89"));
    for (const std::string& other : others) {
      SCOPED_TRACE(other);
      const Outcome run = shell("export PALETAS_LOCK_SECONDS=1; " + other);
      EXPECT_EQ(1, run.exit) << run.out;
      EXPECT_NE(std::string::npos, run.err.find("is held by another program")) << run.err;
    }
    EXPECT_EQ(half, get("a/t.1"));
    ::kill(pid, SIGCONT);
    char status[16] = "";
    ASSERT_NE(nullptr, fgets(status, sizeof status, first));
    pclose(first);
    EXPECT_STREQ("0\n", status) << text_of("first.err");
    const Bytes after = get("b/t.1");
    for (int team = 1; team <= kit::kTeamCount; ++team)
      EXPECT_EQ(kit::encode_word({1, 2, 3}), word_at(after, team, 0)) << "team " << team;
    EXPECT_EQ(word_at(original, 1, 6), word_at(after, 1, 6));
  }
  std::string script = "export PALETAS_LOCK_SECONDS=240\n";
  for (int i = 0; i < 60; ++i)
    script += std::string("( \"$P\" set ") + (i % 2 ? "b" : "a") + "/t.1 " + std::to_string(1 + i) +
              " shirt2 " + std::to_string(i % 32) + " 7 9 >/dev/null 2>err." + std::to_string(i) +
              "; echo $? > rc." + std::to_string(i) + " ) &\n";
  shell(script + "wait");
  const Bytes after = get("b/t.1");
  for (int i = 0; i < 60; ++i) {
    if (text_of("rc." + std::to_string(i)) != "0\n") {
      ADD_FAILURE() << "writer " << i << " did not write: " << text_of("err." + std::to_string(i));
      continue;
    }
    EXPECT_EQ(kit::encode_word({i % 32, 7, 9}), word_at(after, 1 + i, 7))
        << "writer " << i << " exited 0 and its change is lost";
  }
}

}  // namespace
