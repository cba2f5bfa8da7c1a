// The save discipline every program shares: the merge at the colour word, the locks, and the
// journal that makes a kill at any step leave the file old or new.
#include "kit/game_save.h"

#include <gtest/gtest.h>

#include "kit/game_file.h"
#include "memory_files.h"
#include "test_files.h"

namespace {

using fakes::Bytes;

kit::TeamTable table_of(fakes::MemoryFileSystem& files) {
  kit::TeamTable table{};
  EXPECT_TRUE(kit::read_game_file(files, "t.1", table).ok());
  return table;
}

// A save of `changed` words over what is on disk, as the tool makes one.
kit::Report save_words(fakes::MemoryFileSystem& files, uint16_t word) {
  return kit::save_game_file(files, "t.1",
                             [&](kit::File&, int64_t, const kit::TeamTable&, kit::TeamTable& out) {
                               // A word in each block, so that a save cut short between blocks
                               // shows.
                               for (int team : {1, 72, 73, 86, 87, 89})
                                 kit::set_slot_word(out, team, 3, word);
                               return true;
                             });
}

TEST(GameSave, AMergeTakesTheWritersWordsAndKeepsEveryOtherWordAndTheGamesBytesFromDisk) {
  kit::TeamTable base{}, mine{}, disk{};
  for (int i = 0; i < kit::kTableSize; ++i) base[i] = disk[i] = uint8_t(i * 7);
  mine = base;
  const struct {
    int team, slot;
    int mine, disk;  // -1: as in the base
    uint16_t merged;
  } cases[] = {
      {1, 0, 0x1111, -1, 0x1111},       // only the writer changed it
      {2, 5, -1, 0x2222, 0x2222},       // only the file changed it
      {3, 14, 0x3333, 0x4444, 0x3333},  // both: the writer's (the later save wins)
      {89, 7, 0x5555, 0x5555, 0x5555},  // both, alike
  };
  for (const auto& c : cases) {
    if (c.mine >= 0) kit::set_slot_word(mine, c.team, c.slot, uint16_t(c.mine));
    if (c.disk >= 0) kit::set_slot_word(disk, c.team, c.slot, uint16_t(c.disk));
  }
  // The game's bytes: the writer's table may hold anything there, the disk's stand.
  mine[kit::record_offset(4) + 31] ^= 0xFF;
  disk[kit::record_offset(5) + 33] ^= 0xFF;
  const kit::TeamTable merged = kit::merge_words(base, mine, disk);
  for (const auto& c : cases) EXPECT_EQ(c.merged, kit::slot_word(merged, c.team, c.slot));
  kit::TeamTable expected = disk;
  for (const auto& c : cases) kit::set_slot_word(expected, c.team, c.slot, c.merged);
  EXPECT_EQ(expected, merged);
}

TEST(GameSave, ReadersShareTheLockAndWritersHaveItAlone) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 1);
  table_of(files);
  ASSERT_TRUE(save_words(files, 1).ok());
  ASSERT_EQ(2u, files.locks.size());
  EXPECT_EQ(kit::LockKind::kShared, files.locks[0].second);
  EXPECT_EQ(kit::LockKind::kExclusive, files.locks[1].second);

  files.lock_held.insert("t.1");
  kit::TeamTable table{};
  const kit::Report read = kit::read_game_file(files, "t.1", table);
  EXPECT_EQ(kit::Fault::kLocked, read.fault);
  EXPECT_EQ("is being saved by another program; waited 5 seconds; nothing read",
            kit::describe(read, false));
}

// The heart of it: the program is killed at each step of a save in turn (and, for writes, also
// half-way through one); whatever program opens the file next finds it wholly old or wholly new.
TEST(GameSave, AKillAtAnyStepLeavesTheFileOldOrNewForTheNextProgram) {
  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 2);
  fakes::MemoryFileSystem clean;
  clean.files["t.1"] = original;
  const kit::TeamTable old_table = table_of(clean);
  ASSERT_TRUE(save_words(clean, 0x7777).ok());
  const kit::TeamTable new_table = table_of(clean);
  const int steps = clean.steps;
  ASSERT_GE(steps, 5);  // the journal, three blocks, a push to the disk, its removal
  for (bool torn : {false, true}) {
    for (int kill_at = 1; kill_at <= steps; ++kill_at) {
      SCOPED_TRACE(std::string(torn ? "torn " : "") + "kill at step " + std::to_string(kill_at));
      fakes::MemoryFileSystem files;
      files.files["t.1"] = original;
      files.kill_at = kill_at;
      files.torn_kill = torn;
      EXPECT_THROW(save_words(files, 0x7777), fakes::Killed);
      files.kill_at = 0;
      kit::TeamTable after{};
      const kit::Report next = kit::read_game_file(files, "t.1", after);
      ASSERT_TRUE(next.ok()) << kit::describe(next, false);
      EXPECT_TRUE(after == old_table || after == new_table);
      EXPECT_EQ(0u, files.files.count("t.1-journal"));
      // Nothing outside the blocks moved.
      for (size_t i = 0; i < original.size(); ++i) {
        if (!test_files::inside_blocks(i)) {
          ASSERT_EQ(original[i], files.files["t.1"][i]) << i;
        }
      }
      // And the next save goes through whole.
      ASSERT_TRUE(save_words(files, 0x7777).ok());
      EXPECT_EQ(new_table, table_of(files));
    }
  }
}

