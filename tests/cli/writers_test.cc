// The tool with other writers, full disks and closed outputs: every change is made under the
// file's lock from what is on disk, nothing that was there is lost, and nothing reports success
// that did not happen.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "cli_fixture.h"
#include "local_user.h"

namespace {

using cli_fixture::Background;
using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;
using cli_fixture::strace_works;

TEST_F(Cli, TwoHundredWritersAtOnceLoseNothing) {
  const Bytes original = game_file(30);
  put("t.1", original);
  // 200 saves one after another under the lock take longer than a user's 5 seconds on a loaded
  // machine: each writer here waits up to four minutes, so that what is counted is lost updates,
  // not writers that gave up waiting.
  std::string script = "export PALETAS_LOCK_SECONDS=240\n";
  for (int i = 0; i < 200; ++i) {
    const int team = 1 + i % 89, slot = i / 89;
    script += "( \"$P\" set t.1 " + std::to_string(team) + " " + kit::kSlots[slot].name + " " +
              std::to_string(i % 32) + " " + std::to_string(i / 32) + " 63 >/dev/null 2>err." +
              std::to_string(i) + "; echo $? > rc." + std::to_string(i) + " ) &\n";
  }
  shell(script + "wait");
  const Bytes after = get("t.1");
  for (int i = 0; i < 200; ++i) {
    const auto text = [&](const std::string& name) {
      const Bytes bytes = test_files::read_file(dir.file((name + std::to_string(i)).c_str()));
      return std::string(bytes.begin(), bytes.end());
    };
    // A writer that did not write is a failure of its own, never taken for a lost update.
    if (text("rc.") != "0\n") {
      ADD_FAILURE() << "writer " << i << " did not write: exit " << text("rc.") << text("err.");
      continue;
    }
    EXPECT_EQ(kit::encode_word({i % 32, i / 32, 63}), word_at(after, 1 + i % 89, i / 89))
        << "writer " << i << " exited 0 and its change is lost";
  }
  // Nothing else moved: every other word and every byte outside the colour words is as it was.
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (int slot = 3; slot < kit::kSlotCount; ++slot)
      EXPECT_EQ(word_at(original, team, slot), word_at(after, team, slot));
}

// A writer that finds the lock held waits for it in one call that blocks, not by asking again
// and again: the kernel hands it the lock as soon as it is let go. The holder lets go only once
// strace shows the writer in that call, and the writer then saves at once.
TEST_F(Cli, AWriterWaitsForTheLockInOneCallAndTakesItWhenItIsLetGo) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  put("t.1", game_file(33));
  const int fd = cli_fixture::hold_lock(dir.file("t.1"), LOCK_EX);
  ASSERT_LE(0, fd);
  const std::string log = dir.file("strace.log");
  // The sanitizers' leak check cannot run under a tracer.
  FILE* writer = popen(("cd '" + dir.path().string() +
                        "' && PALETAS_LOCK_SECONDS=240 ASAN_OPTIONS=detect_leaks=0 strace -o "
                        "strace.log -e trace=flock " +
                        PALETAS_EXE " set t.1 1 shirt1 31 0 0 2>&1")
                           .c_str(),
                       "r");
  ASSERT_NE(nullptr, writer);
  // strace writes a call's name as the call begins and its result as it returns.
  const auto waiting = [&] {
    const Bytes bytes = test_files::read_file(log);
    const std::string text(bytes.begin(), bytes.end());
    const size_t last = text.rfind("flock(");
    return last != std::string::npos && text.find("LOCK_EX", last) != std::string::npos &&
           text.find("LOCK_NB", last) == std::string::npos &&
           text.find(" = ", last) == std::string::npos;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!waiting() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(waiting()) << "the writer never waited in a call of its own";
  ::close(fd);
  std::string said;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, writer)) > 0) said.append(buffer, n);
  EXPECT_EQ(0, WEXITSTATUS(pclose(writer))) << said;
  EXPECT_EQ(0x001F, word_at(get("t.1"), 1, 6));
  const Bytes bytes = test_files::read_file(log);
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int tries = 0;
  while (std::getline(lines, line))
    if (line.find("flock(") != std::string::npos && line.find("LOCK_NB") != std::string::npos)
      ++tries;
  EXPECT_LE(tries, 1) << "the lock was asked for again and again without waiting";
}

