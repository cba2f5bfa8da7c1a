// Naming teams and slots as people type them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace table {

// Teams named by a selector: a number 1..89, a team's name, a range "A-B", a comma list of
// those, or "all". Each team once, in the order first named. Throws Failure naming the part it
// does not know.
std::vector<int> parse_teams(const std::string& selector);

// The slot named `name` (hair, footwear, skin1..4, shirt1..3, pants1..3, socks1..3).
std::optional<int> slot_by_name(const std::string& name);
// "hair, footwear, ..." for messages.
std::string slot_names();

}  // namespace table
