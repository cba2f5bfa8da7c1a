/*
 * Turns a team table into its distinct colour words with the places that use them, finds words
 * that lie close together, and works out the edits that replace some words by another. Nothing
 * here writes to the table: replace_words only returns the words to set. near_groups relies on the
 * order palette gives its result, since the first colour of a group becomes its head. Teams count
 * from 1 and slots from 0 throughout.
 */
#include "table/palette.h"

#include <algorithm>
#include <cstdlib>

#include "kit/colour.h"

namespace table {
namespace {

std::vector<int> every_team() {
  std::vector<int> teams;
  for (int team = 1; team <= kit::kTeamCount; ++team) teams.push_back(team);
  return teams;
}

// `teams` in team order, each once: a palette's places are listed so whatever order named them.
std::vector<int> in_order(const std::vector<int>& teams) {
  // Each team must lie in 1..kTeamCount, as its number is used directly as an index. Entry 0 is
  // spare, and a team named twice just sets the same flag again.
  std::vector<bool> chosen(kit::kTeamCount + 1, false);
  for (int team : teams) chosen[team] = true;
  std::vector<int> ordered;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (chosen[team]) ordered.push_back(team);
  return ordered;
}

}  // namespace

std::vector<PaletteColour> palette(const kit::TeamTable& table, const std::vector<int>& teams) {
  // The words sorted, each keeping its places in order; then runs of one word are its colour.
  std::vector<SlotWord> words;
  for (int team : in_order(teams))
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      words.push_back({team, slot, kit::slot_word(table, team, slot)});
  std::stable_sort(words.begin(), words.end(),
                   [](const SlotWord& a, const SlotWord& b) { return a.word < b.word; });
  std::vector<PaletteColour> colours;
  for (const SlotWord& w : words) {
    if (colours.empty() || colours.back().word != w.word) colours.push_back({w.word, {}});
    colours.back().places.push_back({w.team, w.slot});
  }
  // Stable: of colours used as often, the lower word stays first.
  std::stable_sort(colours.begin(), colours.end(),
                   [](const PaletteColour& a, const PaletteColour& b) {
                     return a.places.size() > b.places.size();
                   });
  return colours;
}

std::vector<PaletteColour> palette(const kit::TeamTable& table) {
  return palette(table, every_team());
}

int levels_apart(uint16_t a, uint16_t b) {
  const kit::Components x = kit::decode_word(a), y = kit::decode_word(b);
  // Decoded blue runs to 63 with bit 15 as its 32, so the mask makes blue 40 and blue 8 the same
  // level.
  return std::max({std::abs(x.red - y.red), std::abs(x.green - y.green),
                   std::abs((x.blue & kit::kLevelMax) - (y.blue & kit::kLevelMax))});
}

std::vector<std::vector<uint16_t>> near_groups(const std::vector<PaletteColour>& colours,
                                               int levels) {
  std::vector<std::vector<uint16_t>> groups;
  std::vector<bool> grouped(colours.size(), false);
  for (size_t head = 0; head < colours.size(); ++head) {
    if (grouped[head]) continue;
    std::vector<uint16_t> group = {colours[head].word};
    for (size_t other = head + 1; other < colours.size(); ++other) {
      // Distance is measured from the head alone. With levels 2 and reds 10, 12 and 14 in that
      // order, 12 joins 10, but 14 is 4 from the head and stays free to head a group itself. Two
      // members may be up to twice `levels` apart.
      if (grouped[other] || levels_apart(colours[head].word, colours[other].word) > levels)
        continue;
      grouped[other] = true;
      group.push_back(colours[other].word);
    }
    if (group.size() > 1) groups.push_back(group);
  }
  return groups;
}

std::vector<SlotWord> replace_words(const kit::TeamTable& table, const std::vector<uint16_t>& from,
                                    uint16_t to, const std::vector<int>& teams) {
  std::vector<SlotWord> words;
  // When `to` is itself in `from`, places that already hold it are listed too.
  for (int team : in_order(teams))
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      if (std::find(from.begin(), from.end(), kit::slot_word(table, team, slot)) != from.end())
        words.push_back({team, slot, to});
  return words;
}

}  // namespace table
