/*
 * Turns the embedded kit text into a team table, copies that table's blocks into a new game file
 * and puts the template image beside it. The text is parsed in full before the folder is created,
 * so a faulty table leaves the disk untouched. Both functions report a fault by returning false
 * with a message in error.
 */
#include "cli/demo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "embedded.inc"
#include "kit/game_file.h"
#include "kit/template_image.h"

namespace cli {

bool parse_demo_kits(const std::string& text, kit::TeamTable& table, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  // One entry more than there are teams, so that a team number indexes it directly; entry 0 stays
  // unused.
  std::vector<bool> seen(kit::kTeamCount + 1, false);
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int team = 0;
    const std::string where = "demo kit table line " + std::to_string(number) + ": ";
    // The range tests must come before seen[team], which they keep within bounds.
    if (!(words >> team) || team < 1 || team > kit::kTeamCount || seen[team]) {
      error = where + "team number missing, out of 1..89 or repeated";
      return false;
    }
    seen[team] = true;
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      std::string hex;
      unsigned rgb = 0;
      char rest = 0;
      // The %c catches a stray letter: in #12G456, %6x stops after 12, G lands in rest, and the
      // count is 2 instead of 1.
      if (!(words >> hex) || hex.size() != 7 || hex[0] != '#' ||
          std::sscanf(hex.c_str() + 1, "%6x%c", &rgb, &rest) != 1) {
        error = where + "colour " + std::to_string(slot + 1) + " is not #RRGGBB";
        return false;
      }
      // The lowest byte goes first: #204080 gives (128 + 4) / 8 = 16, then 8, then 4.
      const kit::Components c{uint8_t(level_from_8bit(rgb & 0xFF)),
                              uint8_t(level_from_8bit((rgb >> 8) & 0xFF)),
                              uint8_t(level_from_8bit(rgb >> 16))};
      kit::set_slot_word(table, team, slot, kit::encode_word(c));
    }
  }
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    if (!seen[team]) {
      error = "demo kit table: team " + std::to_string(team) + " missing";
      return false;
    }
  }
  return true;
}

bool write_demo_folder(const std::string& dir, bool force, std::string& error) {
  kit::TeamTable table{};
  if (!parse_demo_kits(kEmbeddedDemoKits, table, error)) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error code is not tested here: without the folder the streams below fail to open, and the
  // check after closing reports that.
  fs::create_directories(dir, ec);
  const fs::path game = fs::path(dir) / kit::kGameFileName;
  if (fs::exists(game) && !force) {
    error = game.string() + " exists already; pass --force to replace it";
    return false;
  }
  std::vector<char> bytes(kit::kMinimumGameFileLength, 0);
  for (const kit::Block& block : kit::kBlocks)
    std::copy_n(table.begin() + block.table_offset, block.length,
                bytes.begin() + block.file_offset);
  std::ofstream out(game, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  std::ofstream bmp(fs::path(dir) / kit::kTemplateFileName, std::ios::binary | std::ios::trunc);
  bmp.write(reinterpret_cast<const char*>(kEmbeddedTemplate), sizeof kEmbeddedTemplate);
  // Closing flushes what is still buffered, so the test below sees late write errors too.
  out.close();
  bmp.close();
  if (!out || !bmp) {
    error = "cannot write the demo files into " + dir;
    return false;
  }
  return true;
}

}  // namespace cli
