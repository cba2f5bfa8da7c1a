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

TEST_F(Recovery, AStopWritesTheLatestStateAtOnceAndRemovesItWhenKeptElsewhere) {
  auto recovery = keep(1h);  // no write of the thread's own comes before the stop
  edit(9);
  recovery->finish();
  EXPECT_TRUE(on_disk(session->unsaved_pack()));
  recovery->remove();
  EXPECT_FALSE(std::filesystem::exists(running));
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

TEST(RecoveryOfALastRun, WhatAKilledStudioLeftIsMovedOutOfTheWayAndRead) {
  const std::string pack =
      R"({"version": 1, "teams": [{"team": 5, "slots": {"hair": [1, 2, 3]}}]})";
  const fakes::Bytes pack_bytes(pack.begin(), pack.end());
  const fakes::Bytes earlier = {'k', 'e', 'p', 't'};
  const struct {
    const char* what;
    bool left;         // a pack left by a killed studio
    bool taken;        // tizal.1.unsaved.json there already
    const char* text;  // what the left pack holds, when not `pack`
    const char* file;  // where it is moved
    size_t words;
    bool fault;
  } cases[] = {
      {"nothing left", false, false, nullptr, "", 0, false},
      {"a pack", true, false, nullptr, "tizal.1.unsaved.json", 1, false},
      {"a pack, the first name taken", true, true, nullptr, "tizal.1.unsaved.2.json", 1, false},
      {"not a pack", true, false, "{", "tizal.1.unsaved.json", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    if (c.left)
      files.files["tizal.1.studio-unsaved.json"] =
          c.text ? fakes::Bytes(c.text, c.text + std::strlen(c.text)) : pack_bytes;
    if (c.taken) files.files["tizal.1.unsaved.json"] = earlier;
    const studio::LastRun last = studio::take_last_run(files, "tizal.1");
    EXPECT_EQ(c.file, last.file);
    EXPECT_EQ(c.words, last.words.size());
    EXPECT_EQ(c.fault, !last.fault.empty()) << last.fault;
    EXPECT_EQ(0u, files.files.count("tizal.1.studio-unsaved.json"));
    if (c.taken) {
      EXPECT_EQ(earlier, files.files["tizal.1.unsaved.json"]);
    }
  }

  // A folder that takes no new file: it stays where it is, and the studio does not start.
  fakes::MemoryFileSystem files;
  files.files["tizal.1.studio-unsaved.json"] = pack_bytes;
  files.read_only_folder = true;
  EXPECT_THROW(studio::take_last_run(files, "tizal.1"), table::Failure);
  EXPECT_EQ(pack_bytes, files.files["tizal.1.studio-unsaved.json"]);
}

}  // namespace
