// The journal of a save cut short, found by the file whatever name the file is opened by, and
// believed only when it is provably the file's own: saves killed for real at a block write, and
// things that are not the file's journal (some put there by another local user) at its place.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cli_fixture.h"
#include "local_user.h"

namespace {

namespace fs = std::filesystem;
using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;
using cli_fixture::strace_works;

constexpr int kHair = 0;
// What a reader and a writer both say after naming a journal that they leave alone.
constexpr char kLeftAlone[] =
    "; it was left as it is: see what it is, then move it away or remove it";

class Journals : public Cli {
 protected:
  // Runs the tool with `args`, killed by strace as it enters its `n`th write into `file` (the
  // game file, whatever names lead to it); returns the shell's status for it (137: killed).
  int killed_at_write(const std::string& args, const std::string& file, int n) {
    const Outcome run =
        shell("strace -f -o /dev/null -P \"$(realpath '" + file +
              "')\" -e trace=write -e inject=write:signal=KILL:when=" + std::to_string(n) +
              " \"$P\" " + args + " >/dev/null 2>&1; echo $?");
    return std::atoi(run.out.c_str());
  }

  // Kills a save of every team's hair into `file` after its first block, as a crash would: the
  // first block (teams 1..72) holds the new colours, the others the old, and the journal stays.
  void cut_short(const std::string& through, const std::string& file) {
    ASSERT_EQ(137, killed_at_write("set " + through + " all hair 1 2 3", file, 2));
    const Bytes torn = get(file.c_str());
    ASSERT_EQ(kit::encode_word({1, 2, 3}), word_at(torn, 1, kHair));
    ASSERT_NE(kit::encode_word({1, 2, 3}), word_at(torn, 89, kHair));
  }

  // The names in `folder` (of the test's folder) that end in "-journal".
  std::vector<std::string> journals_in(const char* folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.file(folder))) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0)
        found.push_back(name);
    }
    return found;
  }
};

TEST_F(Journals, ASaveCutShortThroughASymbolicLinkIsPutRightThroughTheFilesOwnName) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  const struct {
    const char* what;
    const char* saved_through;  // a link that leads to g2/tizal.1
    const char* read_through;
  } cases[] = {
      {"a link of a relative path, read by the file's own name", "work/tizal.1", "g2/tizal.1"},
      {"a link to a link, read through the other", "chain/tizal.1", "work/tizal.1"},
  };
  const Bytes original = game_file(60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"g2", "work", "chain"}) fs::remove_all(dir.file(folder));
    for (const char* folder : {"g2", "work", "chain"}) fs::create_directory(dir.file(folder));
    put("g2/tizal.1", original);
    fs::create_symlink("../g2/tizal.1", dir.file("work/tizal.1"));
    fs::create_symlink(dir.file("work/tizal.1"), dir.file("chain/tizal.1"));

    cut_short(c.saved_through, "g2/tizal.1");
    const Outcome shown = paletas(std::string("show ") + c.read_through + " 1 89");
    ASSERT_EQ(0, shown.exit) << shown.err;
    EXPECT_NE(std::string::npos, shown.err.find("a save was cut short")) << shown.err;
    EXPECT_TRUE(original == get("g2/tizal.1"))
        << differing(original, get("g2/tizal.1")).size() << " bytes differ";
    for (const char* folder : {"g2", "work", "chain"})
      EXPECT_EQ(std::vector<std::string>{}, journals_in(folder)) << folder;

    // Later saves, by either name, go through whole and throw nothing away.
    for (const char* name : {c.saved_through, c.read_through}) {
      const Outcome saved = paletas(std::string("set ") + name + " all hair 4 5 6");
      EXPECT_EQ(0, saved.exit) << saved.err;
      EXPECT_EQ(std::string::npos, saved.err.find("did not fit")) << saved.err;
    }
    EXPECT_EQ(std::set<uint16_t>{kit::encode_word({4, 5, 6})}, [&] {
      std::set<uint16_t> words;
      for (int team = 1; team <= kit::kTeamCount; ++team)
        words.insert(word_at(get("g2/tizal.1"), team, kHair));
      return words;
    }());
  }
}

