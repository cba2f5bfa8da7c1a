// The save discipline every program shares: the merge at the colour word, the locks, and the
// journal that makes a kill at any step leave the file old or new.
#include "kit/game_save.h"

#include <gtest/gtest.h>
#include <time.h>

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

// A random game file of `seed` and a save of 0x7777 into every colour word of it, run whole on a
// file system of its own: the tables before and after it, and how many steps it takes.
struct WholeSave {
  Bytes original;
  kit::TeamTable before, after;
  int steps = 0;
};
WholeSave whole_save(unsigned seed) {
  WholeSave save;
  save.original = test_files::random_bytes(kit::kMinimumGameFileLength, seed);
  fakes::MemoryFileSystem clean;
  clean.files["t.1"] = save.original;
  save.before = table_of(clean);
  EXPECT_TRUE(save_words(clean, 0x7777).ok());
  save.after = table_of(clean);
  save.steps = clean.steps;
  return save;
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
  EXPECT_EQ(faults::Code::kLocked, read.code());
  EXPECT_EQ("is held by another program; waited 5 seconds; nothing read",
            kit::describe(read, false));
}

// The lock is a lock file beside the file that only those who may write the file may open: one
// that is not (another user's under its name, or one others may open) is passed over and the first
// free name made; every one of the writers' is taken, in the order of their names. A reader who
// may not write the file, or may not open the writers' lock, reads without one and makes none; a
// save that may not open it says so.
TEST(GameSave, TheLockIsALockFileThatOnlyThoseWhoMayWriteTheFileMayOpen) {
  const std::string first = ".paletas-0000000000000001.lock";
  const std::string second = ".paletas-0000000000000001-2.lock";
  const std::string third = ".paletas-0000000000000001-3.lock";
  kit::Keepers stranger;  // may not write t.1, which is the user's alone
  stranger.owner = "uid 1001";
  kit::Keepers open_to_all;  // the user's, but others may open it
  open_to_all.owner = "me";
  open_to_all.owner_is_user = true;
  open_to_all.others_open = true;
  const struct {
    const char* what;
    std::vector<std::pair<std::string, kit::Keepers>> standing;  // lock files there before
    bool read_only;                                              // the user may only read t.1
    bool unopenable;                                             // the first may not be opened
    std::vector<std::string> saved_under;  // the lock files a save takes, in order
    std::vector<std::string> read_under;   // and a read
    bool save_refused;
  } cases[] = {
      {"none yet", {}, false, false, {first}, {first}, false},
      {"another user's under its name",
       {{first, stranger}},
       false,
       false,
       {second},
       {second},
       false},
      {"one that others may open", {{first, open_to_all}}, false, false, {second}, {second}, false},
      {"two of the writers', a stranger's between them",
       {{first, kit::Keepers()}, {second, stranger}, {third, kit::Keepers()}},
       false,
       false,
       {first, third},
       {first, third},
       false},
      {"none, and the user may only read the file", {}, true, false, {}, {}, false},
      {"the writers', that the user may not open",
       {{first, kit::Keepers()}},
       false,
       true,
       {},
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.lock_files = true;
    files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 4);
    for (const auto& [name, keepers] : c.standing) {
      files.files[name] = {};
      if (!keepers.owner.empty()) files.keepers[name] = keepers;
    }
    if (c.unopenable) files.unreadable.insert(first);
    if (c.read_only) files.read_only.insert("t.1");
    const auto taken = [&](kit::LockKind kind) {
      std::vector<std::string> names;
      for (const auto& [name, how] : files.locks)
        if (how == kind) names.push_back(name);
      return names;
    };
    kit::TeamTable table{};
    ASSERT_TRUE(kit::read_game_file(files, "t.1", table).ok());
    if (c.read_only || c.unopenable) {
      EXPECT_EQ(std::vector<std::string>{}, taken(kit::LockKind::kShared));
    }
    const kit::Report saved = save_words(files, 0x1111);
    if (c.save_refused) {
      EXPECT_EQ(faults::Code::kLockNotOpened, saved.code());
      EXPECT_EQ(first +
                    ", the lock of those who may write it, cannot be opened (Permission "
                    "denied): ask its owner to let its writers open it; nothing written",
                kit::describe(saved, true));
      continue;
    }
    if (c.read_only) {
      EXPECT_FALSE(saved.ok());
      EXPECT_EQ(std::vector<std::string>{"t.1"}, [&] {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : files.files) names.push_back(name);
        return names;
      }()) << "a reader who may not write the file makes no lock file";
      continue;
    }
    ASSERT_TRUE(saved.written) << kit::describe(saved, true);
    EXPECT_EQ(c.saved_under, taken(kit::LockKind::kExclusive));
    files.locks.clear();
    ASSERT_TRUE(kit::read_game_file(files, "t.1", table).ok());
    EXPECT_EQ(c.read_under, taken(kit::LockKind::kShared));
    // Another program holding the writers' lock holds a save off.
    files.lock_held.insert(c.saved_under.back());
    EXPECT_EQ(faults::Code::kLocked, save_words(files, 0x2222).code());
  }
}

