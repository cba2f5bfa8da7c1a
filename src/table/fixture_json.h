// The JSON shape of a fixture of a group (table/fixtures.h), as `fixtures --json` writes it and the
// studio serves it:
//
//   {"home": side, "away": side, "choice": "first", "distances": [apart, ...], "fix": change}
//   side    a team's shape (the side's first kit), "kit": the team number of the kit it wears
//           whole (null for a mix), "shirt" and "pants": the kit each garment is of (the socks
//           are the pants')
//   apart   {"vision": "deutan", "shirts": 41.2, "pants": 60.0, "clash": false}, one a vision
//   choice  first, other, mixed or none; "fix", a change, or null, is the least change that would
//           clear a fixture of none (null for the others)
#pragma once

#include <nlohmann/json.hpp>

#include "table/fixtures.h"

namespace table {

nlohmann::ordered_json fixture_json(const Fixture& fixture);

}  // namespace table
