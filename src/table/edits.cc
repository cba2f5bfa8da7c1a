/*
 * Makes and compares lists of slot words. Only apply writes to a table; a copy or a swap is first
 * made as a list and takes effect when that list is applied. As apply leaves out words already in
 * place, a list may name slots that need no change.
 */
#include "table/edits.h"

#include <iterator>

namespace table {

// Each word is compared with the table as the earlier ones left it, so a slot listed twice can
// give two changes: with A stored, B then C gives A to B and B to C.
std::vector<Change> apply(kit::TeamTable& table, const std::vector<SlotWord>& words) {
  std::vector<Change> changes;
  for (const SlotWord& w : words) {
    const uint16_t before = kit::slot_word(table, w.team, w.slot);
    if (before == w.word) continue;
    changes.push_back({w.team, w.slot, before, w.word});
    kit::set_slot_word(table, w.team, w.slot, w.word);
  }
  return changes;
}

std::vector<SlotWord> all_words(const kit::TeamTable& table) {
  std::vector<SlotWord> words;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      words.push_back({team, slot, kit::slot_word(table, team, slot)});
  return words;
}

std::vector<Change> changes_between(const kit::TeamTable& before, const kit::TeamTable& after) {
  std::vector<Change> changes;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const uint16_t old_word = kit::slot_word(before, team, slot);
      const uint16_t new_word = kit::slot_word(after, team, slot);
      if (old_word != new_word) changes.push_back({team, slot, old_word, new_word});
    }
  }
  return changes;
}

std::vector<SlotWord> new_words(const std::vector<Change>& changes) {
  std::vector<SlotWord> words;
  for (const Change& change : changes) words.push_back({change.team, change.slot, change.after});
  return words;
}

SlotRange part_slots(Part part) {
  switch (part) {
    case Part::kUniform:
      return {kit::kFirstUniformSlot, kit::kSlotCount};
    case Part::kHairAndSkin:
      return {0, kit::kFirstUniformSlot};
    case Part::kAll:
      return {0, kit::kSlotCount};
    case Part::kShirt:
      return {kit::kShirt1, kit::kShirt1 + kit::kGarmentSlots};
    case Part::kPants:
      return {kit::kPants1, kit::kPants1 + kit::kGarmentSlots};
    case Part::kSocks:
      return {kit::kSocks1, kit::kSocks1 + kit::kGarmentSlots};
  }
  // Reached only by a value outside the enumerators; the empty range makes a copy or a swap of it
  // yield no words.
  return {0, 0};
}

std::optional<SlotRange> slots_named(std::string_view name) {
  // The index in kPartNames is cast to Part, so both must keep the same order: "shirt" is index 3,
  // Part::kShirt.
  for (size_t p = 0; p < std::size(kPartNames); ++p)
    if (name == kPartNames[p]) return part_slots(Part(p));
  for (int slot = 0; slot < kit::kSlotCount; ++slot)
    if (name == kit::kSlots[slot].name) return SlotRange{slot, slot + 1};
  return std::nullopt;
}

std::vector<SlotWord> copy_words(const kit::TeamTable& table, int from, const std::vector<int>& to,
                                 SlotRange slots) {
  std::vector<SlotWord> words;
  for (int team : to)
    for (int slot = slots.first; slot < slots.end; ++slot)
      words.push_back({team, slot, kit::slot_word(table, from, slot)});
  return words;
}

// Both directions are read from the same unchanged table, so applying a's new words first does not
// lose the old ones that b needs.
std::vector<SlotWord> swap_words(const kit::TeamTable& table, int a, int b, SlotRange slots) {
  std::vector<SlotWord> words = copy_words(table, b, {a}, slots);
  for (const SlotWord& word : copy_words(table, a, {b}, slots)) words.push_back(word);
  return words;
}

}  // namespace table
