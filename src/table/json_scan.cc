/*
 * Splits a JSON text into tokens, one for each call. A scan starts with first(), which resets the
 * position and steps over a byte order mark, and goes on with next(). begin_ and end_ bound the
 * current token, at_ is where the next scan starts, and the value of a string or number stays in a
 * member until a later token overwrites it. Only the tokens are checked, not their order: commas,
 * colons and nesting are left to the caller.
 */
#include "table/json_scan.h"

#include <array>
#include <cstdlib>

namespace table {
namespace {

// What each byte is to the reader, looked up once per byte of the text.
enum Class : uint8_t {
  // The values are bits, as a byte can be both: a blank is 3, a tab only 1. Bytes from 0x80 up
  // stay 0, which sends them to the UTF-8 check in string().
  kSpace = 1,
  kPlain = 2,  // stands for itself inside a string: not a quote, a backslash, control or non-ASCII
};

constexpr std::array<uint8_t, 256> classes() {
  std::array<uint8_t, 256> table{};
  for (int c = 0x20; c < 0x80; ++c) table[c] = kPlain;
  table['"'] = 0;
  table['\\'] = 0;
  for (char c : {' ', '\t', '\n', '\r'}) table[uint8_t(c)] |= kSpace;
  return table;
}
constexpr std::array<uint8_t, 256> kClasses = classes();

bool digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate, as string() ensures. For example
// 0x20AC takes the three-byte branch and gives E2 82 AC.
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

// Sets end_ one past the offending byte, with the end of the text counted as a byte: "tru" faults
// at 3 and gives end_ 4. at_ does not move, so calling next() again does not get past the fault.
JsonScanner::Token JsonScanner::fault_at(size_t at) {
  end_ = (at < text_.size() ? at : text_.size()) + 1;
  return Token::kFault;
}

// A byte order mark may open the text; any other text that starts as one does is refused.
JsonScanner::Token JsonScanner::first() {
  at_ = 0;
  event_end_ = 0;
  if (!text_.empty() && uint8_t(text_[0]) == 0xEF) {
    begin_ = 0;
    for (size_t i = 1; i < 3; ++i)
      if (i >= text_.size() || uint8_t(text_[i]) != (i == 1 ? 0xBB : 0xBF)) return fault_at(i);
    at_ = 3;
  }
  return next();
}

JsonScanner::Token JsonScanner::next() {
  const size_t n = text_.size();
  while (at_ < n && kClasses[uint8_t(text_[at_])] & kSpace) ++at_;
  begin_ = at_;
  if (at_ >= n) {
    end_ = n + 1;  // the end is read as a byte of its own
    return Token::kEnd;
  }
  Token token;
  switch (text_[at_]) {
    case '{':
      token = Token::kBeginObject;
      break;
    case '}':
      token = Token::kEndObject;
      break;
    case '[':
      token = Token::kBeginArray;
      break;
    case ']':
      token = Token::kEndArray;
      break;
    case ':':
      token = Token::kNameSeparator;
      break;
    case ',':
      token = Token::kValueSeparator;
      break;
    case 't':
      return literal("true", 4, Token::kTrue);
    case 'f':
      return literal("false", 5, Token::kFalse);
    case 'n':
      return literal("null", 4, Token::kNull);
    case '"':
      return string();
    case '-':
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
      return number();
    case '\0':
      // nlohmann takes a NUL for the end, as a C string's.
      end_ = ++at_;
      return Token::kEnd;
    default:
      return fault_at(at_);
  }
  end_ = ++at_;
  return token;
}

// next() has matched the first letter, so the loop starts at 1. What follows the word is not
// looked at: "truex" gives kTrue, and the x faults on the next call.
JsonScanner::Token JsonScanner::literal(const char* word, size_t length, Token token) {
  for (size_t i = 1; i < length; ++i)
    if (at_ + i >= text_.size() || text_[at_ + i] != word[i]) return fault_at(at_ + i);
  at_ += length;
  end_ = at_;
  return token;
}

// Decodes into string_: runs of plain bytes are copied whole, and the loop stops only at a quote,
// an escape, a control byte or a non-ASCII byte.
JsonScanner::Token JsonScanner::string() {
  const size_t n = text_.size();
  const char* const s = text_.data();
  string_.clear();
  size_t i = at_ + 1;
  for (;;) {
    const size_t run = i;
    while (i < n && kClasses[uint8_t(s[i])] & kPlain) ++i;
    string_.append(s + run, i - run);
    if (i >= n) return fault_at(n);
    const uint8_t c = uint8_t(s[i]);
    if (c == '"') {
      at_ = i + 1;
      end_ = at_;
      return Token::kString;
    }
    if (c < 0x20) return fault_at(i);
    if (c == '\\') {
      if (i + 1 >= n) return fault_at(n);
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
        default:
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
          const int v = k < n ? hex_value(s[k]) : -1;
          if (v < 0) return k;
          unit = unit << 4 | uint32_t(v);
        }
        // Zero can mean success because the digits start at index 3 at the earliest, so no bad
        // digit is ever at 0.
        return size_t(0);
      };
      uint32_t code;
      if (const size_t bad = code_unit(i + 2, code)) return fault_at(bad);
      i += 6;
      if (code >= 0xD800 && code <= 0xDBFF) {
        if (i >= n || s[i] != '\\') return fault_at(i);
        if (i + 1 >= n || s[i + 1] != 'u') return fault_at(i + 1);
        uint32_t low;
        if (const size_t bad = code_unit(i + 2, low)) return fault_at(bad);
        // The fault is put at the last hex digit, where the value is first known; a lone low
        // surrogate below is treated alike.
        if (low < 0xDC00 || low > 0xDFFF) return fault_at(i + 5);
        i += 6;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code <= 0xDFFF) {
        return fault_at(i - 1);
      }
      append_utf8(string_, code);
      continue;
    }
    // Well-formed UTF-8 only: the bytes each lead byte allows after it, as nlohmann checks them.
    uint8_t low = 0x80, high = 0xBF;
    size_t length;
    // The narrowed limits shut out overlong forms (E0, F0), surrogates (ED) and code points above
    // 0x10FFFF (F4). C0, C1, F5 and up, and stray continuation bytes reach the last branch.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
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
      // Past the end this reads 0, which is below any limit, so a cut-off sequence faults.
      const uint8_t next = i + k < n ? uint8_t(s[i + k]) : 0;
      if (next < low || next > high) return fault_at(i + k);
      // Only the first byte after the lead has special limits.
      low = 0x80;
      high = 0xBF;
    }
    string_.append(s + i, length);
    i += length;
  }
}

