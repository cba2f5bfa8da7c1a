// Fuzz target: kit-pack text of any bytes, imported into a game data file the way the tool does,
// in memory. Reading either refuses the pack with a Failure or gives only words of real teams and
// slots; an import changes nothing but colour words, and one that fails changes nothing at all;
// nothing escapes as a crash. The reader's JSON scanner gives, for any bytes, the events and the
// fault place nlohmann's parser gives, which its messages are worded from; and the strict reader
// that packs and the studio's bodies share makes nlohmann's own document of what it takes, and
// takes nothing that nlohmann refuses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "formats/strict_json.h"
#include "json_events.h"
#include "kit/game_file.h"
#include "memory_files.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/game_io.h"
#include "table/pack.h"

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

// Whether `after` differs from `before` only in the colour words of team records.
bool only_colour_words_differ(const fakes::Bytes& before, const fakes::Bytes& after) {
  if (before.size() != after.size()) return false;
  size_t at = 0;
  auto same_until = [&](size_t end) {
    const bool same = std::memcmp(before.data() + at, after.data() + at, end - at) == 0;
    at = end;
    return same;
  };
  for (const kit::Block& block : {kit::kBlocks[2], kit::kBlocks[0], kit::kBlocks[1]}) {
    if (!same_until(block.file_offset)) return false;
    for (uint32_t record = 0; record < block.length; record += kit::kRecordSize) {
      at += kit::kSlotCount * 2;  // the colour words may change
      if (!same_until(block.file_offset + record + kit::kRecordSize)) return false;
    }
  }
  return same_until(before.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check(json_events::of_scanner(text) == json_events::of_nlohmann(text));
  formats::StrictFault fault;
  const nlohmann::json document = formats::strict_document(text, table::kPackMaxDepth, fault);
  using Kind = formats::StrictFault::Kind;
  if (fault.kind == Kind::kNone)
    check(document == nlohmann::json::parse(text));
  else if (fault.kind == Kind::kSyntax || fault.kind == Kind::kNumberTooLarge)
    check(!nlohmann::json::accept(text));
  bool valid = true;
  try {
    for (const table::SlotWord& w : table::read_pack(text, "pack.json"))
      check(w.team >= 1 && w.team <= kit::kTeamCount && w.slot >= 0 && w.slot < kit::kSlotCount);
  } catch (const table::Failure&) {
    valid = false;
  }

  // Kept from one input to the next, so that its 300 KB are not allocated again each time.
  static fakes::MemoryFileSystem files;
  files.files["tizal.1"].assign(game_file().begin(), game_file().end());
  bool imported = true;
  try {
    table::update_game(
        files, "tizal.1",
        [&](kit::TeamTable& table) { table::apply(table, table::read_pack(text, "pack.json")); },
        {});
  } catch (const table::Failure&) {
    imported = false;
  }
  check(imported == valid);
  const fakes::Bytes& after = files.files["tizal.1"];
  check(imported ? only_colour_words_differ(game_file(), after) : after == game_file());
  return 0;
}
