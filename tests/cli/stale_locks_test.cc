// Lock files left by files that are gone: a file replaced by a new one leaves the old file's lock
// file, which a new file's first lock removes when it is provably stale (ours, of a number no name
// in the folder has, held by no one), and leaves otherwise; writers that were waiting for it
// meanwhile still exclude each other.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::hold_lock;
using cli_fixture::lock_file_of;
namespace fs = std::filesystem;

// How many programs wait in the kernel for a lock of the file `path`.
int waiting_for(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  FILE* locks = std::fopen("/proc/locks", "r");
  if (!locks) return 0;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  char line[512];
  int waiting = 0;
  while (std::fgets(line, sizeof line, locks)) {
    const std::string text = line;
    if (text.find("->") != std::string::npos && text.find(" FLOCK ") != std::string::npos &&
        text.find(inode) != std::string::npos)
      ++waiting;
  }
  std::fclose(locks);
  return waiting;
}

TEST_F(Cli, AReplacedFilesLockFileIsRemovedWhenItIsOursUnheldAndItsNumberNamesNoFileHere) {
  put("fresh.1", game_file(81));
  const struct {
    const char* what;
    const char* then;  // in the case's folder after t.1's first save, before t.1 is replaced
    bool replace;
    bool held;     // the old lock file held by another program meanwhile
    bool removed;  // the old lock file is gone after the new file's first save
  } cases[] = {
      {"its lock file free", "true", true, false, true},
      {"its lock file held", "true", true, true, false},
      {"another user's lock file", "chown 4242:4242 .paletas-*.lock", true, false, false},
      {"the old file moved aside, a copy put in its place", "mv t.1 old.1 && cp old.1 t.1", false,
       false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "case" + std::to_string(++n);
    const std::string game = dir.file((folder + "/t.1").c_str());
    fs::create_directory(dir.file(folder.c_str()));
    put((folder + "/t.1").c_str(), game_file(80));
    ASSERT_EQ(0, paletas("set " + folder + "/t.1 1 hair 1 2 3").exit);
    const std::string old_lock = lock_file_of(game);
    ASSERT_TRUE(fs::exists(old_lock));
    const int holder = c.held ? hold_lock(game, LOCK_SH) : -1;
    if (c.held) {
      ASSERT_LE(0, holder);
    }
    // Names as this program makes them of a number no name here has: the lower-case one is a
    // stale lock file of ours; the others are nobody's this program knows.
    for (const char* planted : {".paletas-00000000000000ab.lock", ".paletas-00000000000000AB.lock",
                                ".paletas-00000000000000ab-02.lock"})
      put((folder + "/" + planted).c_str(), Bytes());
    ASSERT_EQ(0, shell("cd " + folder + " && " + c.then).exit);
    if (c.replace) {
      ASSERT_EQ(0, shell("cd " + folder + " && cp ../fresh.1 new.1 && mv new.1 t.1").exit);
    }

    ASSERT_EQ(0, paletas("set " + folder + "/t.1 2 hair 4 5 6").exit);
    EXPECT_TRUE(fs::exists(lock_file_of(game))) << "the new file's own";
    EXPECT_NE(old_lock, lock_file_of(game));
    EXPECT_EQ(!c.removed, fs::exists(old_lock));
    const bool ours = std::string(c.what) != "another user's lock file";
    EXPECT_EQ(!ours, fs::exists(dir.file((folder + "/.paletas-00000000000000ab.lock").c_str())));
    EXPECT_TRUE(fs::exists(dir.file((folder + "/.paletas-00000000000000AB.lock").c_str())));
    EXPECT_TRUE(fs::exists(dir.file((folder + "/.paletas-00000000000000ab-02.lock").c_str())));
    if (holder >= 0) ::close(holder);
  }
}

// Writers of the file wait for its lock while the file is replaced by a new one; once it is let
// go, each finds the name leading to the new file and saves there, while another file of the
// folder is replaced again and again, each of its new files' first saves removing whatever lock
// file it finds stale, the old file's among them. No writer loses another's change, and once
// nothing holds them every stale lock file is gone.
TEST_F(Cli, WritersOfAReplacedFileLoseNothingWhileStaleLockFilesAreRemoved) {
  put("t.1", game_file(82));
  put("fresh.1", game_file(83));
  put("other.1", game_file(84));
  ASSERT_EQ(0, paletas("set t.1 1 hair 1 2 3").exit);
  const std::string game = dir.file("t.1");
  const std::string old_lock = lock_file_of(game);
  const int holder = hold_lock(game, LOCK_EX);
  ASSERT_LE(0, holder);
  constexpr int kWriters = 12;
  std::string writers = "export PALETAS_LOCK_SECONDS=240\n";
  for (int i = 0; i < kWriters; ++i)
    writers += "( \"$P\" set t.1 " + std::to_string(10 + i) + " hair 7 8 9 >/dev/null 2>err." +
               std::to_string(i) + "; echo $? > rc." + std::to_string(i) + " ) &\n";
  FILE* started = popen(
      ("cd '" + dir.path().string() + "' && P=" PALETAS_EXE " && { " + writers + "wait; }").c_str(),
      "r");
  ASSERT_NE(nullptr, started);
  // Each writer has the old file open once it waits for its lock (or has ended, and said why).
  const auto ended = [&] {
    for (int i = 0; i < kWriters; ++i)
      if (!fs::exists(dir.file(("rc." + std::to_string(i)).c_str()))) return false;
    return true;
  };
  while (waiting_for(old_lock) < kWriters && !ended()) ::usleep(10000);
  ASSERT_EQ(0, shell("cp fresh.1 new.1 && mv new.1 t.1").exit);
  ASSERT_EQ(0, paletas("set t.1 3 hair 1 1 1").exit);
  EXPECT_TRUE(fs::exists(old_lock)) << "held, and so left";
  ::close(holder);
  FILE* replacer =
      popen(("cd '" + dir.path().string() + "' && P=" PALETAS_EXE " && for r in $(seq 1 30); do " +
             "cp fresh.1 o.new && mv o.new other.1 && \"$P\" set other.1 3 hair 1 1 $((r % 32)) " +
             ">/dev/null 2>&1; done")
                .c_str(),
            "r");
  ASSERT_NE(nullptr, replacer);
  pclose(replacer);
  pclose(started);

  const Bytes after = get("t.1");
  for (int i = 0; i < kWriters; ++i) {
    const Bytes rc = get(("rc." + std::to_string(i)).c_str());
    const Bytes err = get(("err." + std::to_string(i)).c_str());
    ASSERT_EQ("0\n", std::string(rc.begin(), rc.end())) << std::string(err.begin(), err.end());
    EXPECT_EQ(kit::encode_word({7, 8, 9}), word_at(after, 10 + i, 0))
        << "writer " << i << " exited 0 and its change is lost";
  }
  EXPECT_EQ(kit::encode_word({1, 1, 1}), word_at(after, 3, 0));
  // A last new file's first save, nothing held: the lock files left are the two files' and those
  // whose numbers the system gave again to a file here (a history, another's output).
  ASSERT_EQ(0,
            shell("cp fresh.1 o.new && mv o.new other.1 && \"$P\" set other.1 4 hair 1 1 1").exit);
  std::set<uint64_t> numbers;  // of the files here that are no lock files
  std::vector<std::string> locks;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (cli_fixture::is_lock_file(entry.path().filename())) {
      locks.push_back(entry.path().string());
    } else {
      struct stat st;
      if (::lstat(entry.path().c_str(), &st) == 0) numbers.insert(uint64_t(st.st_ino));
    }
  }
  EXPECT_NE(locks.end(), std::find(locks.begin(), locks.end(), lock_file_of(game)));
  EXPECT_NE(locks.end(), std::find(locks.begin(), locks.end(), lock_file_of(dir.file("other.1"))));
  for (const std::string& lock : locks) {
    const std::string number = fs::path(lock).filename().string().substr(9, 16);
    EXPECT_EQ(1u, numbers.count(std::stoull(number, nullptr, 16))) << lock << " is stale";
  }
}

}  // namespace
