/*
 * Gives the palette and its near groups as JSON in two ways: as values built in memory, and as
 * members streamed through a JsonWriter. Both ways have to keep the same shape, so a change to one
 * belongs in the other too. The streaming functions count on the caller to open and close the
 * object they write into.
 */
#include "table/palette_json.h"

#include "kit/colour.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/change_json.h"

namespace table {

nlohmann::ordered_json colour_json(const PaletteColour& colour) {
  // The new members go into the object that word_json returns, and ordered_json keeps them after
  // the ones already there.
  nlohmann::ordered_json json = word_json(colour.word);
  json["count"] = colour.places.size();
  nlohmann::ordered_json places = nlohmann::ordered_json::array();
  for (const Place& place : colour.places) places.push_back(place_json(place));
  json["places"] = places;
  return json;
}

void write_colour(formats::JsonWriter& json, const PaletteColour& colour) {
  write_word(json, colour.word);
  json.member("count", int64_t(colour.places.size()));
  json.key("places");
  json.begin_array();
  for (const Place& place : colour.places) {
    json.begin_object();
    json.member("team", int64_t(place.team));
    json.member("name", std::string(kit::team_name(place.team)));
    json.member("slot", std::string(kit::kSlots[place.slot].name));
    json.end_object();
  }
  json.end_array();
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

void write_palette(formats::JsonWriter& json, const std::vector<PaletteColour>& colours,
                   std::optional<int> near, const std::vector<std::vector<uint16_t>>& groups) {
  json.key("colours");
  json.begin_array();
  for (const PaletteColour& colour : colours) {
    json.begin_object();
    write_colour(json, colour);
    json.end_object();
  }
  json.end_array();
  // This tests whether near was given, not its value: a near of 0 still writes both members, while
  // without it groups is ignored.
  if (!near) return;
  json.member("near", int64_t(*near));
  json.key("groups");
  json.begin_array();
  for (const std::vector<uint16_t>& group : groups) {
    json.begin_array();
    for (uint16_t word : group) json.value(kit::word_hex(word));
    json.end_array();
  }
  json.end_array();
}

}  // namespace table
