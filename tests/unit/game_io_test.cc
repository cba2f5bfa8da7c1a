/*
 * Checks the tool's way to a game file: table::update_game runs a caller's change on the table,
 * writes it under an exclusive lock and returns the changed words and the backup's name, while a
 * fault comes out as a table::Failure. The tests run on an in-memory file system whose switches
 * hold files locked, fill the disk, garble writes or kill a save at a chosen step. Both the text
 * of a failure and its code with values are checked. These switches stay set until they are reset,
 * so tests with several cases start each one on a new file system.
 */
#include "table/game_io.h"

#include <gtest/gtest.h>

#include "fault_codes.h"
#include "kit/game_file.h"
#include "memory_files.h"
#include "table/failure.h"
#include "table/files.h"
#include "test_files.h"

namespace {

using fakes::Bytes;

// A change that makes a backup first; with `dry_run`, one that only reports.
table::UpdateOptions with_backup(bool dry_run = false) {
  table::UpdateOptions options;
  options.dry_run = dry_run;
  options.backup = true;
  return options;
}

class GameIo : public testing::Test {
 protected:
  // The body runs after both members are built, so `original` is ready although it is declared
  // further down.
  GameIo() { files.files["t.1"] = original; }

  // Sets team 1's hair to `word`; the failure's text, or "" when it went through.
  std::string set_hair(uint16_t word, table::UpdateOptions options = {}) {
    // Turning the failure into text lets a test compare success and fault in one expression; an
    // exception of another type still escapes and fails the test.
    try {
      table::update_game(
          files, "t.1", [&](kit::TeamTable& t) { kit::set_slot_word(t, 1, 0, word); }, options);
      return "";
    } catch (const table::Failure& failure) {
      return failure.what();
    }
  }

  uint16_t hair() const {
    const Bytes& file = files.files.at("t.1");
    // Words lie low byte first: the bytes 34 12 at the start of block 1, which is team 1's slot 0,
    // read as 0x1234.
    return uint16_t(file[kit::kBlocks[0].file_offset] | file[kit::kBlocks[0].file_offset + 1] << 8);
  }

