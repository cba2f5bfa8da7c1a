// The pack a running studio keeps beside FILE, on a real disk and with its real thread: written a
// short while after a change, the latest state winning, removed once nothing is unsaved; and what
// a killed studio left, moved out of the way and read.
#include <gtest/gtest.h>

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
#include "studio/recovery.h"
#include "studio/session.h"
#include "table/pack.h"
#include "test_files.h"

namespace {

using namespace std::chrono_literals;

// The system's files, counting the whole-file writes.
class CountingFiles : public platform::Files {
 public:
  kit::WriteResult write_file(const char* name, const std::string& bytes, kit::Replace replace,
                              const char* like) override {
    ++writes;
    return platform::Files::write_file(name, bytes, replace, like);
  }
  std::atomic<int> writes{0};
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

  std::unique_ptr<studio::RecoveryFile> keep(std::chrono::milliseconds delay) {
    auto recovery = std::make_unique<studio::RecoveryFile>(
        writer_files, *session, path,
        [this](const std::string& text) {
          std::lock_guard<std::mutex> lock(mutex);
          warnings.push_back(text);
        },
        delay);
    session->on_change([r = recovery.get()] { r->changed(); });
    return recovery;
  }

  void edit(int red) { session->edit({{6, 6, kit::encode_word({red, 0, 0})}}, "drag"); }

  bool on_disk(const std::string& pack) {
    const test_files::Bytes bytes = test_files::read_file(running);
    return std::filesystem::exists(running) && std::string(bytes.begin(), bytes.end()) == pack;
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
  auto recovery = keep(50ms);
  const int edits = 30;
  bool written_during_the_drag = false;
  for (int red = 1; red <= edits; ++red) {
    edit(red);
    written_during_the_drag = written_during_the_drag || writer_files.writes > 0;
    std::this_thread::sleep_for(10ms);  // a hand on a slider: 300 ms in all, six delays
  }
  EXPECT_TRUE(written_during_the_drag) << "a long drag is on disk before it ends";
  ASSERT_TRUE(within([&] { return on_disk(session->unsaved_pack()); }));
  EXPECT_LT(writer_files.writes, edits / 2);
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

// What the last run left is taken only when it is provably a pack of this user's studio: read
// whole as a pack before anything is copied or moved; anything else at its name is left as it is,
// nothing is made beside it, and the studio does not start.
TEST(RecoveryOfALastRun, OnlyAPackOfTheUsersOwnIsTakenAndAnythingElseIsLeftAsItIs) {
  const std::string pack =
      R"({"version": 1, "teams": [{"team": 5, "slots": {"hair": [1, 2, 3]}, "base": {"hair": [0, 0, 0]}}]})";
  const fakes::Bytes pack_bytes(pack.begin(), pack.end());
  const std::string secret = "-----BEGIN PRIVATE KEY----- " + std::string(900, 'S');
  const fakes::Bytes earlier = {'k', 'e', 'p', 't'};
  const std::string running = "tizal.1.studio-unsaved.json";
  const struct {
    const char* what;
    std::function<void(fakes::MemoryFileSystem&)> plant;
    const char* file;  // where it is moved; nullptr when refused
    const char* says = "";
  } cases[] = {
      {"nothing left", [](fakes::MemoryFileSystem&) {}, ""},
      {"a pack", [&](fakes::MemoryFileSystem& f) { f.files[running] = pack_bytes; },
       "tizal.1.unsaved.json"},
      {"a pack, the first name taken (a link there is never followed)",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = pack_bytes;
         f.symlinks["tizal.1.unsaved.json"] = "secret";
       },
       "tizal.1.unsaved.2.json"},
      {"a link to a file of the user's",
       [&](fakes::MemoryFileSystem& f) { f.symlinks[running] = "secret"; }, nullptr,
       "is a symbolic link, not a pack of the studio's"},
      {"a link to nothing", [&](fakes::MemoryFileSystem& f) { f.symlinks[running] = "nowhere"; },
       nullptr, "is a symbolic link to nothing"},
      {"a folder", [&](fakes::MemoryFileSystem& f) { f.folders.insert(running); }, nullptr,
       "is a folder"},
      {"a FIFO", [&](fakes::MemoryFileSystem& f) { f.pipes.insert(running); }, nullptr,
       "is a FIFO"},
      {"another user's pack",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = pack_bytes;
         f.keepers[running].owner = "uid 1001";
       },
       nullptr, "is owned by another user (uid 1001)"},
      {"an unreadable file",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = pack_bytes;
         f.unreadable.insert(running);
       },
       nullptr, "cannot be read"},
      {"a file of the user's that is no pack",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = fakes::Bytes(secret.begin(), secret.end());
       },
       nullptr, "is not a pack of the studio's"},
      {"a folder that takes no new file",
       [&](fakes::MemoryFileSystem& f) {
         f.files[running] = pack_bytes;
         f.read_only_folder = true;
       },
       nullptr, "cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.files["secret"] = fakes::Bytes(secret.begin(), secret.end());
    c.plant(files);
    const auto before = files.files;
    const auto links = files.symlinks;
    if (c.file) {
      const studio::LastRunOffer last = studio::take_last_run(files, "tizal.1");
      EXPECT_EQ(c.file, last.file);
      EXPECT_EQ(last.file.empty() ? 0u : 1u, last.words.size());
      EXPECT_EQ(last.file.empty() ? 0u : 1u, last.bases.size());
      EXPECT_EQ(0u, files.files.count(running));
      if (!last.file.empty()) {
        EXPECT_EQ(pack_bytes, files.files[last.file]);
      }
      EXPECT_EQ(links, files.symlinks);
    } else {
      try {
        studio::take_last_run(files, "tizal.1");
        ADD_FAILURE() << "taken";
      } catch (const table::Failure& failure) {
        const std::string words = failure.what();
        EXPECT_NE(std::string::npos, words.find(c.says)) << words;
        EXPECT_NE(std::string::npos, words.find("left as it is")) << words;
        EXPECT_EQ(std::string::npos, words.find(std::string(61, 'S'))) << "quoted whole: " << words;
      }
      EXPECT_EQ(before, files.files) << "nothing copied, moved or made";
      EXPECT_EQ(links, files.symlinks);
    }
    EXPECT_EQ(fakes::Bytes(secret.begin(), secret.end()), files.files["secret"]);
  }
}

}  // namespace
