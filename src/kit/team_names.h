// The names of the 89 teams, in team order, UTF-8. Made at build time from res/teams.txt, which
// also makes the editor's string table (team n is string 600 + n there).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "kit/kit_record.h"

namespace kit {

inline constexpr std::array<const char*, kTeamCount> kTeamNames = {
#include "team_names.inc"
};

// Characters of a UTF-8 name as the editor's single-byte code page holds it (every name is
// Latin-1).
constexpr std::size_t ansi_length(const char* utf8) {
  std::size_t n = 0;
  for (; *utf8; ++utf8) n += (static_cast<unsigned char>(*utf8) & 0xC0) != 0x80;
  return n;
}

constexpr std::size_t longest_team_name() {
  std::size_t longest = 0;
  for (const char* name : kTeamNames)
    longest = ansi_length(name) > longest ? ansi_length(name) : longest;
  return longest;
}

// Large enough for every name and its terminating zero, so that no name is cut short.
constexpr std::size_t kTeamNameBuffer = longest_team_name() + 1;

inline const char* team_name(int team) { return kTeamNames[team - 1]; }

// Team 1..89 whose name is exactly `name`, if any.
std::optional<int> team_by_name(const std::string& name);

}  // namespace kit