// The tests' lock wait, when it is not one: said, and nothing written.
TEST_F(Cli, ALockWaitThatIsNotANumberOfSecondsIsRefused) {
  const Bytes original = game_file(33);
  put("t.1", original);
  for (const char* wait : {"soon", "-1", "1e9", "5s", ""}) {
    SCOPED_TRACE(wait);
    const Outcome o =
        shell(std::string("PALETAS_LOCK_SECONDS='") + wait + "' \"$P\" set t.1 1 hair 1 2 3");
    EXPECT_EQ(1, o.exit);
    EXPECT_NE(std::string::npos, o.err.find("PALETAS_LOCK_SECONDS: \"" + std::string(wait) +
                                            "\" is not a number of seconds"))
        << o.err;
    EXPECT_EQ(original, get("t.1"));
  }
}

TEST_F(Cli, AWriterWaitsForTheLockAndWorksOnWhatIsThenOnDisk) {
  const struct {
    const char* what;
    bool cut_short;
    int hold_ms;
  } cases[] = {
      {"another program changes the game's bytes meanwhile, holding the lock 3 s", false, 3000},
      {"another program cuts the file short meanwhile", true, 400},
      // A lock held past the 5 seconds is refused:
      // GameIo.NothingIsWrittenWhenTheFileCannotBeHadWhole shows it through the file interface,
      // without waiting for real.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes original = game_file(31);
    put("t.1", original);
    const int held = cli_fixture::hold_lock(dir.file("t.1"), LOCK_EX);
    ASSERT_LE(0, held);
    const int fd = ::open(dir.file("t.1").c_str(), O_RDWR | O_CLOEXEC);
    Background writer(dir.path().string(), "set t.1 1 shirt1 31 0 0");
    std::this_thread::sleep_for(std::chrono::milliseconds(c.hold_ms / 2));
    // Under our lock: the game's own bytes 30..33 of team 1, or the file's length.
    const uint8_t game_bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(4, ::pwrite(fd, game_bytes, 4, off_t(record_at(1) + 30)));
    if (c.cut_short) {
      ASSERT_EQ(0, ::ftruncate(fd, 300000));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(c.hold_ms / 2));
    ::close(fd);
    ::close(held);
    std::string said;
    const int exit = writer.finish(said);
    const Bytes after = get("t.1");
    EXPECT_EQ(0, std::memcmp(after.data() + record_at(1) + 30, game_bytes, 4)) << said;
    if (c.cut_short) {
      EXPECT_EQ(1, exit) << said;
      EXPECT_NE(std::string::npos, said.find("300000 bytes, shorter than")) << said;
      EXPECT_EQ(300000u, after.size());
    } else {
      EXPECT_EQ(0, exit) << said;
      EXPECT_EQ(0x001F, word_at(after, 1, 6));
      EXPECT_EQ(original.size(), after.size());
    }
  }
}

