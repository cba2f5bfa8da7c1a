// Fuzz target: kit-pack text of any bytes, imported into a game data file the way the tool does.
// Reading either refuses the pack with a Failure or gives only entries that name a real team and
// slot; an import that fails leaves the game file byte for byte as it was; nothing escapes as a
// crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/run.h"
#include "kit/game_file.h"
#include "table/failure.h"
#include "table/pack.h"

namespace {

using Bytes = std::vector<char>;

const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    auto p =
        std::filesystem::temp_directory_path() / ("paletas-pack-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return path;
}

Bytes read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_all(const std::filesystem::path& path, const char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, std::streamsize(size));
}

const Bytes& game_file() {
  static const Bytes bytes = [] {
    Bytes b(kit::kMinimumGameFileLength);
    for (size_t i = 0; i < b.size(); ++i) b[i] = char(i * 7 + i / 251);
    return b;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = true;
  try {
    for (const table::SlotWord& e : table::read_pack(text, "pack.json"))
      if (e.team < 1 || e.team > 89 || e.slot < 0 || e.slot > 14) std::abort();
  } catch (const table::Failure&) {
    valid = false;
  }

  const auto game = folder() / "tizal.1";
  const auto pack = folder() / "pack.json";
  // Put the game file back only after an import that may have changed it.
  static bool dirty = true;
  if (dirty) write_all(game, game_file().data(), game_file().size());
  dirty = false;
  write_all(pack, text.data(), text.size());
  std::string game_arg = game.string(), pack_arg = pack.string();
  char name[] = "paletas", import[] = "import";
  char* argv[] = {name, import, game_arg.data(), pack_arg.data(), nullptr};
  const int exit = cli::run(4, argv);
  dirty = exit == 0;
  if (exit != 0 && read_all(game) != game_file()) std::abort();
  if ((exit == 0) != valid) std::abort();
  return 0;
}
