// The JSON shape of a fixture of a group (table/fixtures.h), as `fixtures --json` writes it and the
// studio serves it, and of a match's choices:
//
//   {"home": side, "away": side, "choice": "first", "distances": [apart, ...], "fix": change}
//   side    a team's shape (the side's first kit), "kit": the team number of the kit it wears
//           whole (null for a mix), "shirt" and "pants": the kit each garment is of (the socks
//           are the pants')
//   apart   {"vision": "deutan", "shirts": 41.2, "pants": 60.0, "clash": false}, one a vision
//   choice  first, other, mixed or none; "fix", a change, or null, is the least change that would
//           clear a fixture of none (null for the others)
//
//   a match's choice of the away side: {"choice": "mixed", "kit": null, "shirt": 38, "pants": 2,
//   "apart": {"shirts": 41.2, "pants": 60.0, "own": 50.1}, "clears": true}: what it would wear
//           (as a side's "kit", "shirt" and "pants"), and the least distance over the rule's
//           visions of its shirt from the home shirt, of its pants from the home pants and, for
//           a mix, of its own shirt from its own pants
#pragma once

#include <nlohmann/json.hpp>

#include "table/fixtures.h"

namespace table {

nlohmann::ordered_json fixture_json(const Fixture& fixture);

nlohmann::ordered_json choice_json(const Choice& choice);

}  // namespace table