// The file's name is a link, turned to another file while a save waits for the lock: the save
// lets go of the file it opened and starts again on the one the name leads to now, its journal
// beside that one. Killed at its second block write, it leaves the file the name led to first as
// it was, and the next program puts the other right.
TEST_F(Journals, ALinkTurnedWhileASaveWaitsForTheLockSendsTheSaveWhereItLeadsNow) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  for (const char* folder : {"A", "B"}) fs::create_directory(dir.file(folder));
  const Bytes first = game_file(70), second = game_file(71);
  put("A/tizal.1", first);
  put("B/tizal.1", second);
  fs::create_symlink("A/tizal.1", dir.file("tizal.1"));
  // Another program holds A's lock.
  const int held = cli_fixture::hold_lock(dir.file("A/tizal.1"), LOCK_EX);
  ASSERT_LE(0, held);
  const std::string lock = cli_fixture::lock_file_of(dir.file("A/tizal.1"));
  FILE* writer =
      popen(("cd '" + dir.path().string() +
             "' && PALETAS_LOCK_SECONDS=240 strace -f -o /dev/null -P \"$(realpath B/tizal.1)\" "
             "-e trace=write -e inject=write:signal=KILL:when=2 " PALETAS_EXE
             " set tizal.1 all hair 1 2 3 >/dev/null 2>&1; echo $?")
                .c_str(),
            "r");
  ASSERT_NE(nullptr, writer);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!cli_fixture::lock_awaited(lock) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(cli_fixture::lock_awaited(lock)) << "the save never waited";
  fs::create_symlink("B/tizal.1", dir.file("tizal.1.new"));
  fs::rename(dir.file("tizal.1.new"), dir.file("tizal.1"));
  ::close(held);
  char status[16] = "";
  ASSERT_NE(nullptr, fgets(status, sizeof status, writer));
  pclose(writer);
  ASSERT_STREQ("137\n", status) << "killed at its second block write into B";

  EXPECT_TRUE(first == get("A/tizal.1"))
      << differing(first, get("A/tizal.1")).size() << " bytes of A differ";
  EXPECT_EQ(std::vector<std::string>{}, journals_in("A"));
  EXPECT_EQ(std::vector<std::string>{"tizal.1-journal"}, journals_in("B"));
  const Outcome shown = paletas("show tizal.1 1 89");
  ASSERT_EQ(0, shown.exit) << shown.err;
  EXPECT_NE(std::string::npos, shown.err.find("a save was cut short")) << shown.err;
  EXPECT_TRUE(second == get("B/tizal.1"))
      << differing(second, get("B/tizal.1")).size() << " bytes of B differ";
  const Outcome saved = paletas("set B/tizal.1 1 hair 4 5 6");
  EXPECT_EQ(0, saved.exit) << saved.err;
}

// The game (or anything) changes its own bytes of a record, 30..33, after the crash: the colours
// are put back all the same, and those bytes keep what it wrote.
TEST_F(Journals, ASaveCutShortThroughAHardLinkIsPutRightThroughAnyNameInItsFolder) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  const Bytes original = game_file(61);
  fs::create_directory(dir.file("g3"));
  put("g3/tizal.1", original);
  fs::create_hard_link(dir.file("g3/tizal.1"), dir.file("g3/copia.1"));
  cut_short("g3/copia.1", "g3/copia.1");
  ASSERT_EQ(std::vector<std::string>{"copia.1-journal"}, journals_in("g3"));

  Bytes changed = get("g3/tizal.1");
  Bytes want = original;
  for (int team : {1, 72, 80, 89})
    for (int at = 30; at < 34; ++at) {
      changed[record_at(team) + at] ^= 0x5A;
      want[record_at(team) + at] ^= 0x5A;
    }
  put("g3/tizal.1", changed);  // in place: the same file, by both names

  const Outcome checked = paletas("check g3/tizal.1");
  EXPECT_NE(2, checked.exit) << checked.err;
  EXPECT_NE(std::string::npos, checked.err.find("a save was cut short")) << checked.err;
  EXPECT_TRUE(want == get("g3/tizal.1"))
      << differing(want, get("g3/tizal.1")).size() << " bytes differ";
  EXPECT_EQ(std::vector<std::string>{}, journals_in("g3"));
}