// A lock file removed by another program after this one opened it and before it had its lock (a
// stale one's removal, kit/lock.cc) locks nobody out any more: the lock is let go of and taken
// again of the lock file that stands then, made anew.
TEST(GameSave, ALockFileRemovedBeforeItsLockIsHadIsLetGoAndTheLockTakenAgain) {
  const std::string lock = ".paletas-0000000000000001.lock";
  fakes::MemoryFileSystem files;
  files.lock_files = true;
  files.files["t.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 4);
  files.files[lock] = {};
  bool removed = false;
  files.on_lock = [&](const std::string& name) {
    if (name == lock && !removed) removed = files.remove(lock.c_str());
  };
  const kit::Report saved = save_words(files, 0x1111);
  ASSERT_TRUE(saved.written) << kit::describe(saved, true);
  EXPECT_TRUE(removed);
  EXPECT_EQ(1u, files.files.count(lock)) << "made again";
  std::vector<std::string> taken;
  for (const auto& [name, how] : files.locks) taken.push_back(name);
  EXPECT_EQ(std::vector<std::string>({lock, lock}), taken);
}

// The heart of it: the program is killed at each step of a save in turn (and, for writes, also
// half-way through one); whatever program opens the file next finds it wholly old or wholly new.
TEST(GameSave, AKillAtAnyStepLeavesTheFileOldOrNewForTheNextProgram) {
  const WholeSave save = whole_save(2);
  const Bytes& original = save.original;
  const kit::TeamTable &old_table = save.before, &new_table = save.after;
  const int steps = save.steps;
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
  donor.kill_at = 2;  // the journal is in, no record and no block yet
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
  EXPECT_EQ(faults::Code::kJournalNeedsWrite, refused.code());
  EXPECT_NE(std::string::npos, kit::describe(refused, false).find("t.1-journal"))
      << kit::describe(refused, false);
  EXPECT_EQ(half, files.files["t.1"]);
  EXPECT_EQ(journal, files.files["t.1-journal"]);
}

// A save killed after its first block (cut short) or after its last (finished), and then the
// game's own bytes of records in both blocks changed: the colour words alone decide, are put back
// where they were cut short, and those bytes keep what was written since.
TEST(GameSave, RecoveryGoesByTheColourWordsAndLeavesTheGamesBytesAsTheyStand) {
  const WholeSave save = whole_save(9);
  const Bytes& original = save.original;
  const kit::TeamTable &old_table = save.before, &new_table = save.after;
  const struct {
    const char* what;
    int kill_at;  // the journal is step 1, the history's record 2, the blocks 3 to 5
    kit::Recovery recovery;
    const kit::TeamTable& colours;
  } cases[] = {
      {"cut short after the first block", 4, kit::Recovery::kPutBack, old_table},
      {"finished, killed before the journal went", save.steps, kit::Recovery::kCleared, new_table},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.files["t.1"] = original;
    files.kill_at = c.kill_at;
    EXPECT_THROW(save_words(files, 0x7777), fakes::Killed);
    files.kill_at = 0;
    ASSERT_EQ(1u, files.files.count("t.1-journal"));
    // The game's bytes of team 1 (block 1) and team 80 (block 2), changed since.
    kit::TeamTable game_bytes = old_table;
    for (int team : {1, 80})
      for (int at = 30; at < 34; ++at) game_bytes[kit::record_offset(team) + at] ^= 0xA5;
    for (int team : {1, 80})
      for (int at = 30; at < 34; ++at) {
        const size_t place = test_files::file_offset(kit::record_offset(team) + at);
        files.files["t.1"][place] = game_bytes[kit::record_offset(team) + at];
      }
    kit::TeamTable after{};
    const kit::Report report = kit::read_game_file(files, "t.1", after);
    ASSERT_TRUE(report.ok()) << kit::describe(report, false);
    EXPECT_EQ(c.recovery, report.recovery);
    kit::TeamTable want = c.colours;
    kit::keep_game_bytes(game_bytes, want);
    EXPECT_EQ(want, after);
    EXPECT_EQ(0u, files.files.count("t.1-journal"));
  }
}

// Who may have written a journal, against who may write the file: a journal is believed only when
// it is owned by the file's owner or the user running and no one else could have written it who
// could not write the file itself. One that is not believed is left as it is, the file is not
// touched, a reader reads with a warning and a writer refuses, both naming the journal.
TEST(GameSave, AJournalIsBelievedOnlyWhenNoOneCouldHaveWrittenItWhoCannotWriteTheFile) {
  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 10);
  fakes::MemoryFileSystem donor;
  donor.files["t.1"] = original;
  donor.kill_at = 4;  // the journal, the history's record and the first block are in
  EXPECT_THROW(save_words(donor, 0x7777), fakes::Killed);
  const Bytes torn = donor.files.at("t.1");
  const Bytes journal = donor.files.at("t.1-journal");

  kit::Keepers file_keepers;  // the file's, unless a case says otherwise
  file_keepers.owner = "owner";
  file_keepers.owner_is_user = false;
  file_keepers.group = "staff";
  const auto keepers = [](const char* owner, bool is_user, const char* group, bool group_writes,
                          bool others_write) {
    kit::Keepers k;
    k.owner = owner;
    k.owner_is_user = is_user;
    k.group = group;
    k.group_writes = group_writes;
    k.others_write = others_write;
    return k;
  };
  // As Windows keeps them: an owner's SID and the SIDs its access control list lets write.
  const auto windows = [](const char* owner, bool is_user, bool is_account,
                          std::vector<std::string> writers) {
    kit::Keepers k;
    k.owner = owner;
    k.owner_is_user = is_user;
    k.owner_is_account = is_account;
    k.writers = std::move(writers);
    return k;
  };
  const auto in_groups = [](kit::Keepers k, std::vector<std::string> groups) {
    k.owner_groups = std::move(groups);
    return k;
  };
  const struct {
    const char* what;
    kit::Keepers journal;
    bool file_group_writes, file_others_write;
    std::vector<std::string> file_writers;  // Windows
    const char* distrust;                   // "" when believed
    bool blocks_a_save;  // of one who may write the file: perhaps its own, all the same
  } cases[] = {
      {"the file's owner's",
       keepers("owner", false, "staff", false, false),
       false,
       false,
       {},
       "",
       false},
      {"the user's own", keepers("me", true, "me", false, false), false, false, {}, "", false},
      {"another user's, who may not write the file",
       keepers("them", false, "them", false, false),
       false,
       false,
       {},
       "t.1-journal is owned by another user (them), not by the owner of t.1 or by you",
       false},
      {"another user's, in the group that may write the file",
       in_groups(keepers("them", false, "them", false, false), {"them", "staff"}),
       true,
       false,
       {},
       "t.1-journal is owned by another user (them), not by the owner of t.1 or by you",
       true},
      {"another user's, in a group that may not write the file",
       in_groups(keepers("them", false, "them", false, false), {"them", "staff"}),
       false,
       false,
       {},
       "t.1-journal is owned by another user (them), not by the owner of t.1 or by you",
       false},
      {"another user's, when every user may write the file",
       keepers("them", false, "them", false, false),
       false,
       true,
       {},
       "t.1-journal is owned by another user (them), not by the owner of t.1 or by you",
       true},
      {"writable by the file's own group",
       keepers("owner", false, "staff", true, false),
       true,
       false,
       {},
       "",
       false},
      {"writable by another group",
       keepers("owner", false, "games", true, false),
       true,
       false,
       {},
       "t.1-journal may be written by users who may not write t.1",
       true},
      {"writable by a group, the file by none",
       keepers("owner", false, "staff", true, false),
       false,
       false,
       {},
       "t.1-journal may be written by users who may not write t.1",
       true},
      {"writable by all, as the file is",
       keepers("owner", false, "x", true, true),
       false,
       true,
       {},
       "",
       false},
      {"writable by all, the file by its group",
       keepers("owner", false, "staff", true, true),
       true,
       false,
       {},
       "t.1-journal may be written by users who may not write t.1",
       true},
      // Wine names every other Unix user's file with one SID, anonymous: the file's owner's too
      // when the file is another user's, so that owning it proves nothing.
      {"of Wine's anonymous owner, as the file is",
       windows("owner", false, false, {}),
       false,
       false,
       {},
       "t.1-journal has an owner that the system does not tell",
       true},
      {"of Wine's anonymous owner, the file the user's",
       windows("S-1-5-7", false, false, {"S-1-5-7"}),
       false,
       false,
       {},
       "t.1-journal has an owner that the system does not tell",
       false},
      {"let written by everyone, the file by its owner alone",
       windows("owner", false, true, {"owner", "S-1-1-0"}),
       false,
       false,
       {"owner"},
       "t.1-journal may be written by users who may not write t.1",
       true},
      {"let written by those who may write the file",
       windows("owner", false, true, {"owner", "S-1-5-32-545"}),
       false,
       false,
       {"owner", "S-1-5-32-545"},
       "",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.files["t.1"] = torn;
    files.files["t.1-journal"] = journal;
    files.keepers["t.1"] = file_keepers;
    files.keepers["t.1"].group_writes = c.file_group_writes;
    files.keepers["t.1"].others_write = c.file_others_write;
    files.keepers["t.1"].writers = c.file_writers;
    files.keepers["t.1-journal"] = c.journal;
    kit::TeamTable table{};
    const kit::Report read = kit::read_game_file(files, "t.1", table);
    ASSERT_TRUE(read.ok()) << kit::describe(read, false);
    if (*c.distrust == '\0') {
      EXPECT_EQ(kit::Recovery::kPutBack, read.recovery);
      EXPECT_EQ("", read.warning);
      EXPECT_EQ(original, files.files["t.1"]);
      continue;
    }
    const std::string words = std::string(c.distrust) +
                              "; it was left as it is: see what it is, then move it away or "
                              "remove it";
    EXPECT_EQ(words + "; t.1 was read as it stands", read.warning);
    EXPECT_EQ(kit::Recovery::kNone, read.recovery);
    const kit::Report saved = save_words(files, 0x0101);
    EXPECT_EQ(journal, files.files["t.1-journal"]);
    if (c.blocks_a_save) {
      EXPECT_EQ(faults::Code::kJournalUntrusted, saved.code());
      EXPECT_EQ(words + "; nothing written", kit::describe(saved, true));
      EXPECT_EQ(torn, files.files["t.1"]);
      continue;
    }
    // No obstacle: the save goes on with a journal of a name of its own, and says what it passed.
    EXPECT_TRUE(saved.written) << kit::describe(saved, true);
    EXPECT_EQ("t.1-2-journal", saved.journal_written);
    EXPECT_FALSE(files.files.count("t.1-2-journal"));
    EXPECT_EQ(words + "; t.1 was saved beside it, with a journal of its own", saved.warning);
  }
}

// A journal as an earlier version wrote it: "paletas-journal1", the block layout, the blocks as
// they were and were to be, and a CRC-32; no identity of the file.
Bytes earlier_journal(const kit::TeamTable& old_blocks, const kit::TeamTable& new_blocks) {
  Bytes bytes(std::begin("paletas-journal1"), std::end("paletas-journal1") - 1);
  const auto put32 = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
  };
  put32(3);
  for (const kit::Block& block : kit::kBlocks) {
    put32(block.file_offset);
    put32(block.length);
  }
  bytes.insert(bytes.end(), old_blocks.begin(), old_blocks.end());
  bytes.insert(bytes.end(), new_blocks.begin(), new_blocks.end());
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  put32(~crc);
  return bytes;
}

