/*
 * Turns colour words into hex text and back. Text going out is built by hex(); text coming in goes
 * through hex_digit(), whose -1 makes the whole parse give nothing. The # form loses bit 15 and is
 * rounded to levels when read, so only the 0x form carries all 16 bits both ways.
 */
#include "kit/colour.h"

#include <algorithm>
#include <cstdio>

namespace kit {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace {

// `value` as `digits` upper-case hex digits after `prefix`; a whole listing prints thousands.
std::string hex(const char* prefix, uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  char text[16];
  size_t n = 0;
  while (*prefix && n < 8) text[n++] = *prefix++;
  // Starts at the highest digit wanted, so leading zeros are kept: 4 digits give shifts 12, 8, 4
  // and 0, and 0x1F becomes 001F.
  for (int shift = 4 * (std::min(digits, 8) - 1); shift >= 0; shift -= 4)
    text[n++] = kDigits[(value >> shift) & 15];
  return std::string(text, n);
}

}  // namespace

std::string preview_hex(uint16_t word) {
  const Components c = decode_word(word);
  return hex("#",
             uint32_t(preview_level(c.red)) << 16 | uint32_t(preview_level(c.green)) << 8 |
                 preview_level(c.blue),
             6);
}

std::string word_hex(uint16_t word) { return hex("0x", word, 4); }

std::optional<Components> parse_hex(const std::string& text) {
  const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
  if (text.size() != start + 6) return std::nullopt;
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = hex_digit(text[start + 2 * i]);
    const int low = hex_digit(text[start + 2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // FF gives 255, which level_from_8bit() caps at level 31; the preview then shows that as F8.
    channels[i] = high * 16 + low;
  }
  return Components(level_from_8bit(channels[0]), level_from_8bit(channels[1]),
                    level_from_8bit(channels[2]));
}

std::optional<uint16_t> parse_word(const std::string& text) {
  if (text.size() != 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  uint16_t word = 0;
  for (size_t i = 2; i < 6; ++i) {
    const int digit = hex_digit(text[i]);
    if (digit < 0) return std::nullopt;
    word = uint16_t(word << 4 | digit);
  }
  return word;
}

std::optional<uint16_t> parse_colour(const std::string& text) {
  // A word is six characters long, as RRGGBB is, but its x is no hex digit, so no text satisfies
  // both parsers.
  if (const std::optional<uint16_t> word = parse_word(text)) return word;
  if (const std::optional<Components> c = parse_hex(text)) return encode_word(*c);
  return std::nullopt;
}

}  // namespace kit
