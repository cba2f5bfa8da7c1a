// The history of every save, as the save discipline keeps it: a record of each save appended under
// its lock, whole up to its last record whatever step a kill cuts, taken back with a save that the
// journal takes back, believed only when it is the file's own, and kept within its bound.
#include "kit/history.h"

#include <gtest/gtest.h>

#include <set>

#include "kit/game_file.h"
#include "kit/game_save.h"
#include "memory_files.h"
#include "test_files.h"

namespace {

using fakes::Bytes;

constexpr int64_t kDay = 86400;
constexpr int64_t kNow = 1800000000;  // 2027-01-15

// A save of `word` into hair of teams 1, 72 and 89 (a word in each block), by `program` at `now`.
kit::Report save_word(fakes::MemoryFileSystem& files, uint16_t word,
                      const std::string& program = "paletas set", int64_t now = kNow) {
  kit::SaveOptions options;
  options.program = program;
  options.now = now;
  return kit::save_game_file(
      files, "t.1",
      [&](kit::File&, int64_t, const kit::TeamTable&, kit::TeamTable& out) {
        for (int team : {1, 72, 89}) kit::set_slot_word(out, team, 0, word);
        return true;
      },
      options);
}

kit::FoundHistory history_of(fakes::MemoryFileSystem& files, kit::TeamTable* table = nullptr) {
  kit::FoundHistory history;
  kit::TeamTable read{};
  const kit::Report report = kit::read_game_file(files, "t.1", read, kit::kLockSeconds, &history);
  EXPECT_TRUE(report.ok()) << kit::describe(report, false);
  if (table) *table = read;
  return history;
}

// A history of the file "t.1" of `files` holding `records`.
Bytes history_file(fakes::MemoryFileSystem& files, const std::vector<kit::HistoryRecord>& records,
                   int64_t thin_at = kNow + kDay) {
  const std::string bytes =
      kit::history_bytes({1, files.id_of("t.1"), kit::IdScheme::kUnknown}, thin_at, records);
  return Bytes(bytes.begin(), bytes.end());
}

kit::HistoryRecord record_at(int64_t time, uint16_t before, uint16_t after,
                             const std::string& program = "paletas set") {
  return {time, false, program, {{5, 0, before, after}}};
}

TEST(SaveHistory, EachSaveIsRecordedWithItsTimeItsProgramAndTheWordsBeforeAndAfter) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 1);
  kit::TeamTable before{};
  history_of(files, &before);
  ASSERT_TRUE(save_word(files, 0x8421, "paletas set", kNow).ok());  // bit 15 set
  ASSERT_TRUE(save_word(files, 0x0123, "editor_paletas", kNow + 5).ok());
  ASSERT_TRUE(save_word(files, 0x0123, "paletas studio", kNow + 9).ok()) << "changes nothing";
  const kit::FoundHistory history = history_of(files);
  EXPECT_EQ("t.1-history", history.name);
  ASSERT_EQ(2u, history.records.size()) << "a save that changes nothing is no record";
  const kit::HistoryRecord& first = history.records[0];
  EXPECT_EQ(kNow, first.time);
  EXPECT_EQ("paletas set", first.program);
  EXPECT_FALSE(first.day);
  ASSERT_EQ(3u, first.changes.size());
  EXPECT_EQ(1, first.changes[0].team);
  EXPECT_EQ(0, first.changes[0].slot);
  EXPECT_EQ(kit::slot_word(before, 1, 0), first.changes[0].before);
  EXPECT_EQ(0x8421, first.changes[0].after);
  EXPECT_EQ(89, first.changes[2].team);
  EXPECT_EQ("editor_paletas", history.records[1].program);
  EXPECT_EQ(0x8421, history.records[1].changes[0].before);
  EXPECT_EQ(history.length, history.whole_bytes);
}

