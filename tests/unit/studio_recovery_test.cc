// The pack a running studio keeps beside FILE, on a real disk and with its real thread: written a
// short while after a change or at once when asked, the latest state winning, removed once
// nothing is unsaved, never written into what is not a file of the user's own; and the packs
// earlier runs left, found and read where they are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "memory_files.h"
#include "platform/files.h"
#include "studio/last_run.h"
#include "studio/pack_places.h"
#include "studio/recovery.h"
#include "studio/session.h"
#include "table/pack.h"
#include "test_files.h"

namespace {

using namespace std::chrono_literals;

// The system's files, counting the whole-file writes, and with a full disk for one name.
class CountingFiles : public platform::Files {
 public:
  kit::WriteResult write_file(const char* name, const std::string& bytes, kit::Replace replace,
                              const char* like) override {
    ++writes;
    if (name == full) {
      failed = "No space left on device";
      return kit::WriteResult::kFailed;
    }
    failed.clear();
    return platform::Files::write_file(name, bytes, replace, like);
  }
  std::string error() const override { return failed.empty() ? platform::Files::error() : failed; }
  std::atomic<int> writes{0};
  std::string full;  // a name whose writes fail as on a full disk
  std::string failed;
};

// Polls `check` until it holds, for at most `limit`.
bool within(const std::function<bool()>& check, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class Recovery : public testing::Test {
 protected:
  Recovery() {
    test_files::write_file(dir.path() / "tizal.1",
                           test_files::random_bytes(kit::kMinimumGameFileLength, 5));
    session = std::make_unique<studio::Session>(session_files, path, false);
  }

  std::unique_ptr<studio::RecoveryFile> keep(std::chrono::milliseconds delay,
                                             const std::string& kept = "") {
    auto recovery = std::make_unique<studio::RecoveryFile>(
        writer_files, *session, running, kept,
        [this](const std::string& text) {
          std::lock_guard<std::mutex> lock(mutex);
          warnings.push_back(text);
        },
        delay);
    session->on_change([r = recovery.get()] { r->changed(); });
    return recovery;
  }

  void edit(int red) { session->edit({{6, 6, kit::encode_word({red, 0, 0})}}, "drag"); }

  bool on_disk(const std::string& pack, const std::string& name = "") {
    const std::string at = name.empty() ? running : name;
    const test_files::Bytes bytes = test_files::read_file(at);
    return std::filesystem::exists(at) && std::string(bytes.begin(), bytes.end()) == pack;
  }

  std::vector<std::string> said() {
    std::lock_guard<std::mutex> lock(mutex);
    return warnings;
  }

  size_t warned() {
    std::lock_guard<std::mutex> lock(mutex);
    return warnings.size();
  }

  test_files::TempDir dir;
  const std::string path = dir.file("tizal.1");
  const std::string running = studio::running_pack_name(path);
  platform::Files session_files;
  CountingFiles writer_files;
  std::unique_ptr<studio::Session> session;
  std::mutex mutex;
  std::vector<std::string> warnings;
};

TEST_F(Recovery, ADragIsAFewWritesAndTheLatestStateIsWhatStaysOnDisk) {
  const auto delay = 50ms;
  auto recovery = keep(delay);
  const int edits = 30;
  bool written_during_the_drag = false;
  const auto start = std::chrono::steady_clock::now();
  for (int red = 1; red <= edits; ++red) {
    edit(red);
    written_during_the_drag = written_during_the_drag || writer_files.writes > 0;
    std::this_thread::sleep_for(10ms);  // a hand on a slider: 300 ms in all, six delays
  }
  EXPECT_TRUE(written_during_the_drag) << "a long drag is on disk before it ends";
  ASSERT_TRUE(within([&] { return on_disk(session->unsaved_pack()); }));
  // Each write waits a delay first, so there are at most as many as delays passed: some six
  // here, and no more than the edits' number however slowly a loaded machine gives them.
  EXPECT_LE(writer_files.writes, (std::chrono::steady_clock::now() - start) / delay);
  EXPECT_EQ(kit::encode_word({edits, 0, 0}), table::read_pack(session->unsaved_pack(), "")[0].word);
  EXPECT_EQ(0u, warned());
}

TEST_F(Recovery, ItGoesOnceNothingIsUnsavedAndComesBackWithAChange) {
  auto recovery = keep(20ms);
  edit(9);
  ASSERT_TRUE(within([&] { return std::filesystem::exists(running); }));
  session->undo();
  EXPECT_TRUE(within([&] { return !std::filesystem::exists(running); })) << "undone";
  session->redo();
  ASSERT_TRUE(within([&] { return std::filesystem::exists(running); }));
  ASSERT_TRUE(session->save(false).saved);
  EXPECT_TRUE(within([&] { return !std::filesystem::exists(running); })) << "saved";
}

TEST_F(Recovery, AStopWritesTheLatestStateAtOnceForTheNextRun) {
  auto recovery = keep(1h);  // no write of the thread's own comes before the stop
  edit(9);
  recovery->finish();
  EXPECT_TRUE(on_disk(session->unsaved_pack()));
  EXPECT_TRUE(recovery->holds_latest());
  const table::Pack pack = table::read_whole_pack(session->unsaved_pack(), "");
  ASSERT_EQ(1u, pack.bases.size()) << "each word with its base";
  EXPECT_EQ(kit::slot_word(session->base(), 6, 6), pack.bases[0].word);
}

TEST_F(Recovery, AWriteThatFailsWarnsOnceAndALaterOneWrites) {
  std::filesystem::create_directory(running);  // refused as a name to write: "Is a directory"
  auto recovery = keep(1ms);
  edit(9);
  ASSERT_TRUE(within([&] { return warned() == 1; }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_NE(std::string::npos, warnings[0].find("Is a directory")) << warnings[0];
  }
  edit(10);
  ASSERT_TRUE(within([&] { return writer_files.writes == 2; }));
  std::filesystem::remove(running);
  edit(11);
  EXPECT_TRUE(within([&] { return on_disk(session->unsaved_pack()); }));
  recovery->finish();
  EXPECT_EQ(1u, warned()) << "the second failure said nothing";
}

TEST_F(Recovery, AWriteAskedForIsOnDiskWhenTheCallReturns) {
  auto recovery = keep(1h);  // the thread's own write would come much later
  edit(9);
  EXPECT_FALSE(std::filesystem::exists(running));
  EXPECT_TRUE(recovery->write_now());
  EXPECT_TRUE(on_disk(session->unsaved_pack()));
  session->undo();
  EXPECT_TRUE(recovery->write_now()) << "nothing unsaved: no pack is the latest state";
  EXPECT_FALSE(std::filesystem::exists(running));
}

// What is not a regular file at the running pack's name (a FIFO another user planted in a shared
// folder, a folder, a device) is never opened: the pack goes to the private folder, which is said,
// and stays there for the run; what was this run's beside FILE goes.
TEST_F(Recovery, WhereTheNameIsNoFileOfTheUsersThePackGoesToThePrivateFolderAndThatIsSaid) {
  const std::string kept = dir.file("private.studio-unsaved.json");
  const struct {
    const char* what;
    std::function<void(const std::string&)> plant;
    const char* says;
  } cases[] = {
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(0, ::mkfifo(at.c_str(), 0666)); },
       "Is a FIFO (a named pipe), not a regular file"},
      {"a folder", [](const std::string& at) { std::filesystem::create_directory(at); },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> lock(mutex);
      warnings.clear();
    }
    auto recovery = keep(1h, kept);
    edit(9);
    ASSERT_TRUE(recovery->write_now());
    ASSERT_TRUE(on_disk(session->unsaved_pack())) << "beside FILE while the name can be had";
    std::filesystem::remove(running);
    c.plant(running);
    const std::filesystem::file_status planted = std::filesystem::symlink_status(running);
    edit(10);
    ASSERT_TRUE(recovery->write_now());
    EXPECT_TRUE(on_disk(session->unsaved_pack(), kept));
    EXPECT_EQ(planted.type(), std::filesystem::symlink_status(running).type()) << "left alone";
    EXPECT_EQ(kept, recovery->name());
    ASSERT_EQ(1u, said().size());
    EXPECT_EQ(running + ": the unsaved changes cannot be kept there (" + c.says +
                  "); they are kept in " + kept + " instead",
              said()[0]);
    edit(11);
    recovery->finish();
    EXPECT_TRUE(on_disk(session->unsaved_pack(), kept)) << "the private folder for the run";
    EXPECT_EQ(1u, said().size());
    std::filesystem::remove_all(running);
    std::filesystem::remove(kept);
    session->undo();
    session->undo();
    session->undo();
  }
}

// A write beside FILE that fails for want of room: this run's older pack there goes once the
// latest is in the private folder, so that the next run offers one pack of this run, not two.
TEST_F(Recovery, APackOfThisRunsBesideTheFileGoesOnceTheLatestIsInThePrivateFolder) {
  const std::string kept = dir.file("private.studio-unsaved.json");
  auto recovery = keep(1h, kept);
  edit(9);
  ASSERT_TRUE(recovery->write_now());
  ASSERT_TRUE(std::filesystem::exists(running));
  writer_files.full = running;
  edit(10);
  ASSERT_TRUE(recovery->write_now());
  EXPECT_TRUE(on_disk(session->unsaved_pack(), kept));
  EXPECT_FALSE(std::filesystem::exists(running));
  ASSERT_EQ(1u, said().size());
  EXPECT_NE(std::string::npos,
            said()[0].find("(No space left on device); they are kept in " + kept))
      << said()[0];
}

// Every pack an earlier run left is taken only when it is provably a pack of this user's studio,
// read whole as a pack where it is; anything else at a pack's name is left as it is and said, and
// nothing is made, moved or quoted whole.
TEST(LastRuns, OnlyPacksOfTheUsersOwnAreOfferedAndAnythingElseIsLeftAsItIsAndSaid) {
  const std::string pack =
      R"({"version": 1, "teams": [{"team": 5, "slots": {"hair": [1, 2, 3]}, "base": {"hair": [0, 0, 0]}}]})";
  const fakes::Bytes pack_bytes(pack.begin(), pack.end());
  const std::string secret = "-----BEGIN PRIVATE KEY----- " + std::string(900, 'S');
  const std::string running = "tizal.1.studio-unsaved.json";
  const struct {
    const char* what;
    std::function<void(fakes::MemoryFileSystem&)> plant;
    bool offered;
    const char* says = "";
  } cases[] = {
      {"nothing left", [](fakes::MemoryFileSystem&) {}, false},
      {"a pack", [&](fakes::MemoryFileSystem& f) { f.files[running] = pack_bytes; }, true},
      {"a link to a file of the user's",
       [&](fakes::MemoryFileSystem& f) { f.symlinks[running] = "secret"; }, false,
       "is a symbolic link, not a pack of the studio's"},
      {"a link to nothing", [&](fakes::MemoryFileSystem& f) { f.symlinks[running] = "nowhere"; },
       false, "is a symbolic link to nothing"},
      {"a folder", [&](fakes::MemoryFileSystem& f) { f.folders.insert(running); }, false,
       "is a folder"},
      {"a FIFO", [&](fakes::MemoryFileSystem& f) { f.pipes.insert(running); }, false, "is a FIFO"},
      {"another user's pack",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = pack_bytes;
         f.keepers[running].owner = "uid 1001";
       },
       false, "is owned by another user (uid 1001)"},
      {"an unreadable file",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = pack_bytes;
         f.unreadable.insert(running);
       },
       false, "cannot be read"},
      {"a file of the user's that is no pack",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = fakes::Bytes(secret.begin(), secret.end());
       },
       false, "is not a pack of the studio's"},
      {"a pack another user may change",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = pack_bytes;
         f.keepers[running].owner = "me";
         f.keepers[running].owner_is_user = true;
         f.keepers[running].others_write = true;
       },
       false, "may be written by users who may not write tizal.1, so it was not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.files["tizal.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 1);
    files.files["secret"] = fakes::Bytes(secret.begin(), secret.end());
    c.plant(files);
    const auto before = files.files;
    const auto links = files.symlinks;
    const studio::LastRuns last = studio::find_last_runs(files, "tizal.1", {"tizal.1", "", ""});
    ASSERT_EQ(c.offered ? 1u : 0u, last.offers.size());
    if (c.offered) {
      EXPECT_EQ(running, last.offers[0].file);
      EXPECT_EQ(running, last.offers[0].shown);
      EXPECT_EQ(1u, last.offers[0].words.size());
      EXPECT_EQ(1u, last.offers[0].bases.size());
    }
    if (*c.says) {
      ASSERT_EQ(1u, last.left_alone.size());
      const std::string& words = last.left_alone[0];
      EXPECT_EQ(0u, words.find(running + ": " + c.says)) << words;
      EXPECT_NE(std::string::npos, words.find("left as it is")) << words;
      EXPECT_EQ(std::string::npos, words.find(std::string(61, 'S'))) << "quoted whole: " << words;
    } else {
      EXPECT_TRUE(last.left_alone.empty());
    }
    EXPECT_EQ(before, files.files) << "nothing copied, moved or made";
    EXPECT_EQ(links, files.symlinks);
  }
}

