// The JSON shape of a finding of the clash rule with its fix, as `check --json` writes it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "table/clash.h"
#include "table/edits.h"

namespace table {

// The finding's kind, team (and other team or slot, word, or a clash's distance and the vision it
// is seen in), and "fix":
// its suggested fix as a change (table/change_json.h), or null when no fix clears it.
nlohmann::ordered_json finding_json(const Finding& finding, const std::optional<Change>& fix);

}  // namespace table
