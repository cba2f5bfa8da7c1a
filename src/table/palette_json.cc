#include "table/palette_json.h"

#include "kit/colour.h"
#include "table/change_json.h"

namespace table {

nlohmann::ordered_json colour_json(const PaletteColour& colour) {
  nlohmann::ordered_json json = word_json(colour.word);
  json["count"] = colour.places.size();
  nlohmann::ordered_json places = nlohmann::ordered_json::array();
  for (const Place& place : colour.places) places.push_back(place_json(place));
  json["places"] = places;
  return json;
}

nlohmann::ordered_json groups_json(const std::vector<std::vector<uint16_t>>& groups) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const std::vector<uint16_t>& group : groups) {
    nlohmann::ordered_json words = nlohmann::ordered_json::array();
    for (uint16_t word : group) words.push_back(kit::word_hex(word));
    list.push_back(words);
  }
  return list;
}

}  // namespace table
