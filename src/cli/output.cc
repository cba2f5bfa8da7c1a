#include "cli/output.h"

#include <cstdio>

#include "kit/colour.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"

namespace cli {

std::string team_label(int team) {
  char number[8];
  std::snprintf(number, sizeof number, "%2d ", team);
  const char* name = kit::team_name(team);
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
    std::printf("%s %-8s %s -> %s\n", team_label(change.team).c_str(),
                kit::kSlots[change.slot].name, describe_word(change.before).c_str(),
                describe_word(change.after).c_str());
}

}  // namespace cli
