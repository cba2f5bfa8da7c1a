// Fuzz target: kit-pack text of any bytes. Reading it either refuses it with a Failure, before
// anything could be written, or gives only entries that name a real team and slot with colours in
// range; nothing else may escape.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/game.h"
#include "cli/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (const cli::PackEntry& e : cli::read_pack(text, "pack.json")) {
      if (e.team < 1 || e.team > 89 || e.slot < 0 || e.slot > 14) std::abort();
      if (((e.word >> 5) & 31) > 31 || (e.word & 31) > 31) std::abort();
    }
  } catch (const cli::Failure&) {
  }
  return 0;
}
