/*
 * Builds the JSON of a change from smaller pieces: the place comes first, then the old and the new
 * word under their own keys. write_word gives the same six members of a word straight to a
 * JsonWriter instead of building a tree, so a member added, renamed or moved in word_json must be
 * changed there too.
 */
#include "table/change_json.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

void write_word(formats::JsonWriter& json, uint16_t word) {
  const kit::Components c = kit::decode_word(word);
  // Each number is written over the last one, without a closing zero, so a view from whole is good
  // only until the next call.
  char number[4];
  const auto whole = [&](int v) {
    return std::string_view(number, size_t(std::to_chars(number, number + 4, v).ptr - number));
  };
  json.plain_member("red", whole(c.red));
  json.plain_member("green", whole(c.green));
  json.plain_member("blue", whole(c.blue));
  char quoted[16];
  const auto in_quotes = [&](const std::string& hex) {  // "0x1234" and "#RRGGBB": plain ASCII
    // Cuts the text to 14 characters so that both quotes fit; "#RRGGBB" has 7 and gives a view of
    // 9.
    const size_t n = std::min(hex.size(), sizeof quoted - 2);
    quoted[0] = '"';
    std::memcpy(quoted + 1, hex.data(), n);
    quoted[n + 1] = '"';
    return std::string_view(quoted, n + 2);
  };
  json.plain_member("word", in_quotes(kit::word_hex(word)));
  json.plain_member("preview", in_quotes(kit::preview_hex(word)));
  json.plain_member("bit15", c.blue >= kit::kBlueBit15 ? "true" : "false");
}

}  // namespace table