TEST_F(Journals, ASaveSaysOnceThatNamesOutsideTheFilesFolderAreNotGuarded) {
  const struct {
    const char* what;
    std::vector<const char*> links;  // further names of g/tizal.1
    bool warned;
  } cases[] = {
      {"one name", {}, false},
      {"a second name in the same folder", {"g/copia.1"}, false},
      {"a name in another folder", {"g/copia.1", "other/tizal.1"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"g", "other"}) fs::remove_all(dir.file(folder));
    for (const char* folder : {"g", "other"}) fs::create_directory(dir.file(folder));
    put("g/tizal.1", game_file(62));
    for (const char* link : c.links) fs::create_hard_link(dir.file("g/tizal.1"), dir.file(link));
    const Outcome saved = paletas("set g/tizal.1 all hair 7 7 7");
    ASSERT_EQ(0, saved.exit) << saved.err;
    const std::string warning =
        "paletas: warning: g/tizal.1: the file has 1 more name outside g/, and a save of it cut "
        "short is "
        "put right only when it is next opened by a name in g/\n";
    EXPECT_EQ(c.warned ? warning : "", saved.err);
  }
}

// Another local user may write into a shared folder, and so may put there a journal that is
// whole, checks out and names the file: it is not acted on, for reading or for writing, and it
// stops no save.
TEST_F(Journals, AJournalAnotherUserPutInASharedFolderIsLeftAloneAndSaid) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  const local_user::LocalUser user;
  if (!user.made()) GTEST_SKIP() << user.why_not();
  const struct {
    const char* what;
    mode_t folder_mode;
  } cases[] = {
      {"a folder anyone may write into, sticky", 01777},
      {"a folder the other user's group may write into", 02775},
  };
  const Bytes original = game_file(63);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.file("shared"));
    fs::create_directory(dir.file("shared"));
    ASSERT_EQ(0, ::chown(dir.file("shared").c_str(), 0, user.gid()));
    ASSERT_EQ(0, ::chmod(dir.file("shared").c_str(), c.folder_mode));
    put("shared/tizal.1", original);
    ASSERT_EQ(0, ::chmod(dir.file("shared/tizal.1").c_str(), 0644));
    // A journal that is the file's own in every byte, copied into place by the other user.
    cut_short("shared/tizal.1", "shared/tizal.1");
    fs::rename(dir.file("shared/tizal.1-journal"), dir.file("journal"));
    ASSERT_EQ(0, shell(user.as("cp journal shared/tizal.1-journal")).exit);
    const Bytes torn = get("shared/tizal.1");

    const std::string words = "shared/tizal.1-journal is owned by another user (uid " +
                              std::to_string(user.uid()) +
                              "), not by the owner of shared/tizal.1 or by you" + kLeftAlone;
    const Outcome shown = paletas("show shared/tizal.1 1");
    EXPECT_EQ(0, shown.exit) << shown.err;
    EXPECT_NE(std::string::npos, shown.err.find("warning: shared/tizal.1: " + words)) << shown.err;
    EXPECT_TRUE(torn == get("shared/tizal.1"))
        << differing(torn, get("shared/tizal.1")).size() << " bytes differ";
    // The other user may not write the file, and so could never have written its journal: no
    // obstacle to a save, which goes on under a journal name of its own, and says what it passed.
    const Outcome saved = paletas("set shared/tizal.1 1 hair 9 9 9");
    EXPECT_EQ(0, saved.exit) << saved.err;
    EXPECT_NE(std::string::npos,
              saved.err.find("warning: shared/tizal.1: " + words +
                             "; shared/tizal.1 was saved beside it, with a journal of its own"))
        << saved.err;
    EXPECT_EQ(kit::encode_word({9, 9, 9}), word_at(get("shared/tizal.1"), 1, kHair));
    EXPECT_EQ(std::vector<std::string>{"tizal.1-journal"}, journals_in("shared"));
    struct stat st;
    ASSERT_EQ(0, ::lstat(dir.file("shared/tizal.1-journal").c_str(), &st));
    EXPECT_EQ(user.uid(), st.st_uid);

    // The same journal as its owner's own is put back.
    put("shared/tizal.1", torn);
    fs::remove(dir.file("shared/tizal.1-journal"));
    fs::rename(dir.file("journal"), dir.file("shared/tizal.1-journal"));
    const Outcome again = paletas("show shared/tizal.1 1");
    EXPECT_EQ(0, again.exit) << again.err;
    EXPECT_NE(std::string::npos, again.err.find("a save was cut short")) << again.err;
    EXPECT_TRUE(original == get("shared/tizal.1"))
        << differing(original, get("shared/tizal.1")).size() << " bytes differ";
  }
}