// Another program's lock is said for what can be known of it: a reader's (a shared record lock,
// as every reader of ours and Wine's for a Windows reader take), or one held; never a save that
// nothing shows is happening. Each lock is held by a process of its own until the tool gives up.
TEST_F(Cli, AnotherProgramsLockIsSaidAsBeingReadOrAsHeldNeverAsASave) {
  // The tool's lock of a file is a lock file of its own beside it, as the tool keeps it.
  put_text(
      "hold.py",
      "import fcntl, os, sys\n"
      "name, kind, locks, ready = sys.argv[1:5]\n"
      "real = os.path.realpath(name)\n"
      "lock = os.path.join(os.path.dirname(real), '.paletas-%016x.lock' % os.stat(real).st_ino)\n"
      "fd = os.open(lock, os.O_RDWR | os.O_CREAT, 0o600)\n"
      "mode = fcntl.LOCK_SH if kind == 'shared' else fcntl.LOCK_EX\n"
      "fcntl.flock(fd, mode)\n"
      "if locks == 'both': fcntl.lockf(fd, mode)\n"
      "open(ready, 'w').close()\n"
      "sys.stdin.read()\n");
  // Another user, who may not write the file, can take no lock of it that the tool waits for:
  // Cli.AUserWhoMayOnlyReadTheFileHoldsNoReadOrSaveBack.
  const struct {
    const char* what;
    const char* kind;
    const char* locks;  // "both": flock and a record lock, as this tool takes; or "flock" alone
    bool saving;        // the tool saves the file, or only reads it
    const char* said;
  } cases[] = {
      {"a reader", "shared", "both", true, "is being read by another program"},
      {"a program that writes", "exclusive", "both", true, "is held by another program"},
      {"a program that writes, against a reader", "exclusive", "both", false,
       "is held by another program"},
      {"a shared lock of flock alone", "shared", "flock", true, "is held by another program"},
  };
  // Where each holder says that it holds its lock.
  std::filesystem::create_directory(dir.file("ready"));
  std::vector<FILE*> holders;
  std::vector<std::unique_ptr<Background>> tools;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::string file = "f" + std::to_string(i) + ".1", ready = "ready/" + std::to_string(i);
    put(file.c_str(), game_file(42));
    ::chmod(dir.file(file.c_str()).c_str(), 0644);
    const std::string hold = "python3 hold.py " + file + " " + c.kind + " " + c.locks + " " + ready;
    holders.push_back(popen(("cd '" + dir.path().string() + "' && " + hold).c_str(), "w"));
    ASSERT_NE(nullptr, holders.back());
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (!holders[i]) continue;
    const std::string ready = dir.file(("ready/" + std::to_string(i)).c_str());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(ready)) << cases[i].what << ": the lock was not taken";
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string file = "f" + std::to_string(i) + ".1";
    const bool saving = cases[i].saving;
    tools.push_back(holders[i] ? std::make_unique<Background>(
                                     dir.path().string(), saving ? "set " + file + " 1 hair 1 2 3"
                                                                 : "show " + file + " 1")
                               : nullptr);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (!tools[i]) continue;
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    std::string said;
    EXPECT_EQ(1, tools[i]->finish(said)) << said;
    EXPECT_EQ("paletas: f" + std::to_string(i) + ".1: " + c.said + "; waited 5 seconds; nothing " +
                  (c.saving ? "written" : "read") + "\n",
              said);
    pclose(holders[i]);
  }
}

