/*
 * Checks how the editor loads a game file's colour table and saves it back, on real files for the
 * round trip and on an in-memory file system for edits and faults. Most tests fill a file with
 * random bytes, load it through editor::LoadFile2, change the table, save it through
 * editor::guardaarchivo and compare the file with what it was. A save takes the table as it was
 * loaded beside the edited one, so the base must be copied before the first edit.
 */
#include "kit/game_file.h"

#include <gtest/gtest.h>

#include "editor/team_file.h"
#include "fakes.h"
#include "platform/files.h"
#include "test_files.h"

namespace {

using test_files::Bytes;
using test_files::inside_blocks;
using test_files::random_bytes;

// Saves `table` as an editor that loaded `base` would.
std::optional<faults::Code> save(kit::FileSystem& files, const char* name, kit::TeamTable table,
                                 kit::TeamTable base) {
  return editor::guardaarchivo(files, name, table, base).code();
}
// For tests that load nothing first. Against an all-zero base each non-zero word counts as the
// writer's edit, so a table filled with 1 puts 0x0101 into every colour word, whatever the file
// holds.
std::optional<faults::Code> save(kit::FileSystem& files, const char* name,
                                 const kit::TeamTable& table) {
  return save(files, name, table, kit::TeamTable{});
}

// Whether file byte `offset` is one of the game's four bytes at the end of a record.
bool game_byte(size_t offset) {
  // Blocks are runs of whole 34-byte records, so the remainder is the place within a record. Byte
  // 296416 lies 30 into block 1 and is the game's; 296420 gives 34 % 34 = 0, a colour byte of the
  // next record.
  for (const kit::Block& b : kit::kBlocks)
    if (offset >= b.file_offset && offset < b.file_offset + b.length)
      return (offset - b.file_offset) % kit::kRecordSize >= 30;
  return false;
}

TEST(GameFile, LoadThenSaveLeavesTheFileIdenticalAtAndAboveTheLength) {
  for (size_t size :
       {size_t(kit::kMinimumGameFileLength), size_t(kit::kMinimumGameFileLength) + 4099}) {
    test_files::TempDir dir;
    const std::string path = dir.file("tizal.1");
    const Bytes fixture = random_bytes(size, unsigned(size));
    test_files::write_file(path, fixture);
    platform::Files files;
    kit::TeamTable table{};
    ASSERT_EQ(1, editor::LoadFile2(files, path.c_str(), table));
    // A record starts at (team - 1) * 34 in the table: team 73 at 72 * 34 = 2448, team 87 at 86 *
    // 34 = 2924. The table goes by team number, while in the file team 87's block lies before team
    // 1's.
    EXPECT_EQ(fixture[296386], table[0]);
    EXPECT_EQ(fixture[299770], table[2448]);
    EXPECT_EQ(fixture[296092], table[2924]);
    ASSERT_EQ(std::nullopt, save(files, path.c_str(), table, table));
    EXPECT_EQ(fixture, test_files::read_file(path));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  }
}

TEST(GameFile, SlotZeroOfTeamsOneSeventyThreeAndEightySevenLandAtTheirBlocks) {
  const struct {
    int team;
    size_t file_byte;
  } cases[] = {{1, 296386}, {73, 299770}, {87, 296092}};
  for (const auto& c : cases) {
    fakes::MemoryFileSystem files;
    const Bytes fixture = random_bytes(kit::kMinimumGameFileLength, 3);
    files.files["tizal.1"] = fixture;
    kit::TeamTable table{};
    ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", table));
    const uint16_t word = kit::slot_word(table, c.team, 0);
    const kit::TeamTable base = table;
    // The complement differs from the word in every bit, so both of its bytes must change in the
    // file; a fixed value could match one of the random bytes by chance.
    kit::set_slot_word(table, c.team, 0, uint16_t(~word));
    ASSERT_EQ(std::nullopt, save(files, "tizal.1", table, base));
    const Bytes& after = files.files["tizal.1"];
    for (size_t i = 0; i < fixture.size(); ++i) {
      const bool edited = i == c.file_byte || i == c.file_byte + 1;
      ASSERT_EQ(edited, fixture[i] != after[i]) << "team " << c.team << " byte " << i;
    }
  }
}

TEST(GameFile, EditsChangeNothingOutsideTheBlocks) {
  fakes::MemoryFileSystem files;
  const Bytes fixture = random_bytes(kit::kMinimumGameFileLength + 100, 11);
  files.files["tizal.1"] = fixture;
  kit::TeamTable table{};
  ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", table));
  const kit::TeamTable base = table;
  // Adding one changes every byte, 255 wrapping to 0, so no colour word equals its base. The
  // game's bytes change in the table too, which shows that a save leaves them out.
  for (auto& b : table) b = uint8_t(b + 1);
  ASSERT_EQ(std::nullopt, save(files, "tizal.1", table, base));
  const Bytes& after = files.files["tizal.1"];
  ASSERT_EQ(fixture.size(), after.size());
  // Every colour word changed; the game's four bytes of each record did not.
  for (size_t i = 0; i < fixture.size(); ++i)
    ASSERT_EQ(inside_blocks(i) && !game_byte(i), fixture[i] != after[i]) << "byte " << i;
}

TEST(GameFile, MissingShortAndEmptyFilesAreNeitherLoadedNorWritten) {
  const struct {
    const char* what;
    bool exists;
    size_t size;
  } cases[] = {{"missing", false, 0}, {"empty", true, 0}, {"one byte short", true, 300245}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::MemoryFileSystem files;
    const Bytes fixture = random_bytes(c.size, 5);
    if (c.exists) files.files["tizal.1"] = fixture;
    kit::TeamTable table;
    // A recognisable filling, so that a failed load that cleared or partly filled the table would
    // show.
    table.fill(0xAB);
    const kit::TeamTable before = table;
    EXPECT_EQ(0, editor::LoadFile2(files, "tizal.1", table));
    EXPECT_EQ(before, table);
    EXPECT_EQ(c.exists ? faults::Code::kTooShort : faults::Code::kNotOpened,
              save(files, "tizal.1", table));
    // Indexing the map would add the missing name, and the count below would then find a file no
    // save had made.
    if (c.exists) {
      EXPECT_EQ(fixture, files.files["tizal.1"]);
    }
    EXPECT_EQ(c.exists, files.files.count("tizal.1") == 1);
  }
}

TEST(GameFile, SaveTellsAFileHeldOpenAndAShortWriteApart) {
  fakes::MemoryFileSystem files;
  const Bytes fixture = random_bytes(kit::kMinimumGameFileLength, 9);
  files.files["tizal.1"] = fixture;
  kit::TeamTable table{};
  table.fill(1);

  // Held open by a program that shares it with no writer: waited for, then refused.
  files.write_locked.insert("tizal.1");
  EXPECT_EQ(faults::Code::kHeldOpen, save(files, "tizal.1", table));
  EXPECT_NEAR(kit::kLockSeconds, files.open_waited, 0.1);
  EXPECT_EQ(fixture, files.files["tizal.1"]);
  files.write_locked.clear();

  files.writes_left = 2;  // the journal and block 1 go in, block 2 only half
  EXPECT_EQ(faults::Code::kWriteFailed, save(files, "tizal.1", table));

  files.writes_left = -1;  // the disk has room again: a second save writes everything
  EXPECT_EQ(std::nullopt, save(files, "tizal.1", table));
  kit::TeamTable back{};
  ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", back));
  // The game's four bytes of each record stay the file's own, so they are taken over from what was
  // read back before the tables are compared.
  kit::TeamTable expected = table;
  kit::keep_game_bytes(back, expected);
  EXPECT_EQ(expected, back);
}

TEST(GameFile, SaveReadsTheBlocksBackAndReportsADifference) {
  fakes::MemoryFileSystem files;
  files.files["tizal.1"] = random_bytes(kit::kMinimumGameFileLength, 10);
  kit::TeamTable table{};
  table.fill(1);
  files.garble_writes = true;
  EXPECT_EQ(faults::Code::kNotVerified, save(files, "tizal.1", table));
  files.garble_writes = false;
  EXPECT_EQ(std::nullopt, save(files, "tizal.1", table));
}

TEST(GameFile, PosixFilesAreNeverCreated) {
  test_files::TempDir dir;
  platform::Files files;
  kit::TeamTable table{};
  EXPECT_EQ(faults::Code::kNotOpened, save(files, dir.file("tizal.1").c_str(), table));
  EXPECT_FALSE(std::filesystem::exists(dir.file("tizal.1")));
}

}  // namespace
