// The JSON shapes of a team, a colour word, a place and a change: one shape of each for the tool's
// --json outputs and the studio's answers, so that a script reading one can read the other. A
// finding's is in table/finding_json.h. README.md, "The JSON shapes", shows each.
//
//   team    {"team": 6, "name": "España 1"}
//   word    {"red": 26, "green": 4, "blue": 4, "word": "0x109A", "preview": "#D02020",
//            "bit15": false}
//   place   a team's members and "slot": "shirt1"
//   change  a place's members, "from": a word, "to": a word
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "formats/json_writer.h"
#include "kit/colour.h"
#include "kit/team_names.h"
#include "table/edits.h"

namespace table {

// The members of a team's shape, in order, each given to `put(key, value)`: the one definition of
// it, which team_json makes a document of and a writer writes as it goes.
template <class Put>
void team_members(int team, Put&& put);
// The members of a word's shape, in order, each given to `put(key, value)`, a number, a string of
// plain ASCII or a bool: the one definition of it, which word_json and write_word write.
template <class Put>
void word_members(uint16_t word, Put&& put);

nlohmann::ordered_json team_json(int team);
nlohmann::ordered_json word_json(uint16_t word);
nlohmann::ordered_json place_json(Place place);
// The change, and each change of a list.
nlohmann::ordered_json change_json(const Change& change);
nlohmann::ordered_json changes_json(const std::vector<Change>& changes);

// The team's and the word's members, into the object being written.
void write_team(formats::JsonWriter& json, int team);
void write_word(formats::JsonWriter& json, uint16_t word);
// A change as change_json makes it, written as it goes.
void write_change(formats::JsonWriter& json, const Change& change);

// --- The definitions ---------------------------------------------------------------------------
template <class Put>
void team_members(int team, Put&& put) {
  put("team", int64_t(team));
  put("name", std::string(kit::team_name(team)));
}

template <class Put>
void word_members(uint16_t word, Put&& put) {
  const kit::Components c = kit::decode_word(word);
  put("red", int64_t(c.red));
  put("green", int64_t(c.green));
  put("blue", int64_t(c.blue));
  put("word", kit::word_hex(word));
  put("preview", kit::preview_hex(word));
  put("bit15", c.blue >= kit::kBlueBit15);
}

}  // namespace table
