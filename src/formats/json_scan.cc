/*
 * Reads the tokens that next() does not finish itself: literals, strings with escapes or bytes
 * beyond ASCII, and numbers that are negative, fractional or long. next() leaves begin_ and at_ on
 * the token's first byte, other_token() picks a reader by that byte, and the reader moves at_ and
 * end_ past the token and keeps its value in a member for scan() to hand on. A fault sets end_ but
 * leaves at_, as scan() stops there. The loops count on the text's terminator to stop them.
 */
#include "formats/json_scan.h"

#include <cstdlib>

namespace formats {
namespace {

using json_scan::kBytes;
using json_scan::kPlain;

bool digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Surrogates are joined or refused before this, so code is at most 0x10FFFF and four bytes are
// enough. 0xE9 takes the second branch and gives C3 A9.
void append_utf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | code >> 12);
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | code >> 18);
    out += char(0x80 | (code >> 12 & 0x3F));
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

}  // namespace

// In a text of 5 bytes a fault at byte 2 sets end_ to 3, and one at the end sets it to 6, however
// far past the end `at` is.
JsonScanner::Token JsonScanner::fault_at(size_t at) {
  end_ = (at < text_.size() ? at : text_.size()) + 1;
  return Token::kFault;
}

// A byte order mark may open the text; any other text that starts as one does is refused.
JsonScanner::Token JsonScanner::first() {
  at_ = 0;
  event_end_ = 0;
  if (!text_.empty() && uint8_t(text_[0]) == 0xEF) {
    // next() has not run yet, and fail() cuts the faulty token from begin_.
    begin_ = 0;
    for (size_t i = 1; i < 3; ++i)
      if (i >= text_.size() || uint8_t(text_[i]) != (i == 1 ? 0xBB : 0xBF)) return fault_at(i);
    at_ = 3;
  }
  return next();
}

JsonScanner::Token JsonScanner::other_token() {
  const char* const s = text_.data();
  const size_t at = at_;
  const char c = s[at];
  switch (c) {
    case '"': {
      size_t i = at + 1;
      while (kBytes[uint8_t(s[i])] & kPlain) ++i;
      // Replaces the last string's value with this one's plain opening bytes; string() appends the
      // rest.
      string_.assign(s + at + 1, i - at - 1);
      return string(i);
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case '-':
      return number();
    case 't':
      return literal("true", 4, Token::kTrue);
    case 'f':
      return literal("false", 5, Token::kFalse);
    case 'n':
      return literal("null", 4, Token::kNull);
    default:
      return fault_at(at);
  }
}

JsonScanner::Token JsonScanner::literal(const char* word, size_t length, Token token) {
  // The text's terminator stops a word cut short, as no letter of one.
  for (size_t i = 1; i < length; ++i)
    if (text_[at_ + i] != word[i]) return fault_at(at_ + i);
  at_ += length;
  end_ = at_;
  return token;
}

JsonScanner::Token JsonScanner::string(size_t i) {
  const size_t n = text_.size();
  const char* const s = text_.data();
  for (;;) {
    const size_t run = i;
    while (kBytes[uint8_t(s[i])] & kPlain) ++i;
    string_.append(s + run, i - run);
    // Tested by position, not by value: a NUL inside the text goes on to the control character
    // fault below.
    if (i >= n) return fault_at(n);
    const uint8_t c = uint8_t(s[i]);
    if (c == '"') {
      // Set only at the closing quote, because appending may move string_'s bytes and leave an
      // earlier view dangling.
      string_view_ = string_;
      at_ = i + 1;
      end_ = at_;
      return Token::kString;
    }
    if (c < 0x20) return fault_at(i);
    if (c == '\\') {
      char plain = 0;
      switch (s[i + 1]) {
        case '"':
          plain = '"';
          break;
        case '\\':
          plain = '\\';
          break;
        case '/':
          plain = '/';
          break;
        case 'b':
          plain = '\b';
          break;
        case 'f':
          plain = '\f';
          break;
        case 'n':
          plain = '\n';
          break;
        case 'r':
          plain = '\r';
          break;
        case 't':
          plain = '\t';
          break;
        case 'u':
          break;
        default:  // the terminator, too, when the text ends after the backslash
          return fault_at(i + 1);
      }
      if (plain) {
        string_ += plain;
        i += 2;
        continue;
      }
      // \uXXXX: the four hex digits after i, or the place of the first that is not one.
      auto code_unit = [&](size_t from, uint32_t& unit) {
        unit = 0;
        for (size_t k = from; k < from + 4; ++k) {
          const int v = hex_value(s[k]);
          if (v < 0) return k;
          unit = unit << 4 | uint32_t(v);
        }
        // Zero can mean success, since a bad digit always comes after the opening quote and so
        // never at byte 0.
        return size_t(0);
      };
      uint32_t code;
      if (const size_t bad = code_unit(i + 2, code)) return fault_at(bad);
      i += 6;
      // A high surrogate must be followed at once by a low one. D83D then DE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600.
      if (code >= 0xD800 && code <= 0xDBFF) {
        if (s[i] != '\\') return fault_at(i);
        if (s[i + 1] != 'u') return fault_at(i + 1);
        uint32_t low;
        if (const size_t bad = code_unit(i + 2, low)) return fault_at(bad);
        if (low < 0xDC00 || low > 0xDFFF) return fault_at(i + 5);
        i += 6;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code <= 0xDFFF) {
        // A low surrogate with no high one before it: i is already past the escape, so the fault
        // falls on its last hex digit.
        return fault_at(i - 1);
      }
      append_utf8(string_, code);
      continue;
    }
    // Well-formed UTF-8 only: the bytes each lead byte allows after it, as nlohmann checks them.
    uint8_t low = 0x80, high = 0xBF;
    size_t length;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      // The narrowed ranges refuse longer forms than needed (E0, F0), surrogates (ED) and values
      // above 0x10FFFF (F4). They hold for the second byte only, so the loop widens them again
      // after it.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return fault_at(i);
    }
    for (size_t k = 1; k < length; ++k) {
      const uint8_t next = uint8_t(s[i + k]);
      if (next < low || next > high) return fault_at(i + k);
      low = 0x80;
      high = 0xBF;
    }
    string_.append(s + i, length);
    i += length;
  }
}

