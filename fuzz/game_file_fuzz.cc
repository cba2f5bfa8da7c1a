// Fuzz target: a game data file of any length and bytes is loaded, its teams are edited and it is
// saved into a copy. Whatever the input: no crash; decode then encode gives every record back;
// the save changes no byte outside the three blocks nor bytes 28..33 of any record, never
// lengthens the file, and writes nothing into a file that is not the game's.
//
// The input is small: two bytes choose the file's length around 300246, the rest fill the stretch
// of the file where the blocks lie (from byte 296092), repeated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/game_file.h"
#include "memory_files.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool inside_blocks(size_t offset) {
  for (const kit::Block& b : kit::kBlocks)
    if (offset >= b.file_offset && offset < b.file_offset + b.length) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Lengths from 300246 - 4096 to 300246 + 4095, and now and then a much shorter file.
  const int shift = int((data[0] << 8 | data[1]) % 8192) - 4096;
  const size_t length =
      data[0] == 0xFF ? data[1] * 1000u : size_t(int(kit::kMinimumGameFileLength) + shift);
  fakes::Bytes file(length, 0);
  for (size_t i = 0; i < file.size(); ++i)
    file[i] = i >= 296092 ? data[2 + (i - 296092) % (size - 2)] : uint8_t(i * 31);
  fakes::MemoryFileSystem files;
  files.files["tizal.1"] = file;

  kit::TeamTable table;
  table.fill(0x5A);
  const kit::TeamTable before = table;
  const int loaded = kit::LoadFile2(files, "tizal.1", table);
  check(loaded == (length >= kit::kMinimumGameFileLength ? 1 : 0));
  if (!loaded) check(table == before);

  // Decode then encode is the identity; then an edit of every slot the editor can reach.
  kit::Palette palette{};
  kit::ComponentBuffer buffer{};
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    const kit::TeamTable start = table;
    kit::cargamemoria(table, team, buffer, palette);
    kit::guardamemoria(buffer, team, table);
    check(table == start);
    for (size_t k = 0; k < buffer.size(); ++k) {
      const uint8_t limit = k % 3 == kit::kBlueByte ? 63 : 31;
      buffer[k] = uint8_t((buffer[k] + data[(team + k) % size]) % (limit + 1));
    }
    kit::guardamemoria(buffer, team, table);
  }

  const kit::SaveResult saved = kit::guardaarchivo(files, "tizal.1", table);
  const fakes::Bytes& after = files.files["tizal.1"];
  check(after.size() == file.size());
  if (length < kit::kMinimumGameFileLength) {
    check(saved == kit::SaveResult::kNotGameFile);
    check(after == file);
    return 0;
  }
  check(saved == kit::SaveResult::kSaved);
  for (size_t i = 0; i < after.size(); ++i)
    if (!inside_blocks(i)) check(after[i] == file[i]);
  for (const kit::Block& b : kit::kBlocks)
    for (uint32_t r = 0; r < b.length; r += kit::kRecordSize)
      for (uint32_t k = 28; k < 34; ++k)
        check(after[b.file_offset + r + k] == file[b.file_offset + r + k]);
  return 0;
}
