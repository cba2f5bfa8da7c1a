// Changes to colour words of a team table, as lists that the tool prints, the studio shows and a
// save writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kit/kit_record.h"

namespace table {

// One colour word of one team.
struct SlotWord {
  int team;  // 1..89
  int slot;  // 0..14
  uint16_t word;
};

// A slot of a team: where a word stands.
struct Place {
  int team;  // 1..89
  int slot;  // 0..14
};

struct Change {
  int team;
  int slot;
  uint16_t before;
  uint16_t after;
};

// Sets each word in `table`, in the order given; returns the words that changed.
std::vector<Change> apply(kit::TeamTable& table, const std::vector<SlotWord>& words);

// Every slot of every team, in team order and then slot order.
std::vector<SlotWord> all_words(const kit::TeamTable& table);

// The words that differ between two tables, in team and slot order.
std::vector<Change> changes_between(const kit::TeamTable& before, const kit::TeamTable& after);

// The new words of `changes`.
std::vector<SlotWord> new_words(const std::vector<Change>& changes);

// The parts of a team that a copy or a swap takes: the uniform (shirt, pants and socks), the hair
// and the skin, all of it, or one garment's three slots. Each slot is a part too, by its own name.
enum class Part { kUniform, kHairAndSkin, kAll, kShirt, kPants, kSocks };
inline constexpr const char* kPartNames[] = {"uniform", "hair-and-skin", "all",
                                             "shirt",   "pants",         "socks"};
// The garments, whose slots a modder sets together.
inline constexpr Part kGarments[] = {Part::kShirt, Part::kPants, Part::kSocks};

// The slots of a part, from `first` up to but not including `end`.
struct SlotRange {
  int first;
  int end;
};
SlotRange part_slots(Part part);
// The slots that `name` stands for: a part of kPartNames, or one slot by its name ("shirt1");
// nothing for any other name.
std::optional<SlotRange> slots_named(std::string_view name);

// The words of team `from` in `slots`, for each team of `to`.
std::vector<SlotWord> copy_words(const kit::TeamTable& table, int from, const std::vector<int>& to,
                                 SlotRange slots);

// The words that exchange `slots` of teams `a` and `b`: each takes the other's.
std::vector<SlotWord> swap_words(const kit::TeamTable& table, int a, int b, SlotRange slots);

}  // namespace table