JsonScanner::Token JsonScanner::number() {
  const char* const s = text_.data();
  size_t i = at_;
  const bool negative = s[i] == '-';
  if (negative && !digit(s[++i])) return fault_at(i);
  const size_t digits = i;
  // Summed as it is read; a value of 20 digits or more is summed again below, with care.
  uint64_t value = uint64_t(s[i++] - '0');
  // A leading zero ends the whole part: -01 reads as 0 and leaves the 1 as the next token, which
  // scan() refuses.
  if (value != 0)
    while (digit(s[i])) value = value * 10 + uint64_t(s[i++] - '0');
  if (s[i] != '.' && (s[i] | 0x20) != 'e') {
    at_ = end_ = i;
    const size_t count = i - digits;
    // 19 digits always fit in 64 unsigned bits, and 21 never do, as there are no leading zeros.
    // Only 20 need the checked sum: 18446744073709551615 fits, one more does not.
    bool fits = count < 20;
    if (count == 20) {
      value = 0;
      fits = true;
      for (size_t k = digits; fits && k < i; ++k)
        fits = !__builtin_mul_overflow(value, 10, &value) &&
               !__builtin_add_overflow(value, uint64_t(s[k] - '0'), &value);
    }
    if (fits && !negative) {
      unsigned_ = value;
      return Token::kUnsigned;
    }
    if (fits && value <= uint64_t(INT64_MAX) + 1) {
      // Only negative numbers get here. 9223372036854775808 has no positive int64_t to negate, so
      // it is given as INT64_MIN directly.
      integer_ = value == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(value);
      return Token::kInteger;
    }
  } else {
    if (s[i] == '.') {
      if (!digit(s[++i])) return fault_at(i);
      while (digit(s[i])) ++i;
    }
    if ((s[i] | 0x20) == 'e') {
      ++i;
      if (s[i] == '+' || s[i] == '-') ++i;
      if (!digit(s[i])) return fault_at(i);
      while (digit(s[i])) ++i;
    }
    at_ = end_ = i;
  }
  // A fraction, or a whole number too large for 64 bits: a double, as nlohmann makes it.
  written_.assign(s + begin_, i - begin_);
  // strtod needs a terminated string, hence the copy. A number too large gives infinity, which
  // scan() reports as an overflow.
  float_ = std::strtod(written_.c_str(), nullptr);
  return Token::kFloat;
}

}  // namespace formats
