// The JSON shape of a colour word and of a list of changes: one shape for the tool's
// --json output and for the studio, so a script reading one can read the other.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "table/edits.h"

namespace table {

// A word's components, the word itself and its preview colour.
nlohmann::ordered_json word_json(uint16_t word);

// Team, name, slot, old word and new word of each change.
nlohmann::ordered_json changes_json(const std::vector<Change>& changes);

}  // namespace table