  const Bytes original = test_files::random_bytes(kit::kMinimumGameFileLength, 7);
  fakes::MemoryFileSystem files;
};

TEST_F(GameIo, AChangeIsWrittenUnderTheLockAndReportedWordByWord) {
  // Team 89 and slot 14 are the last of each, so this word is the last colour word of the table.
  const table::Update update = table::update_game(
      files, "t.1", [](kit::TeamTable& t) { kit::set_slot_word(t, 89, 14, 0x8001); }, {});
  ASSERT_EQ(1u, update.changes.size());
  EXPECT_EQ(89, update.changes[0].team);
  EXPECT_EQ(14, update.changes[0].slot);
  EXPECT_EQ(0x8001, update.changes[0].after);
  // Nobody holds the lock in this test, so the figure is the wait the lock was asked to allow, not
  // time that went by.
  EXPECT_NEAR(table::kLockSeconds, files.lock_waited, 0.1);
  EXPECT_EQ(kit::LockKind::kExclusive, files.locks.back().second);
  EXPECT_EQ("", update.backup);
}

TEST_F(GameIo, NothingIsWrittenWhenTheFileCannotBeHadWhole) {
  const struct {
    const char* what;
    // A plain function pointer is enough because none of these lambdas captures anything.
    void (*arrange)(fakes::MemoryFileSystem&);
    const char* message;
  } cases[] = {
      {"locked by another program", [](fakes::MemoryFileSystem& f) { f.lock_held.insert("t.1"); },
       "t.1: is held by another program; waited 5 seconds; nothing written"},
      {"held open by a program that shares it with no writer",
       [](fakes::MemoryFileSystem& f) { f.write_locked.insert("t.1"); },
       "t.1: is held open by another program that lets nobody else write it (The process cannot "
       "access the file because it is being used by another process); waited 5 seconds; nothing "
       "written"},
      {"too short", [](fakes::MemoryFileSystem& f) { f.files["t.1"].resize(300245); },
       "t.1: 300245 bytes, shorter than the 300246 of the game's data file; nothing written"},
      {"a folder",
       [](fakes::MemoryFileSystem& f) {
         f.files.erase("t.1");
         f.folders.insert("t.1");
       },
       "t.1: cannot be opened for writing: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files = fakes::MemoryFileSystem();
    files.files["t.1"] = original;
    c.arrange(files);
    // Taken after the arranging, so that the shortened file is compared with its own 300245 bytes.
    // The count comes first because indexing would put a file where the folder case has none.
    const Bytes before = files.files.count("t.1") ? files.files["t.1"] : Bytes();
    // Zero means that the text begins with the message; what follows it is left open. The call
    // after << runs only when the check fails.
    EXPECT_EQ(0u, set_hair(0x1234).find(c.message)) << set_hair(0x1234);
    if (files.files.count("t.1")) {
      EXPECT_EQ(before, files.files["t.1"]);
    }
  }
}

TEST_F(GameIo, AWriteThatFailsHalfWaySaysTheFileMayHoldPartOfIt) {
  files.writes_left = 2;  // the journal and block 1 go in, block 2 only half
  EXPECT_NE(std::string::npos,
            set_hair(0x1234).find("was not written in full (No space left on device); it may hold "
                                  "part of the change"));
  files.writes_left = -1;
  // With room on the disk again, the save gets as far as reading back what it wrote. 0x4321
  // differs from the word tried before, so there is a change to write whatever the first attempt
  // left.
  files.garble_writes = true;
  EXPECT_NE(std::string::npos,
            set_hair(0x4321).find("does not read back what was written; it may hold part"));
}

TEST_F(GameIo, ADryRunNeedsNoWriteAccessAndWritesNothing) {
  // This would refuse a save, so the dry run passes only if it never opens the file for writing.
  files.write_locked.insert("t.1");
  const table::Update update = table::update_game(
      files, "t.1", [](kit::TeamTable& t) { kit::set_slot_word(t, 1, 0, 0x7FFF); },
      with_backup(true));
  EXPECT_EQ(1u, update.changes.size());
  EXPECT_EQ(original, files.files["t.1"]);
  // The options ask for a backup as well, and the dry run overrides that; a journal left behind
  // would also be counted here.
  EXPECT_EQ(1u, files.files.size()) << "no backup either";
}

TEST_F(GameIo, BackupsTakeTheFirstFreeNameAndAreNeverReplaced) {
  // A file takes the first name and a folder the second, so the search has to go on to t.1.bak.3.
  // The single byte would show if the old backup were overwritten.
  files.files["t.1.bak"] = {1};
  files.folders.insert("t.1.bak.2");
  ASSERT_EQ("", set_hair(0x1111, with_backup()));
  EXPECT_EQ(Bytes{1}, files.files["t.1.bak"]);
  EXPECT_EQ(original, files.files["t.1.bak.3"]);
  ASSERT_EQ("", set_hair(0x2222, with_backup()));
  EXPECT_EQ(original, files.files["t.1.bak.3"]);
  // The second backup holds the file as it stood before the second change, so it carries the first
  // change's 0x1111 and not the original word.
  EXPECT_EQ(0x1111, [&] {
    const Bytes& b = files.files["t.1.bak.4"];
    return uint16_t(b[kit::kBlocks[0].file_offset] | b[kit::kBlocks[0].file_offset + 1] << 8);
  }());
  EXPECT_EQ(0x2222, hair());

  // A backup that cannot be written stops the change before it starts.
  files.writes_left = 0;
  EXPECT_NE(std::string::npos, set_hair(0x3333, with_backup())
                                   .find("the backup cannot be written: No space left on device; "
                                         "nothing changed"));
  EXPECT_EQ(0x2222, hair());
}

// A save of the hair of teams 1 and 89, in the first and the last block.
void save_two_blocks(fakes::MemoryFileSystem& files) {
  // One word in the first block and one in the last make a state in which only the first block is
  // written neither the old file nor the new one.
  table::update_game(files, "t.1",
                     [](kit::TeamTable& t) {
                       kit::set_slot_word(t, 1, 0, 0x5555);
                       kit::set_slot_word(t, 89, 0, 0x5555);
                     },
                     {});
}

// What a page words a file's fault with: each kind, its code and its values, the system's own
// words among them.
TEST_F(GameIo, EachKindOfFileFaultCarriesItsCodeAndTheValuesItSpeaksOf) {
  using faults::Code;
  using Json = fault_codes::Json;
  // The journal of that save as a program killed right after writing it leaves it, and the file
  // as one killed after the first block leaves it: only the journal puts it right.
  fakes::MemoryFileSystem donor;
  donor.files["t.1"] = original;
  // Step 1 writes the journal, so a kill at step 2 leaves the journal complete and the blocks
  // untouched.
  donor.kill_at = 2;
  EXPECT_THROW(save_two_blocks(donor), fakes::Killed);
  const Bytes journal = donor.files.at("t.1-journal");
  // The file is reset and the journal removed so that the second, uninterrupted save starts from
  // the same bytes and finds nothing to recover.
  donor.files["t.1"] = original;
  donor.files.erase("t.1-journal");
  donor.kill_at = 0;
  save_two_blocks(donor);
  // Team 1's word is new here and team 89's still old. Neither state fits the whole file, so a
  // program that opens it beside the journal has to write the old blocks back.
  Bytes half = original;
  const kit::Block& first = kit::kBlocks[0];
  std::copy(donor.files["t.1"].begin() + first.file_offset,
            donor.files["t.1"].begin() + first.file_offset + first.length,
            half.begin() + first.file_offset);
  const struct {
    const char* what;
    // Some cases capture the journal and the half-written file, which a plain function pointer
    // could not carry.
    std::function<void(fakes::MemoryFileSystem&)> arrange;
    bool saving;
    Code code;
    Json values;
  } cases[] = {
      {"locked",
       [](fakes::MemoryFileSystem& f) { f.lock_held.insert("t.1"); },
       true,
       Code::kLocked,
       {{"file", "t.1"}, {"access", "write"}, {"seconds", 5}}},
      {"locked, to read",
       [](fakes::MemoryFileSystem& f) { f.lock_held.insert("t.1"); },
       false,
       Code::kLocked,
       {{"file", "t.1"}, {"access", "read"}, {"seconds", 5}}},
      {"held open",
       [](fakes::MemoryFileSystem& f) { f.write_locked.insert("t.1"); },
       true,
       Code::kHeldOpen,
       {{"access", "write"},
        {"seconds", 5},
        {"reason",
         "The process cannot access the file because it is being used by another "
         "process"}}},
      {"marked read-only, for a save",
       [](fakes::MemoryFileSystem& f) { f.read_only_marks.insert("t.1"); },
       true,
       Code::kReadOnly,
       {{"file", "t.1"}}},
      {"too short",
       [](fakes::MemoryFileSystem& f) { f.files["t.1"].resize(300245); },
       false,
       Code::kTooShort,
       {{"file", "t.1"}, {"bytes", 300245}, {"min", 300246}}},
      {"missing",
       [](fakes::MemoryFileSystem& f) { f.files.erase("t.1"); },
       false,
       Code::kNotOpened,
       {{"file", "t.1"}, {"access", "read"}, {"reason", "No such file or directory"}}},
      {"a disk that fills",
       [](fakes::MemoryFileSystem& f) { f.writes_left = 2; },
       true,
       Code::kWriteFailed,
       {{"file", "t.1"}, {"reason", "No space left on device"}, {"journal", "t.1-journal"}}},
      {"a write that fails once",
       [](fakes::MemoryFileSystem& f) {
         // Only this one write fails, so the old blocks can still be put back and nothing has
         // changed. With writes_left the disk stays full, the putting back fails too, and the code
         // is kWriteFailed instead.
         f.fail_at = 3;
       },  // the first block, after the journal and the history's record
       true,
       Code::kNotWritten,
       {{"file", "t.1"}, {"reason", "No space left on device"}}},
      {"a failing disk",
       [](fakes::MemoryFileSystem& f) { f.garble_writes = true; },
       true,
       Code::kNotVerified,
       {{"file", "t.1"}}},
      {"a journal that cannot be removed",
       [&](fakes::MemoryFileSystem& f) {
         // A torn journal is not acted on, only removed, and the read-only folder prevents the
         // removal.
         f.files["t.1-journal"] = Bytes(journal.begin(), journal.begin() + 100);  // torn
         f.read_only_folder = true;
       },
       false,
       Code::kJournalNotRemoved,
       {{"file", "t.1"}, {"journal", "t.1-journal"}, {"reason", "Permission denied"}}},
      {"a journal to act on, and the file read-only",
       [&](fakes::MemoryFileSystem& f) {
         // Reading this file means putting blocks back first, so even a load needs write access.
         f.files["t.1"] = half;
         f.files["t.1-journal"] = journal;
         f.read_only.insert("t.1");
       },
       false,
       Code::kJournalNeedsWrite,
       {{"file", "t.1"}, {"journal", "t.1-journal"}}},
      {"a journal another user owns who may write the file, for a save",
       [&](fakes::MemoryFileSystem& f) {
         // The journal's owner is in the group that may write the file, so the journal may be a
         // real one left by that user's save. A new save therefore stops instead of passing it by.
         f.files["t.1-journal"] = journal;
         f.keepers["t.1"] = f.keepers_of("t.1");
         f.keepers["t.1"].group = "staff";
         f.keepers["t.1"].group_writes = true;
         f.keepers["t.1-journal"].owner = "uid 1001";
         f.keepers["t.1-journal"].owner_is_user = false;
         f.keepers["t.1-journal"].owner_groups = {"staff"};
       },
       true,
       Code::kJournalUntrusted,
       {{"file", "t.1"},
        {"journal", "t.1-journal"},
        {"standing", "other_owner"},
        {"owner", "uid 1001"}}},
      {"a file at the journal's place that cannot be read, for a save",
       [](fakes::MemoryFileSystem& f) {
         f.files["t.1-journal"] = {1, 2, 3};
         f.unreadable.insert("t.1-journal");
       },
       true,
       Code::kJournalUntrusted,
       {{"file", "t.1"},
        {"journal", "t.1-journal"},
        {"standing", "unreadable"},
        {"reason", "Permission denied"}}},
      {"a journal to act on, and the disk full",
       [&](fakes::MemoryFileSystem& f) {
         // The load's first write is the putting back of the old blocks, and no write is allowed.
         f.files["t.1"] = half;
         f.files["t.1-journal"] = journal;
         f.writes_left = 0;
       },
       false,
       Code::kJournalNotPutBack,
       {{"file", "t.1"}, {"journal", "t.1-journal"}, {"reason", "No space left on device"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files = fakes::MemoryFileSystem();
    files.files["t.1"] = original;
    c.arrange(files);
    try {
      if (c.saving)
        table::update_game(files, "t.1",
                           [](kit::TeamTable& t) { kit::set_slot_word(t, 1, 0, 0x1234); }, {});
      else
        table::load_game(files, "t.1");
      // Reached only when neither call threw.
      ADD_FAILURE() << "no fault";
    } catch (const table::Failure& failure) {
      EXPECT_TRUE(fault_codes::is_fault(failure, c.code, c.values));
    }
  }

  // A backup that cannot be written names the backup; another file under the name is its own
  // kind of failure.
  files = fakes::MemoryFileSystem();
  files.files["t.1"] = original;
  // The backup is the first thing written, so it is what fails, and the fault names t.1.bak
  // instead of t.1.
  files.writes_left = 0;
  try {
    table::update_game(
        files, "t.1", [](kit::TeamTable& t) { kit::set_slot_word(t, 1, 0, 0x1234); },
        with_backup());
    ADD_FAILURE() << "no fault";
  } catch (const table::Failure& failure) {
    EXPECT_TRUE(
        fault_codes::is_fault(failure, Code::kBackupNotWritten,
                              {{"file", "t.1.bak"}, {"reason", "No space left on device"}}));
  }
  files.writes_left = -1;
  const kit::FileId loaded = table::load_game(files, "t.1").id;
  // The file swapped in has the same bytes, so only its identity can tell it from the one that was
  // loaded.
  files.swap_in("t.1", original);
  try {
    table::UpdateOptions options;
    // The options keep a pointer, so `loaded` has to outlive the call.
    options.expected = &loaded;
    table::update_game(
        files, "t.1", [](kit::TeamTable& t) { kit::set_slot_word(t, 1, 0, 0x1234); }, options);
    ADD_FAILURE() << "no fault";
  } catch (const table::FileReplaced& failure) {
    EXPECT_TRUE(fault_codes::is_fault(failure, Code::kFileReplaced, {{"file", "t.1"}}));
  }
}

TEST(ReadSmallFile, LongFilesAreRefusedUnread) {
  fakes::MemoryFileSystem files;
  files.files["p.json"] = Bytes(101, 'x');
  // The limit is inclusive: 101 bytes pass a limit of 101 and are refused at 100.
  EXPECT_EQ(std::string(101, 'x'), table::read_small_file(files, "p.json", 101));
  EXPECT_THROW(table::read_small_file(files, "p.json", 100), table::Failure);
}

}  // namespace
