// Kit packs: teams' colours in JSON, for sharing mods and keeping them under version control.
//
//   {
//     "format": "paletas-kit-pack",
//     "version": 1,
//     "teams": [
//       {
//         "team": 1,
//         "name": "Italia 1",
//         "slots": {
//           "shirt1": [4, 10, 24],
//           ...
//         }
//       }
//     ]
//   }
//
// Each slot is [red, green, blue] on the game's scale: red and green 0..31, blue 0..63 (32..63
// stand for the word's bit 15), or a colour as the page shows one, "#RRGGBB" or "#RGB", each
// channel at its nearest level (bit 15 clear); packs are written in levels. A pack may set any
// teams and any of their slots; "name" may be left out and, when given, must name the team as a
// typed one does (table/selectors.h: any case, accents encoded either way or left out, when no
// other team has that name); "format" may be left out, "version" may not.
//
// A team may also give "base", of the same form as "slots" and only of slots it sets: what each
// held in the file the pack's colours were made against. The studio writes it in its packs of
// unsaved changes, so that bringing them back can tell a word another program changed since from
// one the studio changed; an import checks it as it checks "slots" and sets only "slots".
// Packs are written one slot a line, teams in team order and slots in slot order, so that the
// same colours always give the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "table/edits.h"

namespace table {

inline constexpr int kPackVersion = 1;
inline constexpr char kPackFormat[] = "paletas-kit-pack";
// A full pack of all 89 teams is about 48 KB; anything far larger is not a pack.
inline constexpr size_t kPackMaxBytes = 1 << 20;
// Arrays and objects nest no deeper than this in a pack.
inline constexpr size_t kPackMaxDepth = 32;
// A pack refused is refused with every fault it has: this many told, each with its place, and
// how many more there are.
inline constexpr size_t kPackMostFaults = 10;

// A pack's words, and the bases it gives for some of them, each in the order the pack gives it.
struct Pack {
  std::vector<SlotWord> words;
  std::vector<SlotWord> bases;
};

// The pack text of `words`, which must be in team order and, within a team, in slot order; with
// the "base" of those of `bases` (in the same order).
std::string write_pack(const std::vector<SlotWord>& words, const std::vector<SlotWord>& bases = {});

// Reads and checks a whole pack, in time that grows with its length; the words in the order the
// pack gives them. Throws Failure whose place is "source:line:column" of the first fault, with
// the others (Failure::others()): a pack that is not JSON (or not UTF-8, or holds a NUL, or nests
// too deep, or is longer than kPackMaxBytes) is refused with that alone, and so is one of another
// version; any other is refused with every fault it has, at most kPackMostFaults of them told.
std::vector<SlotWord> read_pack(const std::string& text, const std::string& source);
// The same, with the bases.
Pack read_whole_pack(const std::string& text, const std::string& source);

}  // namespace table