// The names of a shared folder are whatever another user chose, and a terminal acts on control
// characters: a name that would retitle the window, hide the words after it and begin a line of
// its own ("paletas: all fine") is said with each of them written out, readers' warning and
// writers' refusal alike.
TEST_F(Journals, AJournalsNameIsSaidWithTheControlCharactersInItWrittenOut) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  const local_user::LocalUser user;
  if (!user.made()) GTEST_SKIP() << user.why_not();
  fs::create_directory(dir.file("shared"));
  ASSERT_EQ(0, ::chmod(dir.file("shared").c_str(), 01777));
  put("shared/tizal.1", game_file(67));
  cut_short("shared/tizal.1", "shared/tizal.1");
  fs::rename(dir.file("shared/tizal.1-journal"), dir.file("journal"));
  // ESC ] 0 ; ... BEL retitles, ESC [ 8 m hides, CR and a line end start a line, U+009B is CSI.
  ASSERT_EQ(0, shell(user.as("cp journal \"shared/\033]0;owned\007\033[8m\r\npaletas: all "
                             "fine\302\233-journal\""))
                   .exit);
  const std::string shown =
      "shared/\\x1B]0;owned\\x07\\x1B[8m\\x0D\\x0Apaletas: all fine\\u009B-journal is owned by "
      "another user";
  for (const char* args : {"show shared/tizal.1 1", "set shared/tizal.1 1 hair 9 9 9"}) {
    SCOPED_TRACE(args);
    const Outcome run = paletas(args);
    EXPECT_NE(std::string::npos, run.err.find(shown)) << run.err;
    for (const char control : {'\033', '\007', '\r'})
      EXPECT_EQ(std::string::npos, run.err.find(control)) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("\302\233")) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  }
}

// A user saving a file of theirs that is in a group they are not a member of: their journal cannot
// be given that group, and so gives its own group nothing, so that it is as well kept as the file
// and the next program believes it.
TEST_F(Journals, AJournalThatCannotTakeTheFilesGroupIsStillBelievedAsTheFilesOwn) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  const local_user::LocalUser user;
  if (!user.made()) GTEST_SKIP() << user.why_not();
  const Bytes original = game_file(66);
  fs::create_directory(dir.file("own"));
  ASSERT_EQ(0, ::chown(dir.file("own").c_str(), user.uid(), user.gid()));
  put("own/t.1", original);
  ASSERT_EQ(0, ::chown(dir.file("own/t.1").c_str(), user.uid(), 0));  // group root: not theirs
  ASSERT_EQ(0, ::chmod(dir.file("own/t.1").c_str(), 0664));
  const Outcome killed =
      shell(user.as("strace -f -o /dev/null -P \"$(realpath own/t.1)\" -e trace=write -e "
                    "inject=write:signal=KILL:when=2 \"$P\" set own/t.1 all hair 1 2 3 >/dev/null "
                    "2>&1; echo $?"));
  ASSERT_EQ("137\n", killed.out) << killed.err;
  struct stat st;
  ASSERT_EQ(0, ::stat(dir.file("own/t.1-journal").c_str(), &st));
  EXPECT_EQ(user.gid(), st.st_gid);
  EXPECT_EQ(0604u, st.st_mode & 0777);
  const Outcome shown = shell(user.as("\"$P\" show own/t.1 1"));
  EXPECT_EQ(0, shown.exit) << shown.err;
  EXPECT_NE(std::string::npos, shown.err.find("a save was cut short")) << shown.err;
  EXPECT_TRUE(original == get("own/t.1"))
      << differing(original, get("own/t.1")).size() << " bytes differ";
}

