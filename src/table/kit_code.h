// Kit codes: teams' colours as one short line of text, to paste in a chat or a forum post and
// take back from one.
//
//   PALETAS1-<part>[-<part>...]
//
// "PALETAS" and the version digit (kCodeVersion) open the code; each team is one part of
// kCodePartDigits digits of Crockford's base32 (formats/base32.h), after a hyphen. A part holds
// 260 bits, most significant first:
//   1 bit    whether it is the code's last part
//   7 bits   the team's number, 1..89
//   240 bits its fifteen colour words in slot order, 16 bits each, bit 15 and all
//   12 bits  a CRC-12 (x^12 + x^11 + x^3 + x^2 + x + 1) of the version, the part's place in the
//            code (two bytes) and the 31 bytes above
// A changed character changes at most five bits in a row, which the CRC always finds; a lost one
// leaves a part short, or takes the next character into it, which it then finds; a part lost or
// moved is checked at another place and does not check. One team is 61 characters. The alphabet
// has no quote, no markup and nothing a forum makes typographic; the code is read in any case,
// and across the line breaks (with the spaces around them) and invisible characters a forum
// leaves in it, anywhere in a text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kit/kit_record.h"
#include "table/edits.h"
#include "table/pack.h"

namespace table {

inline constexpr char kCodeMarker[] = "PALETAS";
inline constexpr int kCodeVersion = 1;
inline constexpr size_t kCodePartDigits = 52;

// The code of `teams` (each once, in the order given) as they stand in `table`.
std::string write_code(const kit::TeamTable& table, const std::vector<int>& teams);

// Where the first code in `text` starts, or npos.
size_t find_code(const std::string& text);

// The words of the code in `text` (all fifteen slots of each of its teams, in its order), read
// from wherever it stands in the text. Throws Failure placed "source:line:column" when the text
// holds no code, more than one, a code of another version, or one that does not check.
std::vector<SlotWord> read_code(const std::string& text, const std::string& source);

// A kit pack or a kit code: a text that opens with "{" (past white space and a byte order mark)
// is a pack; any other that holds a code is that code; else it is read as a pack, and refused as
// one is.
std::vector<SlotWord> read_pack_or_code(const std::string& text, const std::string& source);
// The same, with the pack's bases (a code has none).
Pack read_whole_pack_or_code(const std::string& text, const std::string& source);

}  // namespace table
