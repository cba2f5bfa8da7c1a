/*
 * Gives a team, a word, a place and a change their JSON shape, as an ordered document or, for all
 * but the place, written straight to a JsonWriter. Both ways take the members from team_members
 * and word_members, which hand keys and values to the callable they are given, so a team or a word
 * has the same members either way. The slot, from and to of a change are spelled out in both
 * forms, so an edit to one needs the same edit in the other.
 */
#include "table/change_json.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "kit/kit_record.h"

namespace table {
namespace {

// Members into a document, in the order given.
struct IntoDocument {
  nlohmann::ordered_json& json;
  template <typename T>
  void operator()(const char* key, const T& value) {
    json[key] = value;
  }
};

}  // namespace

nlohmann::ordered_json team_json(int team) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  team_members(team, IntoDocument{json});
  return json;
}

nlohmann::ordered_json word_json(uint16_t word) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  word_members(word, IntoDocument{json});
  return json;
}

nlohmann::ordered_json place_json(Place place) {
  nlohmann::ordered_json json = team_json(place.team);
  json["slot"] = kit::kSlots[place.slot].name;
  return json;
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

// Writes members only, so the caller must have an object open, as write_change does.
void write_team(formats::JsonWriter& json, int team) {
  team_members(team, [&](const char* key, const auto& value) { json.member(key, value); });
}

// Written in one piece each, the word's members being plain ASCII: a listing of every slot
// writes thousands of them.
void write_word(formats::JsonWriter& json, uint16_t word) {
  char text[24];
  const auto put = [&](const char* key, const auto& value) {
    using T = std::decay_t<decltype(value)>;
    // bool has to be caught before the last branch, since std::to_chars does not accept one.
    if constexpr (std::is_same_v<T, bool>) {
      json.plain_member(key, value ? "true" : "false");
    } else if constexpr (std::is_same_v<T, std::string>) {
      // Two of the 24 bytes go to the quotes, so at most 22 characters of the value are copied,
      // and none is escaped: abc becomes the 5 bytes "abc".
      const size_t n = std::min(value.size(), sizeof text - 2);
      text[0] = '"';
      std::memcpy(text + 1, value.data(), n);
      text[n + 1] = '"';
      json.plain_member(key, std::string_view(text, n + 2));
    } else {
      // Twenty characters hold any 64-bit integer, sign included.
      json.plain_member(
          key, std::string_view(text, size_t(std::to_chars(text, text + 20, value).ptr - text)));
    }
  };
  word_members(word, put);
}

void write_change(formats::JsonWriter& json, const Change& change) {
  json.begin_object();
  write_team(json, change.team);
  json.member("slot", std::string(kit::kSlots[change.slot].name));
  json.key("from");
  json.begin_object();
  write_word(json, change.before);
  json.end_object();
  json.key("to");
  json.begin_object();
  write_word(json, change.after);
  json.end_object();
  json.end_object();
}

}  // namespace table
