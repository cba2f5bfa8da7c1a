/*
 * Decodes UTF-8 by hand and builds on that the positions, quoted characters and name comparisons
 * that messages and searches need. sequence_length is the gate: it validates a sequence and gives
 * its byte count, and code_point then decodes without checking anything again, so it must only be
 * given a length from there. Names are reduced in two strengths: folded_name keeps accents and
 * drops only case, while look also drops accents, marks and spacing, and feeds look_alike and
 * search_form. The functions share no mutable state, so they can be called in any order.
 */
#include "formats/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace formats {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `at`, or 0.
size_t sequence_length(const std::string& text, size_t at) {
  // Reads the byte at `at` without a bounds check, so callers keep `at` within the text.
  const unsigned char c = static_cast<unsigned char>(text[at]);
  size_t length;
  unsigned min;
  if (c < 0x80) return 1;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only spell code points below 0x80,
  // which have a one-byte form; those above 0xF4 would start beyond U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as malformed; this also keeps the loop
  // below within bounds.
  if (at + length > text.size()) return 0;
  // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
  // 0x07 for four.
  unsigned code = c & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if (!continuation(next)) return 0;
    code = code << 6 | (next & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below the 0x800 minimum for
  // three bytes; ED A0 80 is the surrogate 0xD800; F4 90 80 80 is 0x110000, past the last code
  // point.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The code point of the well-formed sequence at `at` of `length` bytes.
char32_t code_point(const std::string& text, size_t at, size_t length) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (length == 1) return c;
  char32_t code = c & (0x7F >> length);
  // Each continuation byte adds six bits: C3 B1 gives 0x03 << 6 | 0x31 = 0xF1. The mask also makes
  // the signedness of char irrelevant.
  for (size_t i = 1; i < length; ++i) code = code << 6 | (text[at + i] & 0x3F);
  return code;
}

// The Latin-1 letter that a letter and a combining mark compose to in form C, or 0.
char32_t compose(char32_t base, char32_t mark) {
  // `bases` and `result` run in parallel and only `bases` has a terminator, so a letter added to
  // one needs its result at the same index in the other. For 'n' with 0x303, index 4 of "ANOano"
  // picks tilde[4], 0xF1.
  struct Mark {
    char32_t mark;
    const char* bases;       // letters the mark composes with
    const char32_t* result;  // what each composes to, in the same order
  };
  static const char32_t grave[] = {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9};
  static const char32_t acute[] = {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD,
                                   0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD};
  static const char32_t circumflex[] = {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB};
  static const char32_t tilde[] = {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5};
  static const char32_t diaeresis[] = {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0xE4,
                                       0xEB, 0xEF, 0xF6, 0xFC, 0xFF};
  static const char32_t ring[] = {0xC5, 0xE5};
  static const char32_t cedilla[] = {0xC7, 0xE7};
  static const Mark marks[] = {
      {0x300, "AEIOUaeiou", grave},
      {0x301, "AEIOUYaeiouy", acute},
      {0x302, "AEIOUaeiou", circumflex},
      {0x303, "ANOano", tilde},
      {0x308, "AEIOUaeiouy", diaeresis},
      {0x30A, "Aa", ring},
      {0x327, "Cc", cedilla},
  };
  for (const Mark& m : marks) {
    if (m.mark != mark) continue;
    for (size_t i = 0; m.bases[i]; ++i)
      if (char32_t(static_cast<unsigned char>(m.bases[i])) == base) return m.result[i];
  }
  return 0;
}

// The code points of UTF-8 `text`; a byte that is not part of well-formed UTF-8 is U+FFFD.
std::u32string code_points(const std::string& text) {
  std::u32string out;
  for (size_t at = 0; at < text.size();) {
    const size_t length = sequence_length(text, at);
    out.push_back(length ? code_point(text, at, length) : 0xFFFD);
    // Stepping one byte past a malformed one keeps the loop moving and gives each such byte its
    // own U+FFFD.
    at += length ? length : 1;
  }
  return out;
}

// Line breaks are not included, so look keeps a '\n' as a character of its own.
bool white_space(char32_t c) {
  return c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Characters that show as nothing at all: zero-width spaces and joiners, the soft hyphen.
bool invisible(char32_t c) {
  return c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

bool combining_mark(char32_t c) { return c >= 0x300 && c <= 0x36F; }

// Declared ahead because look calls it before its definition.
char32_t lower(char32_t c);

// A name as it looks to a reader who does not look closely: Latin-1 letters without their
// accents, no combining marks or invisible characters, one plain space for any run of white
// space, and no case.
std::u32string look(const std::string& name) {
  // The letter under each accented Latin-1 letter, U+00C0..U+00FF.
  static const char kBase[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  std::u32string out;
  for (char32_t c : code_points(name)) {
    // Dropping marks makes both spellings of an accented letter meet: 'n' with U+0303 loses the
    // mark, and U+00F1 becomes 'n' through kBase.
    if (combining_mark(c) || invisible(c)) continue;
    if (white_space(c)) {
      // The test on `out` drops leading white space and shrinks a run to one space; at most one
      // trailing space is then left for the end of the function to remove.
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
      continue;
    }
    // This comes before lower because kBase gives capitals for the accented capitals.
    if (c >= 0xC0 && c <= 0xFF) c = char32_t(static_cast<unsigned char>(kBase[c - 0xC0]));
    out.push_back(lower(c));
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

char32_t lower(char32_t c) {
  // Capitals sit 0x20 below their small letters in both ranges. 0xD7 is the multiplication sign,
  // not a letter; letters beyond Latin-1 come back unchanged.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

}  // namespace

TextPlace place_of(const std::string& text, size_t offset) {
  TextPlace place{1, 1};
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else if (!continuation(static_cast<unsigned char>(text[i]))) {
      ++place.column;
    }
  }
  return place;
}

std::string place_name(const std::string& source, const TextPlace& place) {
  return source + ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
}

std::string describe_character(const std::string& text, size_t offset) {
  if (offset >= text.size()) return "the end of the text";
  const unsigned char c = static_cast<unsigned char>(text[offset]);
  if (c < 0x20 || c == 0x7F) {
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", c);
    return code;
  }
  const size_t length = sequence_length(text, offset);
  // A malformed byte is shown as its number, so the message itself does not carry broken UTF-8.
  if (length == 0) {
    char byte[16];
    std::snprintf(byte, sizeof byte, "byte 0x%02X", c);
    return byte;
  }
  const char32_t point = code_point(text, offset, length);
  if (look_alike_name(point)) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(point));
    return code;
  }
  return "'" + text.substr(offset, length) + "'";
}

std::string named_character(const std::string& text, size_t offset) {
  const std::string described = describe_character(text, offset);
  // Only the code point form begins with 'U': a quoted character begins with an apostrophe and a
  // malformed byte with 'b'. Control characters pass this test too, but have no look-alike name
  // and so come back as described.
  if (offset >= text.size() || described[0] != 'U') return described;
  size_t length;
  const char* name = look_alike_name(code_point_at(text, offset, length));
  return name ? std::string(name) + ", " + described : described;
}

char32_t code_point_at(const std::string& text, size_t at, size_t& length) {
  length = sequence_length(text, at);
  if (length == 0) {
    // The length is never 0, so a caller that advances by it, as characters_of does, always gets
    // further.
    length = 1;
    return 0xFFFD;
  }
  return code_point(text, at, length);
}

bool invisible_character(char32_t c) { return invisible(c); }

const char* look_alike_name(char32_t c) {
  if (c == 0xA0) return "a no-break space";
  if (c == 0x202F) return "a narrow no-break space";
  if (c == 0x3000) return "an ideographic space";
  // The spaces with names of their own must be tested first, since white_space accepts them too;
  // likewise the soft hyphen comes before invisible below.
  if (white_space(c) && c != ' ' && c != '\t') return "a typographic space";
  if (c == 0x201C || c == 0x201D || c == 0x201E || c == 0x201F || c == 0x00AB || c == 0x00BB ||
      c == 0x2033 || c == 0x02DD || c == 0x3003)
    return "a curly quote";
  if (c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x201B || c == 0x2032 || c == 0x00B4 ||
      c == 0x2039 || c == 0x203A || c == 0x02BC)
    return "a curly apostrophe";
  if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE63 || c == 0xFF0D) return "a dash";
  if (c == 0x00AD) return "a soft hyphen";
  if (invisible(c)) return "an invisible character";
  if (c >= 0xFF01 && c <= 0xFF5E) return "a wide form of an ASCII character";
  // Letters of other scripts drawn as Latin ones are.
  static const char32_t kCyrillic[] = {0x410, 0x412, 0x415, 0x41A, 0x41C, 0x41D, 0x41E,
                                       0x420, 0x421, 0x422, 0x425, 0x430, 0x435, 0x43E,
                                       0x440, 0x441, 0x443, 0x445, 0x455, 0x456, 0x458};
  static const char32_t kGreek[] = {0x391, 0x392, 0x395, 0x396, 0x397, 0x399, 0x39A, 0x39C, 0x39D,
                                    0x39F, 0x3A1, 0x3A4, 0x3A5, 0x3A7, 0x3BD, 0x3BF, 0x3C1};
  if (std::find(std::begin(kCyrillic), std::end(kCyrillic), c) != std::end(kCyrillic))
    return "a Cyrillic letter";
  if (std::find(std::begin(kGreek), std::end(kGreek), c) != std::end(kGreek))
    return "a Greek letter";
  return nullptr;
}

size_t first_bad_byte(const std::string& text) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  for (size_t at = 0; at < text.size();) {
    // Eight bytes at a time while they are ASCII and none is a NUL: most of any text.
    while (at + 8 <= text.size()) {
      uint64_t eight;
      std::memcpy(&eight, text.data() + at, 8);
      // The high bit of a byte ends up set if the byte is 0x80 or more, or if it is zero, as 0 - 1
      // borrows to 0xFF. A borrow can also mark a 0x01 above a zero byte, which is harmless: the
      // break only hands over to the checks for a single character.
      if ((eight | ((eight - kOnes) & ~eight)) & kHighs) break;
      at += 8;
    }
    // Without this, a text used up by the fast loop would have its terminator read as a NUL and
    // reported.
    if (at >= text.size()) break;
    // Needs its own test because sequence_length accepts a NUL as a one-byte character.
    if (text[at] == '\0') return at;
    const size_t length = sequence_length(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string::npos;
}

std::u32string folded_name(const std::string& utf8) {
  std::u32string out;
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = sequence_length(utf8, at);
    if (length == 0) {
      out.push_back(0xFFFD);
      ++at;
      continue;
    }
    char32_t c = code_point(utf8, at, length);
    at += length;
    if (c == 0x212B) c = 0xC5;  // ANGSTROM SIGN is A with ring above in form C
    if (c == 0x212A) c = 'K';   // KELVIN SIGN
    // Only the character just before can take the mark. One that composes with nothing, or a
    // second mark on a letter already composed, stays as a separate code point.
    const char32_t composed = out.empty() ? 0 : compose(out.back(), c);
    if (composed)
      out.back() = composed;
    else
      out.push_back(c);
  }
  for (char32_t& c : out) c = lower(c);
  return out;
}

size_t edit_distance(const std::u32string& a, const std::u32string& b) {
  // One row of the usual distance table is enough: after pass i, row[j] is the distance from the
  // first i characters of `a` to the first j of `b`. Row 0 is j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which row[j - 1] has already lost by being
    // overwritten. From "ab" to "b" the rows go 0 1, then 1 1, then 2 1, so the distance is 1.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string echoed(const std::string& text) {
  size_t characters = 0, cut = 0;
  for (size_t at = 0; at < text.size(); ++characters) {
    // Leaves room for the ellipsis: 61 characters are cut to 59 plus the mark, 60 in all, while
    // exactly 60 are returned whole.
    if (characters == kMostEchoed - 1) cut = at;
    const size_t length = sequence_length(text, at);
    at += length ? length : 1;
  }
  return characters <= kMostEchoed ? text : text.substr(0, cut) + "\xE2\x80\xA6";  // …
}

bool look_alike(const std::string& a, const std::string& b) { return look(a) == look(b); }

std::u32string search_form(const std::string& text) {
  std::u32string out;
  for (char32_t c : look(text))
    if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) out.push_back(c);
  return out;
}

std::string code_point_difference(const std::string& a, const std::string& b) {
  const std::u32string x = code_points(a), y = code_points(b);
  size_t first = 0;
  while (first < x.size() && first < y.size() && x[first] == y[first]) ++first;
  size_t last = 0;
  // Bounding by what the common prefix left keeps a character from being counted in both ends:
  // "aa" and "a" give "a vs nothing", not "nothing vs nothing".
  while (last < x.size() - first && last < y.size() - first &&
         x[x.size() - 1 - last] == y[y.size() - 1 - last])
    ++last;
  const auto spelled = [](const std::u32string& text, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
      char code[16];
      // A space is spelled U+0020, since plain spaces separate the items of the list.
      if (text[i] > 0x20 && text[i] < 0x7F)
        std::snprintf(code, sizeof code, "%c", char(text[i]));
      else
        std::snprintf(code, sizeof code, "U+%04X", unsigned(text[i]));
      out += (out.empty() ? "" : " ") + std::string(code);
    }
    return out.empty() ? std::string("nothing") : out;
  };
  return spelled(x, first, x.size() - last) + " vs " + spelled(y, first, y.size() - last);
}

}  // namespace formats
