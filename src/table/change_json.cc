#include "table/change_json.h"

#include "kit/colour.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"

namespace table {

nlohmann::ordered_json word_json(uint16_t word) {
  const kit::Components c = kit::decode_word(word);
  return {{"red", c.red},
          {"green", c.green},
          {"blue", c.blue},
          {"word", kit::word_hex(word)},
          {"preview", kit::preview_hex(word)},
          {"bit15", c.blue >= kit::kBlueBit15}};
}

nlohmann::ordered_json changes_json(const std::vector<Change>& changes) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Change& change : changes)
    list.push_back({{"team", change.team},
                    {"name", kit::team_name(change.team)},
                    {"slot", kit::kSlots[change.slot].name},
                    {"from", word_json(change.before)},
                    {"to", word_json(change.after)}});
  return list;
}

}  // namespace table
