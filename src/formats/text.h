// Places in a text, for messages: line and column (counted in characters, from 1) of a byte.
#pragma once

#include <cstddef>
#include <string>

namespace formats {

struct TextPlace {
  int line;
  int column;
};

// The line and column of byte `offset` of UTF-8 `text`; the place just after the end for an
// offset past it.
TextPlace place_of(const std::string& text, size_t offset);

// "source:line:column".
std::string place_name(const std::string& source, const TextPlace& place);

// The character that starts at `offset` as a message shows it: 'x', or its code point for a
// control character (U+000A) and for one that looks like another (U+201C).
std::string describe_character(const std::string& text, size_t offset);
// The same in English words, a look-alike by what it is and its code point: "a curly quote,
// U+201C".
std::string named_character(const std::string& text, size_t offset);

// The code point that starts at byte `at` of `text`, its length in `length`: U+FFFD of one byte
// where no well-formed UTF-8 stands.
char32_t code_point_at(const std::string& text, size_t at, size_t& length);

// Characters that show as nothing at all: zero-width spaces and joiners, the soft hyphen, a byte
// order mark.
bool invisible_character(char32_t c);

// What a character that looks like another one is, for a message that names it with its code
// point ("a no-break space, U+00A0"): white space other than the plain space, typographic quotes
// and apostrophes, dashes and minus signs, invisible characters, wide forms of ASCII. Null for
// any other character.
const char* look_alike_name(char32_t c);

// The first byte of `text` that is not part of well-formed UTF-8 (or is a NUL), or npos.
size_t first_bad_byte(const std::string& text);

// A name as names are compared: in Unicode normal form C as far as the Latin-1 letters go (so a
// decomposed "n" and combining tilde is "ñ"), and without case. UTF-8 in, code points out.
std::u32string folded_name(const std::string& utf8);

// How many characters must be inserted, deleted or changed to turn one into the other.
size_t edit_distance(const std::u32string& a, const std::u32string& b);

// A message quotes at most this many characters of what it was given.
inline constexpr size_t kMostEchoed = 60;

// `text`, as given by the user, the way a message quotes it: at most kMostEchoed characters, cut
// with "…" and never inside a UTF-8 character.
std::string echoed(const std::string& text);

// Whether two names would look the same, or all but, in a message: alike once case, accents and
// the kind of white space are set aside ("España 1", "Espana  1").
bool look_alike(const std::string& a, const std::string& b);

// A text as a search box compares it: as look_alike sees it, and without white space or ASCII
// punctuation, so that "espana", "ESPAÑA" and "Espa ña" are one and "usa" is in "U.S.A 1".
std::u32string search_form(const std::string& text);

// Where two texts differ, code point by code point, printable ASCII as itself: "U+00F1 vs n
// U+0303".
std::string code_point_difference(const std::string& a, const std::string& b);

}  // namespace formats
