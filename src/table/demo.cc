/*
 * Turns the built-in text of kits into a team table, lays that table into a zeroed game file and
 * writes it to a folder beside the template picture. Faults in the text come back as an error
 * string, which demo_table throws as a Failure. The game file is written first, so that a refusal
 * there stops the run before the picture is touched.
 */
#include "table/demo.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "embedded.inc"
#include "kit/colour.h"
#include "kit/game_file.h"
#include "kit/template_image.h"
#include "table/failure.h"

namespace table {

// Words go into the table as lines are read, so after a false return it can hold part of the text.
bool parse_demo_kits(const std::string& text, kit::TeamTable& table, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  std::vector<bool> seen(kit::kTeamCount + 1, false);
  for (int number = 1; std::getline(lines, line); ++number) {
    // Skipped lines still count, so the number in an error is the line's place in the text.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int team = 0;
    const std::string where = "demo kit table line " + std::to_string(number) + ": ";
    // The range is tested before seen is read, as team 90 would index past its end.
    if (!(words >> team) || team < 1 || team > kit::kTeamCount || seen[team]) {
      error = where + "team number missing, out of 1..89 or repeated";
      return false;
    }
    seen[team] = true;
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      std::string hex;
      std::optional<kit::Components> colour;
      // The text is parsed only once it is known to start with '#'. The error counts colours from
      // 1, so slot 0 is colour 1.
      if (!(words >> hex) || hex[0] != '#' || !(colour = kit::parse_hex(hex))) {
        error = where + "colour " + std::to_string(slot + 1) + " is not #RRGGBB";
        return false;
      }
      kit::set_slot_word(table, team, slot, kit::encode_word(*colour));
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

kit::TeamTable demo_table() {
  kit::TeamTable table{};
  std::string error;
  if (!parse_demo_kits(kEmbeddedDemoKits, table, error)) throw Failure(error);
  return table;
}

std::string game_file_bytes(const kit::TeamTable& table) {
  std::string bytes(kit::kMinimumGameFileLength, '\0');
  for (const kit::Block& block : kit::kBlocks)
    std::copy_n(table.begin() + block.table_offset, block.length,
                bytes.begin() + block.file_offset);
  return bytes;
}

std::string template_bytes() {
  // The length is passed because a zero among the picture's bytes would otherwise end the string
  // early.
  return std::string(reinterpret_cast<const char*>(kEmbeddedTemplate), sizeof kEmbeddedTemplate);
}

DemoFolder write_demo_folder(kit::FileSystem& files, const std::string& dir, bool force) {
  if (dir.empty()) throw Failure("the demo folder needs a name");
  if (!files.make_folders(dir.c_str())) throw Failure(dir, "cannot be made: " + files.error());
  // Either slash counts as an ending, so "demo" and "demo/" both give "demo/".
  const std::string folder = dir.back() == '/' || dir.back() == '\\' ? dir : dir + "/";
  const kit::Replace replace = force ? kit::Replace::kAlways : kit::Replace::kNever;
  DemoFolder result;
  const std::string game = folder + kit::kGameFileName;
  switch (files.write_file(game.c_str(), game_file_bytes(demo_table()), replace, nullptr)) {
    case kit::WriteResult::kWritten:
      result.made.push_back(game);
      break;
    case kit::WriteResult::kNameTaken:
      throw Failure(game, "exists already; pass --force to replace it");
    case kit::WriteResult::kFailed:
      throw Failure(game, "cannot be written: " + files.error());
  }
  const std::string picture = folder + kit::kTemplateFileName;
  switch (files.write_file(picture.c_str(), template_bytes(), replace, nullptr)) {
    case kit::WriteResult::kWritten:
      result.made.push_back(picture);
      break;
    case kit::WriteResult::kNameTaken:
      result.kept.push_back(picture);
      break;
    case kit::WriteResult::kFailed:
      throw Failure(picture, "cannot be written: " + files.error());
  }
  return result;
}

}  // namespace table
