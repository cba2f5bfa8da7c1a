// Fuzz target: a game data file of any length and bytes is loaded, its teams are edited and it is
// saved, in memory. Whatever the input: no crash; decode then encode gives every record back;
// the save changes no byte outside the three blocks nor bytes 28..33 of any record, never
// lengthens the file, and writes nothing into a file that is not the game's.
//
// The input is small: two bytes choose the file's length around 300246, the rest fill the stretch
// of the file where the blocks lie (from byte 296092), repeated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor/team_file.h"
#include "kit/game_file.h"
#include "memory_files.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr size_t kBlocksStart = 296092;

// The bytes before the blocks never change with the input: made once.
const fakes::Bytes& head() {
  static const fakes::Bytes bytes = [] {
    fakes::Bytes b(kBlocksStart);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 31);
    return b;
  }();
  return bytes;
}

bool same(const fakes::Bytes& a, const fakes::Bytes& b, size_t from, size_t to) {
  return std::memcmp(a.data() + from, b.data() + from, to - from) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Lengths from 300246 - 4096 to 300246 + 4095, and now and then a much shorter file.
  const int shift = int((data[0] << 8 | data[1]) % 8192) - 4096;
  const size_t length =
      data[0] == 0xFF ? data[1] * 1000u : size_t(int(kit::kMinimumGameFileLength) + shift);
  // Kept from one input to the next, so that their 300 KB are not allocated again each time.
  static fakes::Bytes file;
  static fakes::MemoryFileSystem files;
  file.assign(head().begin(), head().begin() + std::min(length, kBlocksStart));
  file.resize(length);
  for (size_t i = kBlocksStart; i < length; ++i)
    file[i] = data[2 + (i - kBlocksStart) % (size - 2)];
  files.files["tizal.1"].assign(file.begin(), file.end());

  kit::TeamTable table;
  table.fill(0x5A);
  const kit::TeamTable before = table;
  const int loaded = editor::LoadFile2(files, "tizal.1", table);
  check(loaded == (length >= kit::kMinimumGameFileLength ? 1 : 0));
  if (!loaded) check(table == before);

  const kit::TeamTable before_edits = table;
  // Decode then encode is the identity; then an edit of every slot the editor can reach.
  kit::Palette palette{};
  kit::ComponentBuffer buffer{};
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    uint8_t record[kit::kRecordSize];
    std::memcpy(record, table.data() + kit::record_offset(team), sizeof record);
    kit::cargamemoria(table, team, buffer, palette);
    kit::guardamemoria(buffer, team, table);
    check(std::memcmp(record, table.data() + kit::record_offset(team), sizeof record) == 0);
    for (size_t k = 0; k < buffer.size(); ++k) {
      const uint8_t limit = k % 3 == kit::kBlueByte ? kit::kBlueMax : kit::kLevelMax;
      buffer[k] = uint8_t((buffer[k] + data[(team + k) % size]) % (limit + 1));
    }
    kit::guardamemoria(buffer, team, table);
  }

  // Saved as the editor saves: the words changed since the load, merged into what is on disk.
  kit::TeamTable base = before_edits;
  const std::optional<faults::Code> saved =
      editor::guardaarchivo(files, "tizal.1", table, base).code();
  const fakes::Bytes& after = files.files["tizal.1"];
  check(after.size() == file.size());
  check(files.files.count("tizal.1-journal") == 0);
  if (length < kit::kMinimumGameFileLength) {
    check(saved == faults::Code::kTooShort);
    check(after == file);
    return 0;
  }
  check(!saved);
  check(base == table);
  // Outside the blocks, in file order: block 3, block 1, block 2.
  check(same(after, file, 0, kit::kBlocks[2].file_offset));
  check(same(after, file, kit::kBlocks[2].file_offset + kit::kBlocks[2].length,
             kit::kBlocks[0].file_offset));
  check(same(after, file, kit::kBlocks[0].file_offset + kit::kBlocks[0].length,
             kit::kBlocks[1].file_offset));
  check(same(after, file, kit::kBlocks[1].file_offset + kit::kBlocks[1].length, after.size()));
  for (const kit::Block& b : kit::kBlocks)
    for (uint32_t r = 0; r < b.length; r += kit::kRecordSize)
      check(same(after, file, b.file_offset + r + 28, b.file_offset + r + kit::kRecordSize));
  return 0;
}