// A user who may only read the file takes every lock they can, of everything they can open: the
// file itself (flock shared and exclusive, record locks for reading of both kinds), its folder, and
// lock files of their own under the names of the file's lock, one of them made before any save.
// None is the lock that the tool's readers and writers wait for, which only those who may write
// the file can open: every read and save of the file's owner goes through, however long the other
// user holds them.
TEST_F(Cli, AUserWhoMayOnlyReadTheFileHoldsNoReadOrSaveBack) {
  const local_user::LocalUser user;
  if (!user.made()) GTEST_SKIP() << user.why_not();
  std::filesystem::create_directory(dir.file("shared"));
  ASSERT_EQ(0, ::chmod(dir.file("shared").c_str(), 01777));
  put("shared/t.1", game_file(43));
  ASSERT_EQ(0, ::chmod(dir.file("shared/t.1").c_str(), 0644));
  const std::string lock = cli_fixture::lock_file_of(dir.file("shared/t.1"));
  const std::string stem = lock.substr(0, lock.size() - 5);
  put_text("hold.py",
           "import fcntl, os, struct, sys\n"
           "file, folder, stem, ready = sys.argv[1:5]\n"
           "held = []\n"
           "def take(path, *how):\n"
           "    fd = os.open(path, os.O_RDONLY)\n"
           "    for lock in how: lock(fd)\n"
           "    held.append(fd)\n"
           "take(file, lambda fd: fcntl.flock(fd, fcntl.LOCK_EX))\n"
           "take(file, lambda fd: fcntl.lockf(fd, fcntl.LOCK_SH))\n"
           "take(file, lambda fd: fcntl.fcntl(fd, 36, struct.pack('hhqqi', fcntl.F_RDLCK, 0, 0, "
           "0, 0)))\n"  // F_OFD_SETLK
           "take(folder, lambda fd: fcntl.flock(fd, fcntl.LOCK_EX))\n"
           "for name in (stem + '.lock', stem + '-2.lock', stem + '-3.lock'):\n"
           "    try: fd = os.open(name, os.O_RDWR | os.O_CREAT, 0o666)\n"
           "    except OSError: continue\n"
           "    fcntl.flock(fd, fcntl.LOCK_EX)\n"
           "    fcntl.lockf(fd, fcntl.LOCK_EX)\n"
           "    held.append(fd)\n"
           "open(ready, 'w').close()\n"
           "sys.stdin.read()\n");
  // Where the holder says that it holds them.
  std::filesystem::create_directory(dir.file("said"));
  ::chmod(dir.file("said").c_str(), 0777);
  const std::string ready = dir.file("said/ready");
  FILE* holder = popen(("cd '" + dir.path().string() + "' && runuser -u " + user.name() +
                        " -- python3 hold.py shared/t.1 shared '" + stem + "' said/ready")
                           .c_str(),
                       "w");
  ASSERT_NE(nullptr, holder);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(ready)) << "the other user's locks were not taken";
  struct stat squatted;
  ASSERT_EQ(0, ::stat(lock.c_str(), &squatted));
  EXPECT_EQ(user.uid(), squatted.st_uid) << "made before any save of the owner's";

  const struct {
    const char* args;
    const char* says;  // on standard output
    int exit;          // check's 1 is a clash found, not trouble
  } runs[] = {
      {"show shared/t.1 1", "Italia 1", 0},
      {"check shared/t.1", "the 89 team records load", 1},
      {"set shared/t.1 1 hair 1 2 3", "1 slot changed in shared/t.1", 0},
      {"set shared/t.1 2 hair 4 5 6", "1 slot changed in shared/t.1", 0},
      {"show shared/t.1 2", "hair", 0},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.args);
    const Outcome run = paletas(r.args);
    EXPECT_EQ(r.exit, run.exit) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(r.says)) << run.out;
  }
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word_at(get("shared/t.1"), 1, 0));
  EXPECT_EQ(kit::encode_word({4, 5, 6}), word_at(get("shared/t.1"), 2, 0));
  // The lock the owner's programs made is the first name of the lock's that was free, theirs
  // alone to open.
  struct stat made;
  ASSERT_EQ(0, ::stat((stem + "-4.lock").c_str(), &made));
  EXPECT_EQ(0u, made.st_uid);
  EXPECT_EQ(0600u, made.st_mode & 0777);
  // The studio starts on it, reading it as every reader does, and is stopped.
  ASSERT_EQ(
      0, shell("\"$P\" studio shared/t.1 --no-open > studio.out 2>&1 & echo $! > studio.pid").exit);
  const auto started = [&] {
    const Bytes out = test_files::read_file(dir.file("studio.out"));
    return std::string(out.begin(), out.end()).find("Studio: http://") != std::string::npos;
  };
  while (!started() && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(started());
  EXPECT_EQ(0, shell("kill -INT $(cat studio.pid) && while kill -0 $(cat studio.pid) 2>/dev/null; "
                     "do sleep 0.05; done")
                   .exit);
  pclose(holder);  // which lets go of every lock only now
}

