/*
 * Compares each pack word with the table's present word and its base, gathers those to set, and
 * writes them together after the loop.
 */
#include "table/pack_bases.h"

namespace table {

Against against_file(uint16_t file, uint16_t word, std::optional<uint16_t> base) {
  // Tested before the base: file 7, word 7, base 5 is held, not a conflict.
  if (file == word) return Against::kHeld;
  if (base && file != *base) return Against::kChangedSince;
  return Against::kNew;
}

std::optional<uint16_t> base_of(const std::vector<SlotWord>& bases, int team, int slot) {
  for (const SlotWord& base : bases)
    if (base.team == team && base.slot == slot) return base.word;
  return std::nullopt;
}

std::vector<BaseConflict> apply_pack(kit::TeamTable& table, const Pack& pack, OnConflict on) {
  std::vector<BaseConflict> conflicts;
  std::vector<SlotWord> set;
  for (const SlotWord& word : pack.words) {
    const uint16_t now = kit::slot_word(table, word.team, word.slot);
    switch (against_file(now, word.word, base_of(pack.bases, word.team, word.slot))) {
      case Against::kHeld:
        break;
      case Against::kNew:
        set.push_back(word);
        break;
      case Against::kChangedSince:
        // Under kFile neither test passes, so the word is dropped unreported.
        if (on == OnConflict::kPack) set.push_back(word);
        if (on == OnConflict::kRefuse) conflicts.push_back({word.team, word.slot, now, word.word});
        break;
    }
  }
  // Only kRefuse fills `conflicts`; nothing is written earlier, so a refusal leaves no half-set
  // table.
  if (conflicts.empty()) apply(table, set);
  return conflicts;
}

}  // namespace table
