/*
 * Builds the text in which commands show teams, colour words, changes and findings. The lines of
 * changes and findings share team_label, whose fixed width keeps the columns after it aligned, and
 * a change shows its old and new word through describe_word. The functions keep no state;
 * print_changes alone writes, through outf, while the others return their text to the caller.
 */
#include "cli/output.h"

#include <cmath>
#include <cstdio>

#include "cli/io.h"
#include "kit/colour.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"

namespace cli {

std::string json_text(const Json& json) {
  // Without the replace handler, dump throws at a byte that is not UTF-8. The false leaves valid
  // UTF-8 as it is instead of escaping it to ASCII.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string team_label(int team) {
  char number[8];
  std::snprintf(number, sizeof number, "%2d ", team);
  const char* name = kit::team_name(team);
  // The name may take at most 16 characters, as the count of spaces must not go below zero:
  // "Italia 1" has 8 and gets 8 spaces.
  return number + std::string(name) + std::string(16 - kit::ansi_length(name), ' ');
}

std::string describe_word(uint16_t word) {
  const kit::Components c = kit::decode_word(word);
  char text[48];
  std::snprintf(text, sizeof text, "r %2d g %2d b %2d (%s)%s", c.red, c.green, c.blue,
                kit::word_hex(word).c_str(), c.blue >= kit::kBlueBit15 ? " bit 15" : "");
  return text;
}

void print_changes(const std::vector<table::Change>& changes) {
  for (const table::Change& change : changes)
    outf("%s %-8s %s -> %s\n", team_label(change.team).c_str(), kit::kSlots[change.slot].name,
         describe_word(change.before).c_str(), describe_word(change.after).c_str());
}

std::string describe_finding(const table::Finding& f, bool with_vision) {
  // Whole, and never rounded up: 47.9 apart said as 48 would read as clear of a threshold of 48.
  const double apart = std::floor(f.distance);
  char line[160];
  switch (f.kind) {
    case table::Finding::Kind::kBit15:
      std::snprintf(line, sizeof line, "bit 15:  %s %-8s %s (the editor shows blue %d)",
                    team_label(f.team).c_str(), kit::kSlots[f.slot].name,
                    kit::word_hex(f.word).c_str(), kit::decode_word(f.word).blue);
      break;
    case table::Finding::Kind::kShirtAndPants:
      std::snprintf(line, sizeof line, "clash:   %s shirt1 and pants1 are %.0f apart",
                    team_label(f.team).c_str(), apart);
      break;
    case table::Finding::Kind::kShirtsOfTwoKits:
      std::snprintf(line, sizeof line, "clash:   %s and %s: shirts %.0f apart",
                    team_label(f.team).c_str(), team_label(f.other_team).c_str(), apart);
      break;
  }
  // A bit 15 finding is about one stored word and not a distance, so it names no vision.
  if (with_vision && f.kind != table::Finding::Kind::kBit15)
    return line + (" (" + table::vision_name(f.vision) + " vision)");
  return line;
}

}  // namespace cli