// Killed at each step of a save that adds to a history, and of the save that makes one: the next
// program finds the history whole, and it records the save when, and only when, the file holds it.
TEST(SaveHistory, AKillAtAnyStepLeavesTheHistoryWholeAndTrueToTheFile) {
  for (bool first : {true, false}) {
    fakes::MemoryFileSystem clean;
    clean.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 2);
    if (!first) {
      ASSERT_TRUE(save_word(clean, 0x1111).ok());
    }
    const fakes::MemoryFileSystem before = clean;
    kit::TeamTable old_table{};
    history_of(clean, &old_table);
    const int start = clean.steps;
    ASSERT_TRUE(save_word(clean, 0x2222).ok());
    const int steps = clean.steps - start;
    kit::TeamTable new_table{};
    history_of(clean, &new_table);
    for (bool torn : {false, true}) {
      for (int kill_at = 1; kill_at <= steps; ++kill_at) {
        SCOPED_TRACE(std::string(first ? "a first save, " : "a second save, ") +
                     (torn ? "torn " : "") + "kill at step " + std::to_string(kill_at));
        fakes::MemoryFileSystem files = before;
        files.steps = 0;
        files.kill_at = kill_at;
        files.torn_kill = torn;
        EXPECT_THROW(save_word(files, 0x2222), fakes::Killed);
        files.kill_at = 0;
        kit::TeamTable after{};
        const kit::FoundHistory history = history_of(files, &after);
        const size_t earlier = first ? 0 : 1;
        if (after == new_table) {
          ASSERT_EQ(earlier + 1, history.records.size());
          EXPECT_EQ(0x2222, history.records.back().changes[0].after);
        } else {
          EXPECT_EQ(old_table, after);
          EXPECT_EQ(earlier, history.records.size()) << "no record of a save taken back";
        }
        // And the next save adds to it whole.
        ASSERT_TRUE(save_word(files, 0x3333).ok());
        const kit::FoundHistory next = history_of(files);
        EXPECT_EQ(0x3333, next.records.back().changes[0].after);
        EXPECT_EQ(next.length, next.whole_bytes) << "nothing cut short is left in it";
      }
    }
  }
}

TEST(SaveHistory, ARecordCutShortIsReadPastAndTheNextSaveWritesTheHistoryAgainWithoutIt) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 3);
  ASSERT_TRUE(save_word(files, 0x1111).ok());
  ASSERT_TRUE(save_word(files, 0x2222).ok());
  Bytes& bytes = files.files["t.1-history"];
  const size_t whole = bytes.size();
  bytes.resize(whole - 5);  // the last record cut short
  kit::FoundHistory history = history_of(files);
  ASSERT_EQ(1u, history.records.size());
  EXPECT_EQ(0x1111, history.records[0].changes[0].after);
  bytes.resize(whole - 5);
  bytes.insert(bytes.end(), {0x40, 0, 0, 0, 1, 2, 3});  // and something after it
  ASSERT_TRUE(save_word(files, 0x3333).ok());
  history = history_of(files);
  ASSERT_EQ(2u, history.records.size());
  EXPECT_EQ(0x3333, history.records[1].changes[0].after);
  EXPECT_EQ(0x2222, history.records[1].changes[0].before) << "the word as the file held it";
  EXPECT_EQ(history.length, history.whole_bytes);
}