JsonScanner::Token JsonScanner::number() {
  const size_t n = text_.size();
  const char* const s = text_.data();
  size_t i = at_;
  const bool negative = s[i] == '-';
  if (negative && (++i >= n || !digit(s[i]))) return fault_at(i);
  const size_t digits = i;
  // A leading zero ends the whole part, so "01" scans as two numbers, 0 and 1, for the caller to
  // refuse.
  if (s[i] == '0')
    ++i;
  else
    while (i < n && digit(s[i])) ++i;
  const size_t whole_end = i;
  bool fraction = false;
  if (i < n && s[i] == '.') {
    fraction = true;
    if (++i >= n || !digit(s[i])) return fault_at(i);
    while (i < n && digit(s[i])) ++i;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    // An exponent alone makes the number a double too: 1e2 is kFloat, not 100 as kUnsigned.
    fraction = true;
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= n || !digit(s[i])) return fault_at(i);
    while (i < n && digit(s[i])) ++i;
  }
  at_ = i;
  end_ = i;
  if (!fraction) {
    // 19 digits always fit in 64 bits, 20 may; a whole number that does not fit is a double.
    const size_t count = whole_end - digits;
    uint64_t value = 0;
    bool fits = count <= 20;
    for (size_t k = digits; fits && k < whole_end; ++k) {
      const uint64_t d = uint64_t(s[k] - '0');
      if (count < 20)
        value = value * 10 + d;
      else
        fits =
            !__builtin_mul_overflow(value, 10, &value) && !__builtin_add_overflow(value, d, &value);
    }
    // 18446744073709551615 still comes out here; one more overflows, clears `fits` and goes on to
    // strtod.
    if (fits && !negative) {
      unsigned_ = value;
      return Token::kUnsigned;
    }
    if (fits && value <= uint64_t(INT64_MAX) + 1) {
      // The magnitude 9223372036854775808 has no positive int64_t to negate, so INT64_MIN is given
      // directly. "-0" becomes the integer 0.
      integer_ = value == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(value);
      return Token::kInteger;
    }
  }
  // strtod reads up to a NUL, so it gets a copy of just this token. The copy starts at begin_,
  // sign included, as at_ has already moved on. A number too large for a double, such as 1e999,
  // comes out as infinity.
  written_.assign(s + begin_, i - begin_);
  float_ = std::strtod(written_.c_str(), nullptr);
  return Token::kFloat;
}

}  // namespace table
