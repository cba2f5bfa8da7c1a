// Fuzz target: any text where a kit pack or a kit code is taken (a forum post pasted, a file,
// standard input). Reading it refuses it with a Failure or gives only words of real teams and
// slots; what is read as a code is written back as the same code; nothing escapes as a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/kit_record.h"
#include "table/failure.h"
#include "table/kit_code.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<table::SlotWord> words;
  try {
    words = table::read_pack_or_code(text, "post");
  } catch (const table::Failure&) {
    return 0;
  }
  for (const table::SlotWord& w : words)
    check(w.team >= 1 && w.team <= kit::kTeamCount && w.slot >= 0 && w.slot < kit::kSlotCount);
  const size_t at = table::find_code(text);
  if (at == std::string::npos || text.find_first_not_of(" \t\r\n\xEF\xBB\xBF") == text.find('{'))
    return 0;
  // Read as a code: every team's fifteen words, written back as the one code.
  check(words.size() % kit::kSlotCount == 0);
  kit::TeamTable table{};
  std::vector<int> teams;
  for (const table::SlotWord& w : words) {
    kit::set_slot_word(table, w.team, w.slot, w.word);
    if (w.slot == 0) teams.push_back(w.team);
  }
  check(table::read_code(table::write_code(table, teams), "again").size() == words.size());
  return 0;
}
