// The JSON shape of the game's palette (table/palette.h), as `palette --json` writes it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "formats/json_writer.h"
#include "table/palette.h"

namespace table {

// A colour: its word as `show --json` writes a slot's word (table/change_json.h), "count", and
// "places", each a team, its name and a slot.
nlohmann::ordered_json colour_json(const PaletteColour& colour);

// The same colour's members written into the object being written, for a whole palette written
// as it goes.
void write_colour(formats::JsonWriter& json, const PaletteColour& colour);

// The near groups, each a list of words as `show` writes them ("0x109C"), its head first.
nlohmann::ordered_json groups_json(const std::vector<std::vector<uint16_t>>& groups);

// The palette's members written into the object being written, after any of its own: "colours",
// each as colour_json has it, and with `near` "near" and the near groups as groups_json has them.
// `palette --json` and the studio write the palette so, as it goes: a document of its 1,335 places
// costs ten times the writing.
void write_palette(formats::JsonWriter& json, const std::vector<PaletteColour>& colours,
                   std::optional<int> near, const std::vector<std::vector<uint16_t>>& groups);

}  // namespace table
