/*
 * Finds a team by linear search, comparing bytes exactly, case included.
 */
#include "kit/team_names.h"

namespace kit {

std::optional<int> team_by_name(const std::string& name) {
  for (int team = 1; team <= kTeamCount; ++team)
    if (name == kTeamNames[team - 1]) return team;
  return std::nullopt;
}

}  // namespace kit