TEST_F(Cli, BackupsAreNeverReplacedNorWrittenThroughALinkOrAFolder) {
  const Bytes original = game_file(32);
  put("t.1", original);
  ASSERT_EQ(0, paletas("set t.1 1 hair 1 1 1 --backup").exit);
  const Bytes once = get("t.1");
  const Outcome second = paletas("set t.1 1 hair 2 2 2 --backup");
  ASSERT_EQ(0, second.exit) << second.err;
  EXPECT_NE(std::string::npos, second.out.find("backup: t.1.bak.2"));
  EXPECT_EQ(original, get("t.1.bak"));  // the game's original, kept
  EXPECT_EQ(once, get("t.1.bak.2"));

  // A link at the backup's name is not followed, a folder is not written into: both are passed
  // over for the next free name.
  put("elsewhere", {1, 2, 3});
  put("u.1", original);
  std::filesystem::create_symlink(dir.file("elsewhere"), dir.file("u.1.bak"));
  std::filesystem::create_directory(dir.file("u.1.bak.2"));
  const Outcome linked = paletas("set u.1 1 hair 3 3 3 --backup");
  ASSERT_EQ(0, linked.exit) << linked.err;
  EXPECT_EQ(Bytes({1, 2, 3}), get("elsewhere"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("u.1.bak")));
  EXPECT_EQ(original, get("u.1.bak.3"));

  // No change, no backup.
  EXPECT_EQ(0, paletas("set u.1 1 hair 3 3 3 --backup").exit);
  EXPECT_FALSE(std::filesystem::exists(dir.file("u.1.bak.4")));
}

TEST_F(Cli, OutputsThatCannotBeWrittenLeaveWhatWasThereAndNoTemporaryFile) {
  put("t.1", game_file(33));
  put("b.1", game_file(34));
  const struct {
    const char* command;  // writes to -o
    int failure;          // its exit code when the output fails
  } cases[] = {
      {"export t.1", 1},
      {"diff t.1 b.1 --pack", 2},
      {"render t.1 1 --scale 4", 1},
      {"sheet t.1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    put_text("out", "what the user had");
    const std::vector<std::string> before = folder_names();
    // A file size limit fails the writes as a full disk does.
    const Outcome run = shell("ulimit -f 1; \"$P\" " + std::string(c.command) + " -o out");
    EXPECT_EQ(c.failure, run.exit);
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("out: cannot be written: File too large")) << run.err;
    const Bytes kept = get("out");
    EXPECT_EQ("what the user had", std::string(kept.begin(), kept.end()));
    EXPECT_EQ(before, folder_names());
    // The same into a device that is full.
    const Outcome device = paletas(std::string(c.command) + " -o /dev/full");
    EXPECT_EQ(c.failure, device.exit);
    EXPECT_NE(std::string::npos, device.err.find("No space left on device")) << device.err;
  }
  const Outcome full = shell("\"$P\" export t.1 > /dev/full");
  EXPECT_EQ(1, full.exit);
  EXPECT_NE(std::string::npos, full.err.find("standard output: No space left on device"))
      << full.err;
  // A folder is not replaced by a file.
  std::filesystem::create_directory(dir.file("folder"));
  const Outcome folder = paletas("export t.1 -o folder");
  EXPECT_EQ(1, folder.exit);
  EXPECT_NE(std::string::npos, folder.err.find("Is a directory")) << folder.err;
}

