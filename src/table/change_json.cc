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

nlohmann::ordered_json place_json(Place place) {
  return {{"team", place.team},
          {"name", kit::team_name(place.team)},
          {"slot", kit::kSlots[place.slot].name}};
}

nlohmann::ordered_json change_json(const Change& change) {
  nlohmann::ordered_json json = place_json({change.team, change.slot});
  json["from"] = word_json(change.before);
  json["to"] = word_json(change.after);
  return json;
}

nlohmann::ordered_json changes_json(const std::vector<Change>& changes) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Change& change : changes) list.push_back(change_json(change));
  return list;
}

}  // namespace table