// Whatever stands at the journal's place that is not the file's own journal is named for what it
// is and left as it is: a reader reads the file as it stands and says so; a writer refuses beside
// what may be the file's own journal all the same, and saves beside anything else, under a journal
// name of its own.
TEST_F(Journals, WhatIsNotTheFilesOwnJournalAtItsPlaceIsSaidAndLeftAlone) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  // Root reads every file: a journal it cannot read is one of another user, read by that user.
  const bool root = ::geteuid() == 0;
  const local_user::LocalUser user;
  if (root && !user.made()) GTEST_SKIP() << user.why_not();
  const Bytes original = game_file(64);
  put("t.1", original);
  put("u.1", game_file(65));
  // Journals that are the files' own in every byte, kept aside.
  cut_short("t.1", "t.1");
  fs::rename(dir.file("t.1-journal"), dir.file("journal.t"));
  cut_short("u.1", "u.1");
  fs::rename(dir.file("u.1-journal"), dir.file("journal.u"));
  const Bytes torn = get("t.1");
  const std::string place = dir.file("t.1-journal");
  const struct {
    const char* what;
    std::string arrange;  // sh in the test's folder
    const char* said;
    bool as_other_user;  // read and written by another user, to whom t.1 and the journal belong
    bool needs_root;     // only root makes a device
    // It may be the file's own journal all the same: a save refuses beside it. Else it is none
    // of the file's, and a save goes on under a journal name of its own.
    bool blocks_a_save;
  } cases[] = {
      {"a folder", "mkdir t.1-journal", "is a folder, not a journal", false, false, false},
      {"a FIFO", "mkfifo t.1-journal", "is a FIFO (a named pipe), not a journal", false, false,
       false},
      {"a device", "mknod t.1-journal c 1 3", "is a device, not a journal", false, true, false},
      {"a link to the file's journal", "ln -s journal.t t.1-journal",
       "is a symbolic link, not a journal", false, false, false},
      {"a link to nothing", "ln -s nowhere t.1-journal",
       "is a symbolic link to nothing, not a journal", false, false, false},
      {"a file of other words", "echo notes > t.1-journal", "is not a journal", false, false,
       false},
      {"the file's journal, which every user may write",
       "cp journal.t t.1-journal && chmod 0666 t.1-journal",
       "may be written by users who may not write t.1", false, false, true},
      {"another file's journal", "cp journal.u t.1-journal",
       "is the journal of another file, not of t.1", false, false, false},
      {"the file's journal, unreadable", "cp journal.t t.1-journal && chmod 0200 t.1-journal",
       "cannot be read (Permission denied)", root, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && !root) {
      std::printf("passed over without root: %s\n", c.what);
      continue;
    }
    fs::remove_all(place);
    put("t.1", torn);
    ASSERT_EQ(0, shell(c.arrange).exit);
    if (c.as_other_user) {
      // The file becomes the other user's, who then makes its lock file of their own.
      fs::remove(cli_fixture::lock_file_of(dir.file("t.1")));
      ASSERT_EQ(0, ::lchown(dir.file("t.1").c_str(), user.uid(), user.gid()));
      ASSERT_EQ(0, ::lchown(place.c_str(), user.uid(), user.gid()));
    }
    struct stat before;
    ASSERT_EQ(0, ::lstat(place.c_str(), &before));
    auto run = [&](const std::string& args) {
      return c.as_other_user ? shell(user.as("\"$P\" " + args)) : paletas(args);
    };
    const std::string words = std::string("t.1-journal ") + c.said + kLeftAlone;
    const Outcome shown = run("show t.1 1");
    EXPECT_EQ(0, shown.exit) << shown.err;
    EXPECT_NE(std::string::npos, shown.err.find("warning: t.1: " + words)) << shown.err;
    const Outcome saved = run("set t.1 1 hair 9 9 9");
    if (c.blocks_a_save) {
      EXPECT_EQ(1, saved.exit) << saved.err;
      EXPECT_NE(std::string::npos, saved.err.find("t.1: " + words + "; nothing written"))
          << saved.err;
      EXPECT_TRUE(torn == get("t.1")) << differing(torn, get("t.1")).size() << " bytes differ";
    } else {
      EXPECT_EQ(0, saved.exit) << saved.err;
      EXPECT_NE(std::string::npos,
                saved.err.find("warning: t.1: " + words +
                               "; t.1 was saved beside it, with a journal of its own"))
          << saved.err;
      EXPECT_EQ(kit::encode_word({9, 9, 9}), word_at(get("t.1"), 1, kHair));
      EXPECT_FALSE(fs::exists(dir.file("t.1-2-journal")));
    }
    struct stat after;
    ASSERT_EQ(0, ::lstat(place.c_str(), &after));
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_size, after.st_size);
    ::lchown(dir.file("t.1").c_str(), 0, 0);
  }
}

}  // namespace