// Runs the tool with its standard output a pipe whose reading end is already closed.
int run_into_closed_pipe(const std::string& folder, std::vector<std::string> args,
                         std::string& said) {
  int ends[2], errors[2];
  if (::pipe(ends) != 0 || ::pipe(errors) != 0) return -1;
  ::close(ends[0]);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(ends[1], 1);
    ::dup2(errors[1], 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(99);
    std::vector<char*> argv{const_cast<char*>(PALETAS_EXE)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    ::execv(PALETAS_EXE, argv.data());
    ::_exit(98);
  }
  ::close(ends[1]);
  ::close(errors[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(errors[0], buffer, sizeof buffer)) > 0) said.append(buffer, size_t(n));
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Cli, AChangeIsSavedBeforeItIsReportedAndAClosedOutputSaysSo) {
  const Bytes original = game_file(35);
  put("t.1", original);
  put_text("pack.json",
           "{\"version\": 1, \"teams\": [{\"team\": 2, \"slots\": {\"hair\": [9, 9, 9]}}]}");
  std::string said;
  EXPECT_EQ(1, run_into_closed_pipe(dir.path().string(), {"import", "t.1", "pack.json"}, said));
  EXPECT_EQ(kit::encode_word({9, 9, 9}), word_at(get("t.1"), 2, 0));
  EXPECT_NE(std::string::npos, said.find("standard output: Broken pipe; 1 slot changed in t.1 all "
                                         "the same"))
      << said;
  // A save that fails says so and prints no changes as if they were made.
  put("short.1", game_file(36, 300000));
  const Outcome refused = paletas("set short.1 1 hair 1 1 1");
  EXPECT_EQ(1, refused.exit);
  EXPECT_EQ("", refused.out);
}

TEST_F(Cli, AnOutputThatIsAlsoAnInputIsRefusedAndNothingIsWritten) {
  const Bytes game = game_file(37);
  put("x.1", game);
  put("a.1", game_file(38));
  put("mitad.bmp", test_files::read_file(PALETAS_TEMPLATE));
  std::filesystem::create_symlink("x.1", dir.file("link.1"));
  std::filesystem::create_hard_link(dir.file("x.1"), dir.file("hard.1"));
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"export x.1 -o x.1", "x.1: is also an input of this command (FILE); nothing written"},
      {"export x.1 1 -o link.1", "link.1: is also an input of this command (FILE, x.1)"},
      {"export link.1 -o hard.1", "hard.1: is also an input of this command (FILE, link.1)"},
      {"render x.1 1 -o x.1", "x.1: is also an input of this command (FILE)"},
      {"render x.1 1 -o hard.1 --scale 2", "(FILE, x.1)"},
      {"sheet hard.1 -o x.1", "(FILE, hard.1)"},
      {"diff a.1 x.1 --pack -o x.1", "x.1: is also an input of this command (B)"},
      {"diff x.1 a.1 --pack -o link.1", "(A, x.1)"},
      {"render x.1 1 -o mitad.bmp --template mitad.bmp", "(--template)"},
      {"sheet x.1 -o ./mitad.bmp --template mitad.bmp", "(--template, mitad.bmp)"},
  };
  const std::vector<std::string> names = folder_names();
  for (const auto& c : cases) {
    const Outcome run = paletas(c.args);
    EXPECT_EQ(2, run.exit) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_EQ("", run.out) << c.args;
    EXPECT_EQ(game, get("x.1")) << c.args;
    EXPECT_EQ(test_files::read_file(PALETAS_TEMPLATE), get("mitad.bmp")) << c.args;
    EXPECT_EQ(names, folder_names()) << c.args;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.1")));
  // A name that nothing has yet, and standard output, are never an input.
  EXPECT_EQ(0, paletas("export x.1 -o new.json").exit);
  EXPECT_EQ(0, paletas("export x.1 -o -").exit);
  EXPECT_EQ(0, paletas("render - 1 -o out.png < x.1").exit);
}