// What stands at the history's place and is not provably the file's own history is left as it
// is; the save goes on, and says it is not recorded.
TEST(SaveHistory, WhatIsNotTheFilesOwnHistoryIsLeftAloneAndTheSaveGoesOnUnrecorded) {
  const Bytes game = test_files::random_bytes(kit::kMinimumGameFileLength, 4);
  kit::Keepers stranger;
  stranger.owner = "uid 1001";
  kit::Keepers open_to_all;
  open_to_all.owner = "me";
  open_to_all.owner_is_user = true;
  open_to_all.others_write = true;
  const struct {
    const char* what;
    void (*plant)(fakes::MemoryFileSystem&, const kit::Keepers&, const kit::Keepers&);
    const char* says;
  } cases[] = {
      {"a link",
       [](fakes::MemoryFileSystem& f, const kit::Keepers&, const kit::Keepers&) {
         f.files["elsewhere"] = {1, 2, 3};
         f.symlinks["t.1-history"] = "elsewhere";
       },
       "t.1-history is not a regular file of its own"},
      {"a folder",
       [](fakes::MemoryFileSystem& f, const kit::Keepers&, const kit::Keepers&) {
         f.folders.insert("t.1-history");
       },
       "t.1-history is not a regular file of its own"},
      {"another user's history",
       [](fakes::MemoryFileSystem& f, const kit::Keepers& other, const kit::Keepers&) {
         f.files["t.1-history"] = history_file(f, {record_at(kNow - 9, 1, 2)});
         f.keepers["t.1-history"] = other;
       },
       "t.1-history is owned by another user (uid 1001)"},
      {"a history others may write",
       [](fakes::MemoryFileSystem& f, const kit::Keepers&, const kit::Keepers& open) {
         f.files["t.1-history"] = history_file(f, {record_at(kNow - 9, 1, 2)});
         f.keepers["t.1-history"] = open;
       },
       "t.1-history may be written by users who may not write the file"},
      {"a file that is no history",
       [](fakes::MemoryFileSystem& f, const kit::Keepers&, const kit::Keepers&) {
         f.files["t.1-history"] = {'n', 'o', 't', 'e', 's'};
       },
       "t.1-history is not a history of paletas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.files["t.1"] = game;
    c.plant(files, stranger, open_to_all);
    const fakes::MemoryFileSystem planted = files;
    const kit::Report report = save_word(files, 0x4444);
    ASSERT_TRUE(report.ok()) << kit::describe(report, true);
    EXPECT_EQ(0u, report.unrecorded.find(c.says)) << report.unrecorded;
    EXPECT_NE(std::string::npos, report.unrecorded.find("this save is not in a history"));
    EXPECT_EQ(planted.files.count("t.1-history") ? planted.files.at("t.1-history") : Bytes(),
              files.files.count("t.1-history") ? files.files.at("t.1-history") : Bytes())
        << "left as it is";
    EXPECT_EQ(planted.symlinks, files.symlinks);
    const kit::FoundHistory history = history_of(files);
    EXPECT_EQ("", history.name);
    EXPECT_EQ("t.1-history", history.left);
  }
}

// The file was replaced by a new one: the history at its name is the old file's. It is kept as
// it is and never read as this file's; this file's history begins beside it under the first free
// name, which the save that begins it says, and every save after adds to it without a word.
TEST(SaveHistory, AnotherFilesHistoryAtItsNameIsKeptAndTheFileBeginsItsOwnBesideIt) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 4);
  const std::string old_file = kit::history_bytes({1, 999}, kNow, {record_at(kNow - 9, 1, 2)});
  files.files["t.1-history"] = Bytes(old_file.begin(), old_file.end());
  files.files["t.1-2-history"] = {'n', 'o', 't', 'e', 's'};
  const fakes::MemoryFileSystem planted = files;
  kit::FoundHistory history = history_of(files);
  EXPECT_EQ("", history.name) << "the old file's history is not this one's";
  EXPECT_EQ("t.1-history", history.left);
  EXPECT_EQ(kit::Distrust::kOtherFile, history.distrust);

  const kit::Report began = save_word(files, 0x4444);
  ASSERT_TRUE(began.ok()) << kit::describe(began, true);
  EXPECT_EQ("", began.unrecorded);
  EXPECT_EQ(
      "t.1-history is the history of another file, which the file replaced; it was left as it "
      "is, and this file's saves are kept from now on in t.1-3-history",
      began.history_began);
  const kit::Report after = save_word(files, 0x5555, "paletas studio", kNow + 1);
  ASSERT_TRUE(after.ok()) << kit::describe(after, true);
  EXPECT_EQ("", after.unrecorded);
  EXPECT_EQ("", after.history_began);

  EXPECT_EQ(planted.files.at("t.1-history"), files.files.at("t.1-history"));
  EXPECT_EQ(planted.files.at("t.1-2-history"), files.files.at("t.1-2-history"));
  history = history_of(files);
  EXPECT_EQ("t.1-3-history", history.name);
  EXPECT_EQ("", history.left) << "what a replaced file leaves is no fault of the history's";
  ASSERT_EQ(2u, history.records.size());
  EXPECT_EQ(0x4444, history.records[0].changes[0].after);
  EXPECT_EQ("paletas studio", history.records[1].program);
}

// A history beside the file under another name of the folder, that records the file (a save
// through a hard link made it), is the file's history too.
TEST(SaveHistory, AHistoryOfTheFileUnderAnotherNameOfItsFolderIsFoundByTheFilesIdentity) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 5);
  files.files["copia.1-history"] = history_file(files, {record_at(kNow - 100, 7, 8)});
  ASSERT_TRUE(save_word(files, 0x5555).ok());
  EXPECT_EQ(0u, files.files.count("t.1-history"));
  const kit::FoundHistory history = history_of(files);
  EXPECT_EQ("copia.1-history", history.name);
  ASSERT_EQ(2u, history.records.size());
  EXPECT_EQ(0x5555, history.records[1].changes[0].after);
}

