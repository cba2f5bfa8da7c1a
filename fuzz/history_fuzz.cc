// Fuzz target: any bytes at a game file's history's place, in memory. Reading the file and its
// history gives only records of real teams and slots, in whatever shape the bytes are; a save
// beside them goes through and leaves a history that reads whole, holding the save as its last
// record; every state the records speak of is worked out without a fault; nothing escapes as a
// crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/game_file.h"
#include "kit/game_save.h"
#include "kit/history.h"
#include "memory_files.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const fakes::Bytes& game_file() {
  static const fakes::Bytes bytes = [] {
    fakes::Bytes b(kit::kMinimumGameFileLength);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 + i / 251);
    return b;
  }();
  return bytes;
}

kit::FoundHistory read(fakes::MemoryFileSystem& files, kit::TeamTable& table) {
  kit::FoundHistory history;
  check(kit::read_game_file(files, "t.1", table, kit::kLockSeconds, &history).ok());
  for (const kit::HistoryRecord& r : history.records)
    for (const kit::HistoryChange& c : r.changes)
      check(c.team >= 1 && c.team <= kit::kTeamCount && c.slot < kit::kSlotCount);
  check(history.whole_bytes <= history.length || history.name.empty());
  return history;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fakes::MemoryFileSystem files;
  files.files["t.1"] = game_file();
  // The bytes as they stand, and, when long enough, with the header of the file's own history
  // laid over them, so that the records behind it are read too.
  fakes::Bytes planted(data, data + size);
  if (size > 0 && data[0] % 2 == 0) {
    const std::string header =
        kit::history_bytes({1, files.id_of("t.1")}, int64_t(data[0]) << 20, {});
    for (size_t i = 0; i < header.size() && i < planted.size(); ++i)
      planted[i] = uint8_t(header[i]);
  }
  files.files["t.1-history"] = planted;
  kit::TeamTable table{};
  const kit::FoundHistory before = read(files, table);
  for (size_t n = 0; n <= before.records.size(); ++n) kit::table_after(before.records, n, table);

  kit::SaveOptions options;
  options.program = "fuzz";
  options.now = 1800000000;
  const kit::Report saved = kit::save_game_file(
      files, "t.1",
      [](kit::File&, int64_t, const kit::TeamTable& disk, kit::TeamTable& out) {
        kit::set_slot_word(out, 5, 0, uint16_t(kit::slot_word(disk, 5, 0) + 1));
        return true;
      },
      options);
  check(saved.ok());
  const kit::FoundHistory after = read(files, table);
  if (!after.name.empty()) {
    check(after.length == after.whole_bytes);
    check(!after.records.empty() && after.records.back().program == "fuzz");
    check(after.records.back().changes.size() == 1 &&
          after.records.back().changes[0].after == kit::slot_word(table, 5, 0));
  } else {
    check(!saved.unrecorded.empty());
  }
  return 0;
}