TEST_F(Cli, ASignalWhileAnOutputIsWrittenLeavesNothingBehind) {
  if (shell("strace -o /dev/null true").exit != 0) GTEST_SKIP() << "needs strace, and ptrace";
  put("t.1", game_file(39));
  std::filesystem::create_directory(dir.file("out"));
  put_text("out/pack.json", "what the user had");  // so that it is replaced
  const std::string command = "\"$P\" export t.1 -o out/pack.json";
  // The game file's lock file is made by the first program to open it: here, before the calls
  // are counted.
  ASSERT_EQ(0, paletas("show t.1 1").exit);
  // Failing the call that makes the unnamed file sends the tool to a named temporary file, as on
  // a file system without O_TMPFILE.
  shell("strace -o trace.txt -e trace=openat " + command);
  const Bytes trace = get("trace.txt");
  std::istringstream lines(std::string(trace.begin(), trace.end()));
  int unnamed = 0;
  std::string line;
  for (int n = 1; unnamed == 0 && std::getline(lines, line); ++n)
    if (line.find("O_TMPFILE") != std::string::npos) unnamed = n;
  ASSERT_NE(0, unnamed) << "the output is made as an unnamed file where the system allows";
  const std::string named = " -e inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed);
  const struct {
    const char* signal;
    // The first call of this name, which the signal comes with: the written file is pushed to the
    // disk, or linked in under a temporary name before it is renamed over the old one.
    const char* at;
    bool named;  // the temporary file has a name
  } cases[] = {
      {"KILL", "fsync", false}, {"INT", "fsync", false},  {"TERM", "fsync", false},
      {"HUP", "fsync", false},  {"INT", "linkat", false}, {"TERM", "linkat", false},
      {"INT", "fsync", true},   {"TERM", "fsync", true},  {"HUP", "fsync", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " at " + c.at + (c.named ? ", named" : ""));
    put_text("out/pack.json", "what the user had");
    const Outcome run =
        shell("strace -o calls.txt -e trace=openat,fsync,linkat -e inject=" + std::string(c.at) +
              ":signal=" + c.signal + ":when=1" + (c.named ? named : "") + " " + command);
    EXPECT_NE(0, run.exit);
    const Bytes calls = get("calls.txt");
    EXPECT_EQ(c.named,
              std::string(calls.begin(), calls.end()).find("O_CREAT|O_EXCL") != std::string::npos)
        << "the temporary file is made as the case says";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"pack.json"}, names);
    const Bytes kept = get("out/pack.json");
    EXPECT_EQ("what the user had", std::string(kept.begin(), kept.end()).substr(0, 40));
  }
}

TEST_F(Cli, BackupsAndReplacedOutputsKeepTheOriginalsPermissionsAndOwner) {
  namespace fs = std::filesystem;
  put("t.1", game_file(40));
  put_text("out.json", "what the user had");
  fs::permissions(dir.file("t.1"), fs::perms(0640));
  fs::permissions(dir.file("out.json"), fs::perms(0604));
  // Only root may give a file away; anyone else keeps the permissions alone.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(0, ::chown(dir.file("t.1").c_str(), 65534, 65534));
    ASSERT_EQ(0, ::chown(dir.file("out.json").c_str(), 65534, 0));
  }
  ASSERT_EQ(0, paletas("set t.1 1 hair 1 2 3 --backup").exit);
  ASSERT_EQ(0, paletas("export t.1 -o out.json").exit);
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
    gid_t group;
  } cases[] = {
      {"t.1", 0640, 65534, 65534},
      {"t.1.bak", 0640, 65534, 65534},
      {"out.json", 0604, 65534, 0},
  };
  for (const auto& c : cases) {
    struct stat st;
    ASSERT_EQ(0, ::stat(dir.file(c.name).c_str(), &st)) << c.name;
    EXPECT_EQ(c.mode, st.st_mode & 07777) << c.name;
    if (root) {
      EXPECT_EQ(c.owner, st.st_uid) << c.name;
      EXPECT_EQ(c.group, st.st_gid) << c.name;
    }
  }
  EXPECT_EQ(get("t.1.bak").size(), get("t.1").size());
}

TEST_F(Cli, OutputsOfTheLongestNamesAreWritten) {
  put("t.1", game_file(41));
  std::string enes;
  for (int i = 0; i < 127; ++i) enes += "\u00f1";
  // Names of 255 bytes, the most a name may have: replacing one goes through a temporary name,
  // which must fit as well.
  for (const std::string& name : {std::string(255, 'a'), enes + "b"}) {
    put_text(name.c_str(), "what was there");
    const Outcome run = paletas("export t.1 -o '" + name + "'");
    EXPECT_EQ(0, run.exit) << run.err;
    EXPECT_EQ(paletas("export t.1").out.size(), get(name.c_str()).size());
  }
  EXPECT_EQ(3u, folder_names().size());
}

}  // namespace
