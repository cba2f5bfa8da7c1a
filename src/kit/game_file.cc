#include "kit/game_file.h"

namespace kit {
namespace {

bool long_enough(File& file) { return file.length() >= int64_t(kMinimumGameFileLength); }

}  // namespace

bool read_blocks(File& file, TeamTable& table) {
  bool complete = true;
  for (const Block& block : kBlocks) {
    uint32_t done = 0;
    const bool read = file.seek(block.file_offset) &&
                      file.read(table.data() + block.table_offset, block.length, &done);
    complete = complete && read && done == block.length;
  }
  return complete;
}

bool write_blocks(File& file, const TeamTable& table) {
  // A failed block does not stop the others: each written block is one fewer out of date.
  bool complete = true;
  for (const Block& block : kBlocks) {
    uint32_t done = 0;
    const bool written = file.seek(block.file_offset) &&
                         file.write(table.data() + block.table_offset, block.length, &done);
    complete = complete && written && done == block.length;
  }
  return complete;
}

int LoadFile2(FileSystem& files, const char* name, TeamTable& equipos) {
  std::unique_ptr<File> file = files.open_existing(name, Access::kRead);
  if (!file) return 0;
  // Read into a copy, so that a failed load leaves the table as it was.
  TeamTable loaded = equipos;
  const bool complete = long_enough(*file) && read_blocks(*file, loaded);
  file->close();
  if (!complete) return 0;
  equipos = loaded;
  return 1;
}

SaveResult guardaarchivo(FileSystem& files, const char* name, const TeamTable& equipos) {
  std::unique_ptr<File> file = files.open_existing(name, Access::kWrite);
  if (!file) return SaveResult::kNotOpened;
  if (!long_enough(*file)) {
    file->close();
    return SaveResult::kNotGameFile;
  }
  bool complete = write_blocks(*file, equipos);
  complete = file->close() && complete;
  if (!complete) return SaveResult::kWriteFailed;

  std::unique_ptr<File> check = files.open_existing(name, Access::kRead);
  if (!check) return SaveResult::kNotVerified;
  TeamTable back = equipos;
  const bool read = long_enough(*check) && read_blocks(*check, back);
  check->close();
  return read && back == equipos ? SaveResult::kSaved : SaveResult::kNotVerified;
}

const char* describe(SaveResult result) {
  switch (result) {
    case SaveResult::kSaved:
      return "saved";
    case SaveResult::kNotOpened:
      return "cannot be opened for writing; nothing was written";
    case SaveResult::kNotGameFile:
      return "is shorter than 300246 bytes, so it is not the game's data file; nothing was written";
    case SaveResult::kWriteFailed:
      return "was not written in full";
    case SaveResult::kNotVerified:
      return "does not read back what was written";
  }
  return "unknown save result";
}

}  // namespace kit