// An earlier version's journal records no file. At the journal's own place, and fitting the file
// (every colour word its old or its new), it is what it was: acted on. Not fitting, it may be
// another file's, left where a link was followed: it is left alone and said, never thrown away,
// and a save goes on beside it. At any other name it speaks for no file.
TEST(GameSave, AnEarlierVersionsJournalIsActedOnWhereItFitsAndLeftAloneWhereItDoesNot) {
  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 11);
  fakes::MemoryFileSystem donor;
  donor.files["t.1"] = original;
  const kit::TeamTable old_table = table_of(donor);
  donor.kill_at = 4;  // the journal, the history's record and the first block are in
  EXPECT_THROW(save_words(donor, 0x7777), fakes::Killed);
  const Bytes half = donor.files.at("t.1");
  donor.kill_at = 0;
  donor.files.erase("t.1-journal");
  ASSERT_TRUE(save_words(donor, 0x7777).ok());
  const Bytes journal = earlier_journal(old_table, table_of(donor));
  const Bytes foreign = test_files::random_bytes(kit::kMinimumGameFileLength, 12);
  const struct {
    const char* what;
    const char* name;
    Bytes file;
    kit::Recovery recovery;
    Bytes after;
    bool left;  // left alone, and said
  } cases[] = {
      {"at its place, cut short", "t.1-journal", half, kit::Recovery::kPutBack, original, false},
      {"at its place, another file's", "t.1-journal", foreign, kit::Recovery::kNone, foreign, true},
      {"at another name", "copia.1-journal", half, kit::Recovery::kNone, half, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    files.files["t.1"] = c.file;
    files.files[c.name] = journal;
    kit::TeamTable table{};
    const kit::Report read = kit::read_game_file(files, "t.1", table);
    ASSERT_TRUE(read.ok()) << kit::describe(read, false);
    EXPECT_EQ(c.recovery, read.recovery);
    EXPECT_EQ(c.after, files.files["t.1"]);
    const bool kept = files.files.count(c.name) == 1;
    EXPECT_EQ(c.recovery == kit::Recovery::kNone, kept);
    if (!c.left) {
      EXPECT_EQ("", read.warning);
      continue;
    }
    EXPECT_EQ(
        "t.1-journal is the journal of an earlier version, which does not fit t.1 as it stands; "
        "it was left as it is: see what it is, then move it away or remove it; t.1 was read as "
        "it stands",
        read.warning);
    // Not the file's own, so no obstacle: a save goes on under a journal name of its own.
    const kit::Report saved = save_words(files, 0x0101);
    EXPECT_TRUE(saved.written) << kit::describe(saved, true);
    EXPECT_EQ(
        "t.1-journal is the journal of an earlier version, which does not fit t.1 as it stands; "
        "it was left as it is: see what it is, then move it away or remove it; t.1 was saved "
        "beside it, with a journal of its own",
        saved.warning);
    EXPECT_EQ(journal, files.files[c.name]);
  }
}