// Every kind of pack name, beside FILE and in the private folder, newest first; the private
// folder's named in full, those beside FILE as they stand there.
TEST(LastRuns, EveryPackOfTheFileIsOfferedNewestFirstAndNoOtherFilesAre) {
  const std::string pack =
      R"({"version": 1, "teams": [{"team": 5, "slots": {"hair": [1, 2, 3]}}]})";
  const fakes::Bytes bytes(pack.begin(), pack.end());
  fakes::MemoryFileSystem files;
  files.files["games/tizal.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 1);
  const struct {
    const char* name;
    int64_t time;
  } packs[] = {
      {"games/tizal.1.studio-unsaved.json", 300},
      {"games/tizal.1.studio-unsaved.2.json", 500},
      {"games/tizal.1.unsaved.json", 100},
      {"games/tizal.1.unsaved.12.json", 200},
      {"state/tizal.1-00ff.studio-unsaved.json", 400},
      // Not packs of this file's:
      {"games/tizal.1.studio-unsaved.1.json", 900},
      {"games/tizal.1.unsaved.02.json", 900},
      {"games/tizal.10.unsaved.json", 900},
      {"games/tizal.1.unsaved.json.bak", 900},
      {"games/tizal.1.unsaved.x.json", 900},
      {"state/tizal.1-00fe.unsaved.json", 900},
      {"state/tizal.1.unsaved.json", 900},
  };
  for (const auto& p : packs) {
    files.files[p.name] = bytes;
    files.written_at[p.name] = p.time;
  }
  const studio::LastRuns last =
      studio::find_last_runs(files, "games/tizal.1", {"games/tizal.1", "state/tizal.1-00ff", ""});
  std::vector<std::pair<std::string, int64_t>> offered;
  for (const studio::LastRunOffer& offer : last.offers)
    offered.push_back({offer.shown, offer.time});
  const std::vector<std::pair<std::string, int64_t>> newest_first = {
      {"tizal.1.studio-unsaved.2.json", 500}, {"state/tizal.1-00ff.studio-unsaved.json", 400},
      {"tizal.1.studio-unsaved.json", 300},   {"tizal.1.unsaved.12.json", 200},
      {"tizal.1.unsaved.json", 100},
  };
  EXPECT_EQ(newest_first, offered);
  EXPECT_TRUE(last.left_alone.empty());
}

// The private folder's names are FILE's last part and a fixed digest of its full name: two files
// of one name in two folders do not meet there; a running pack takes the first name that nothing
// has, not even a link to nothing.
TEST(PackPlaces, NamesInThePrivateFolderFollowTheFullNameAndARunningPackTakesAFreeOne) {
  const std::string one = studio::kept_stem("/home/u/.local/state/paletas", "/games/a/tizal.1");
  EXPECT_EQ(0u, one.find("/home/u/.local/state/paletas/tizal.1-")) << one;
  EXPECT_EQ(std::string("/home/u/.local/state/paletas/tizal.1-").size() + 16, one.size()) << one;
  EXPECT_EQ(one, studio::kept_stem("/home/u/.local/state/paletas", "/games/a/tizal.1"));
  EXPECT_NE(one, studio::kept_stem("/home/u/.local/state/paletas", "/games/b/tizal.1"));
  EXPECT_EQ(0u, studio::kept_stem("C:\\Users\\u\\AppData\\Local\\paletas", "C:\\Games\\tizal.1")
                    .find("C:\\Users\\u\\AppData\\Local\\paletas\\tizal.1-"));

  fakes::MemoryFileSystem files;
  EXPECT_EQ("tizal.1.studio-unsaved.json", studio::free_running_pack_name(files, "tizal.1"));
  files.files["tizal.1.studio-unsaved.json"] = {'{', '}'};
  files.symlinks["tizal.1.studio-unsaved.2.json"] = "nowhere";
  files.pipes.insert("tizal.1.studio-unsaved.3.json");
  EXPECT_EQ("tizal.1.studio-unsaved.4.json", studio::free_running_pack_name(files, "tizal.1"));
}

}  // namespace
