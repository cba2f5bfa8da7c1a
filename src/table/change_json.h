// The JSON shape of a colour word, a place and a change: one shape for the tool's --json output
// and for the studio, so a script reading one can read the other.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "formats/json_writer.h"
#include "table/edits.h"

namespace table {

// A word's components, the word itself and its preview colour.
nlohmann::ordered_json word_json(uint16_t word);

// Team, name and slot.
nlohmann::ordered_json place_json(Place place);

// The place, old word and new word of a change; and of each change of a list.
nlohmann::ordered_json change_json(const Change& change);
nlohmann::ordered_json changes_json(const std::vector<Change>& changes);

// The colour word's members as word_json has them, into the object being written.
void write_word(formats::JsonWriter& json, uint16_t word);

}  // namespace table