TEST(SaveHistory, EverySaveOfTheLastSixtyDaysIsKeptAndOlderDaysAreOneRecordEach) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 6);
  // Three saves a day for a hundred days, each of team 5's hair, by two programs; due to be
  // thinned now.
  std::vector<kit::HistoryRecord> records;
  uint16_t word = 100;
  const int64_t start = (kNow / kDay - 100) * kDay;
  for (int day = 0; day < 100; ++day)
    for (int hour : {9, 13, 20}) {
      records.push_back(record_at(start + day * kDay + hour * 3600, word, uint16_t(word + 1),
                                  hour == 13 ? "paletas studio" : "paletas set"));
      ++word;
    }
  files.files["t.1-history"] = history_file(files, records, kNow);
  ASSERT_TRUE(save_word(files, 0x6666).ok());
  const kit::FoundHistory history = history_of(files);
  const int64_t cutoff = kNow - kit::kHistoryFullDays * kDay;
  size_t days = 0, saves = 0;
  for (const kit::HistoryRecord& r : history.records) {
    if (r.day) {
      ++days;
      EXPECT_LT(r.time, cutoff);
      ASSERT_EQ(1u, r.changes.size()) << "the day's three saves of one word, joined";
      EXPECT_EQ(r.changes[0].before + 3, r.changes[0].after) << "the first before, the last after";
      EXPECT_EQ("paletas set, paletas studio", r.program);
      EXPECT_EQ(20 * 3600, r.time % kDay) << "at the day's last save";
    } else {
      ++saves;
      EXPECT_GE(r.time, cutoff);
    }
  }
  std::set<int64_t> before_cutoff;
  for (const kit::HistoryRecord& r : records)
    if (r.time < cutoff) before_cutoff.insert(r.time / kDay);
  const size_t old_days = before_cutoff.size();
  ASSERT_GT(old_days, 30u);
  EXPECT_EQ(old_days, days);
  EXPECT_EQ(3 * (100 - old_days) + 1, saves) << "every save of the last 60 days, and the new one";
  EXPECT_GE(history.thin_at, kNow) << "not due again at once";
  // The words stand after every record as they did: the days joined lose no state a day.
  const kit::TeamTable now = [&] {
    kit::TeamTable t{};
    history_of(files, &t);
    return t;
  }();
  EXPECT_EQ(uint16_t(100 + 3 * old_days),
            kit::slot_word(kit::table_after(history.records, old_days, now), 5, 0));
}

TEST(SaveHistory, AHistoryOverItsMostBytesLosesItsOldestRecords) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 7);
  // Records of every word of a team, a little over the most bytes in all.
  std::vector<kit::HistoryRecord> records;
  size_t bytes = 48;
  for (int i = 0; bytes <= size_t(kit::kHistoryMostBytes); ++i) {
    kit::HistoryRecord r{kNow - 1000 + i / 100, false, "paletas set", {}};
    for (int team = 1; team <= kit::kTeamCount; ++team)
      r.changes.push_back({uint8_t(team), 3, uint16_t(i), uint16_t(i + 1)});
    bytes += 24 + r.program.size() + r.changes.size() * 6;
    records.push_back(r);
  }
  files.files["t.1-history"] = history_file(files, records);
  ASSERT_TRUE(save_word(files, 0x7777).ok());
  const kit::FoundHistory history = history_of(files);
  EXPECT_LE(history.length, kit::kHistoryMostBytes);
  EXPECT_GE(history.length, kit::kHistoryMostBytes / 2);
  EXPECT_EQ(0x7777, history.records.back().changes[0].after) << "the newest kept";
  const uint16_t first_kept = history.records.front().changes[0].before;
  EXPECT_GT(first_kept, 0u) << "the oldest gone";
  EXPECT_EQ(records.size() + 1 - first_kept, history.records.size()) << "only the oldest gone";
}

TEST(SaveHistory, TheTableAfterASaveTakesEachWordsLastChangeUpToItOrItsFirstAfterItUndone) {
  kit::TeamTable now{};
  kit::set_slot_word(now, 5, 0, 30);
  kit::set_slot_word(now, 5, 1, 77);
  const std::vector<kit::HistoryRecord> records = {
      {100, false, "a", {{5, 0, 10, 20}}},
      {200, false, "b", {{5, 0, 20, 30}, {5, 1, 50, 77}}},
  };
  const struct {
    size_t after;
    uint16_t slot0, slot1;
  } cases[] = {{0, 10, 50}, {1, 20, 50}, {2, 30, 77}};
  for (const auto& c : cases) {
    const kit::TeamTable then = kit::table_after(records, c.after, now);
    EXPECT_EQ(c.slot0, kit::slot_word(then, 5, 0)) << c.after;
    EXPECT_EQ(c.slot1, kit::slot_word(then, 5, 1)) << c.after;
    EXPECT_EQ(kit::slot_word(now, 6, 0), kit::slot_word(then, 6, 0)) << "no record speaks of it";
  }
}

}  // namespace