TEST(GameSave, WhatAJournalSaysIsDoneByTheNextProgramToOpenTheFile) {
  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 3);
  // A journal of a save of 0x7777, left by a program killed right after it was written.
  fakes::MemoryFileSystem donor;
  donor.files["t.1"] = original;
  donor.kill_at = 2;  // the journal is in, no block yet
  EXPECT_THROW(save_words(donor, 0x7777), fakes::Killed);
  const Bytes journal = donor.files.at("t.1-journal");
  fakes::MemoryFileSystem done;
  done.files["t.1"] = original;
  ASSERT_TRUE(save_words(done, 0x7777).ok());
  const Bytes saved = done.files["t.1"];
  Bytes half = original;  // block 1 new, blocks 2 and 3 old
  const kit::Block& first = kit::kBlocks[0];
  std::copy(saved.begin() + first.file_offset, saved.begin() + first.file_offset + first.length,
            half.begin() + first.file_offset);
  Bytes foreign = test_files::random_bytes(kit::kMinimumGameFileLength, 4);
  Bytes torn = journal;
  torn.resize(torn.size() / 2);
  Bytes flipped = journal;
  flipped[100] ^= 1;

  const struct {
    const char* what;
    Bytes file, journal;
    kit::Recovery recovery;
    Bytes after;
  } cases[] = {
      {"cut short between blocks", half, journal, kit::Recovery::kPutBack, original},
      {"finished, journal left", saved, journal, kit::Recovery::kCleared, saved},
      {"not begun", original, journal, kit::Recovery::kCleared, original},
      {"a torn journal", half, torn, kit::Recovery::kTorn, half},
      {"a journal whose checksum fails", half, flipped, kit::Recovery::kTorn, half},
      {"another file under the name", foreign, journal, kit::Recovery::kForeign, foreign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.files["t.1"] = c.file;
    files.files["t.1-journal"] = c.journal;
    kit::TeamTable table{};
    const kit::Report report = kit::read_game_file(files, "t.1", table);
    ASSERT_TRUE(report.ok()) << kit::describe(report, false);
    EXPECT_EQ(c.recovery, report.recovery);
    EXPECT_EQ(c.after, files.files["t.1"]);
    EXPECT_EQ(0u, files.files.count("t.1-journal"));
  }

  // A reader that may not write the file cannot put the blocks back: it says so and reads
  // nothing; the journal waits for a program that may.
  fakes::MemoryFileSystem files;
  files.files["t.1"] = half;
  files.files["t.1-journal"] = journal;
  files.read_only.insert("t.1");
  kit::TeamTable table{};
  const kit::Report refused = kit::read_game_file(files, "t.1", table);
  EXPECT_EQ(kit::Fault::kJournal, refused.fault);
  EXPECT_NE(std::string::npos, kit::describe(refused, false).find("t.1-journal")) << refused.reason;
  EXPECT_EQ(half, files.files["t.1"]);
  EXPECT_EQ(journal, files.files["t.1-journal"]);
}

TEST(GameSave, WithoutAJournalASaveGoesOnAndSaysWhy) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 5);
  files.read_only_folder = true;
  const kit::Report report = save_words(files, 0x0102);
  ASSERT_TRUE(report.ok());
  EXPECT_TRUE(report.written);
  EXPECT_EQ("t.1-journal cannot be written: Permission denied", report.unguarded);
  EXPECT_EQ(0x0102, kit::slot_word(table_of(files), 73, 3));
}

TEST(GameSave, ASaveThatExpectsOneFileNeverWritesAnother) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 6);
  kit::TeamTable table{};
  const kit::FileId loaded = kit::read_game_file(files, "t.1", table).id;
  const Bytes other = test_files::random_bytes(kit::kMinimumGameFileLength, 7);
  files.swap_in("t.1", other);
  kit::SaveOptions options;
  options.expected = &loaded;
  bool decided = false;
  const kit::Report report = kit::save_game_file(
      files, "t.1",
      [&](kit::File&, int64_t, const kit::TeamTable&, kit::TeamTable&) { return decided = true; },
      options);
  EXPECT_EQ(kit::Fault::kReplaced, report.fault);
  EXPECT_FALSE(decided);
  EXPECT_EQ(other, files.files["t.1"]);
}

TEST(GameSave, AFailedWriteIsPutBackSoThatNothingChanges) {
  fakes::MemoryFileSystem files;
  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 8);
  files.files["t.1"] = original;
  files.writes_left = 2;  // the journal and block 1; block 2 fails half-way
  const kit::Report failed = save_words(files, 0x0F0F);
  EXPECT_EQ(kit::Fault::kWriteFailed, failed.fault);
  // The disk has room again: the next program puts the old blocks back before anything else.
  files.writes_left = -1;
  kit::TeamTable table{};
  const kit::Report next = kit::read_game_file(files, "t.1", table);
  EXPECT_EQ(kit::Recovery::kPutBack, next.recovery);
  EXPECT_EQ(original, files.files["t.1"]);

  // A write that fails once (the second block's), while the old blocks can still be put back:
  // nothing changes, at once.
  fakes::MemoryFileSystem once;
  once.files["t.1"] = original;
  once.fail_at = 3;  // the journal, block 1, then block 2
  const kit::Report put_back = save_words(once, 0x0F0F);
  EXPECT_EQ(kit::Fault::kNotWritten, put_back.fault);
  EXPECT_EQ(
      "a write failed (No space left on device) and the blocks were put back as they were; "
      "nothing written",
      kit::describe(put_back, true));
  EXPECT_EQ(original, once.files["t.1"]);
  EXPECT_EQ(0u, once.files.count("t.1-journal"));
}

}  // namespace
