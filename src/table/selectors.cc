#include "table/selectors.h"

#include <sstream>

#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/failure.h"

namespace table {
namespace {

std::optional<int> number(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(text);
}

std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int team_of(const std::string& part) {
  if (auto n = number(part)) {
    if (*n >= 1 && *n <= kit::kTeamCount) return *n;
    throw Failure{"team " + part + " is out of 1..89"};
  }
  if (auto team = kit::team_by_name(part)) return *team;
  throw Failure{"no team is called \"" + part + "\" (see: paletas teams)"};
}

}  // namespace

std::vector<int> parse_teams(const std::string& selector) {
  std::vector<int> teams;
  std::vector<bool> taken(kit::kTeamCount + 1, false);
  auto add = [&](int team) {
    if (!taken[team]) teams.push_back(team);
    taken[team] = true;
  };
  std::stringstream parts(selector);
  std::string part;
  while (std::getline(parts, part, ',')) {
    part = trim(part);
    if (part == "all") {
      for (int team = 1; team <= kit::kTeamCount; ++team) add(team);
      continue;
    }
    const size_t dash = part.find('-');
    if (dash != std::string::npos && number(trim(part.substr(0, dash))) &&
        number(trim(part.substr(dash + 1)))) {
      const int from = team_of(trim(part.substr(0, dash)));
      const int to = team_of(trim(part.substr(dash + 1)));
      if (from > to) throw Failure{"team range " + part + " runs backwards"};
      for (int team = from; team <= to; ++team) add(team);
      continue;
    }
    add(team_of(part));
  }
  if (teams.empty()) throw Failure{"no team given"};
  return teams;
}

std::optional<int> slot_by_name(const std::string& name) {
  for (int slot = 0; slot < kit::kSlotCount; ++slot)
    if (name == kit::kSlots[slot].name) return slot;
  return std::nullopt;
}

std::string slot_names() {
  std::string names;
  for (const kit::ColourSlot& slot : kit::kSlots)
    names += (names.empty() ? "" : ", ") + std::string(slot.name);
  return names;
}

}  // namespace table
