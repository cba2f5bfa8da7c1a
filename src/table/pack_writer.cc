// Kit packs as the tool and the studio write them: each team with its name and its slots, one a
// line, and the base of its slots where one is given (pack.h).
#include <nlohmann/json.hpp>
#include <sstream>

#include "kit/team_names.h"
#include "table/pack.h"

namespace table {
namespace {

std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

// The slots of one team's run of `words` from `at` as a pack writes them, one a line; returns
// where the run ends.
size_t write_slots(std::ostringstream& out, const std::vector<SlotWord>& words, size_t at) {
  const int team = words[at].team;
  bool first = true;
  for (; at < words.size() && words[at].team == team; ++at) {
    const kit::Components c = kit::decode_word(words[at].word);
    out << (first ? "\n" : ",\n") << "        \"" << kit::kSlots[words[at].slot].name << "\": ["
        << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << "]";
    first = false;
  }
  return at;
}

}  // namespace

std::string write_pack(const std::vector<SlotWord>& words, const std::vector<SlotWord>& bases) {
  std::ostringstream out;
  out << "{\n  \"format\": \"" << kPackFormat << "\",\n  \"version\": " << kPackVersion
      << ",\n  \"teams\": [";
  size_t i = 0, b = 0;
  bool first_team = true;
  while (i < words.size()) {
    const int team = words[i].team;
    out << (first_team ? "\n" : ",\n") << "    {\n      \"team\": " << team
        << ",\n      \"name\": " << quoted(kit::team_name(team)) << ",\n      \"slots\": {";
    first_team = false;
    i = write_slots(out, words, i);
    out << "\n      }";
    while (b < bases.size() && bases[b].team < team) ++b;
    if (b < bases.size() && bases[b].team == team) {
      out << ",\n      \"base\": {";
      b = write_slots(out, bases, b);
      out << "\n      }";
    }
    out << "\n    }";
  }
  out << (first_team ? "]\n}\n" : "\n  ]\n}\n");
  return out.str();
}

}  // namespace table