// The processor time this thread spends on `run`, the least of three tries: what other programs
// of the machine do meanwhile comes into it as little as it can.
template <typename Run>
double cpu_seconds(Run run) {
  double least = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    timespec start{}, end{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    run();
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    const double spent =
        double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec);
    if (attempt == 0 || spent < least) least = spent;
  }
  return least;
}

// A user who may write into the game's folder may fill it with names that end in "-journal":
// files that are no journal, or journals of the file that begin as a real one does, cut short
// (no checksum to work out) and owned by that user. Every program opening the file looks at each
// name once, and at a stranger's file no more once one is said: 32 times as many names cost
// about 32 times as much, never each one again for every other (a thousand times, and 200,000
// names a minute's wait behind every save). Compared with itself, so that the machine's speed
// does not come into it.
TEST(GameSave, EachNameOfACrowdedFolderIsLookedAtOnceAndNotAgainstEveryOther) {
  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 13);
  fakes::MemoryFileSystem donor;
  donor.files["t.1"] = original;
  donor.kill_at = 2;  // the journal is in, no record and no block yet
  EXPECT_THROW(save_words(donor, 0x7777), fakes::Killed);
  // Its magic and the file's identity, and no more.
  const Bytes cut(donor.files.at("t.1-journal").begin(),
                  donor.files.at("t.1-journal").begin() + 36);
  kit::Keepers stranger;
  stranger.owner = "them";
  const struct {
    const char* what;
    Bytes bytes;
    bool strangers;
    const char* warning;
  } cases[] = {
      {"files that are no journal", {}, false, ""},
      {"another user's journals of the file, cut short", cut, true,
       "n0-journal is owned by another user (them), not by the owner of t.1 or by you; it was "
       "left as it is: see what it is, then move it away or remove it; t.1 was read as it "
       "stands"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read_among = [&](int names) {
      fakes::MemoryFileSystem files;
      files.files["t.1"] = original;
      for (int n = 0; n < names; ++n) {
        const std::string name = "n" + std::to_string(n) + "-journal";
        files.files[name] = c.bytes;
        if (c.strangers) files.keepers[name] = stranger;
      }
      return cpu_seconds([&] {
        kit::TeamTable table{};
        const kit::Report read = kit::read_game_file(files, "t.1", table);
        ASSERT_TRUE(read.ok()) << kit::describe(read, false);
        EXPECT_EQ(c.warning, read.warning);
        EXPECT_EQ(original, files.files["t.1"]);
      });
    };
    const double few = read_among(2000);
    const double many = read_among(64000);
    EXPECT_LT(many, 200 * few) << few << " s for 2,000 names, " << many << " s for 64,000";
  }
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
  EXPECT_EQ(faults::Code::kFileReplaced, report.code());
  EXPECT_FALSE(decided);
  EXPECT_EQ(other, files.files["t.1"]);
}

TEST(GameSave, AFailedWriteIsPutBackSoThatNothingChanges) {
  fakes::MemoryFileSystem files;
  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 8);
  files.files["t.1"] = original;
  files.writes_left = 3;  // the journal, the history's record and block 1; block 2 fails half-way
  const kit::Report failed = save_words(files, 0x0F0F);
  EXPECT_EQ(faults::Code::kWriteFailed, failed.code());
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
  once.fail_at = 4;  // the journal, the history's record, block 1, then block 2
  const kit::Report put_back = save_words(once, 0x0F0F);
  EXPECT_EQ(faults::Code::kNotWritten, put_back.code());
  EXPECT_EQ(
      "a write failed (No space left on device) and the blocks were put back as they were; "
      "nothing written",
      kit::describe(put_back, true));
  EXPECT_EQ(original, once.files["t.1"]);
  EXPECT_EQ(0u, once.files.count("t.1-journal"));
}

}  // namespace
