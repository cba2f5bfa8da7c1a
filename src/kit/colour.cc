#include "kit/colour.h"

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

std::string preview_hex(uint16_t word) {
  const Components c = decode_word(word);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", preview_level(c.red), preview_level(c.green),
                preview_level(c.blue));
  return text;
}

std::string word_hex(uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", word);
  return text;
}

std::optional<Components> parse_hex(const std::string& text) {
  const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
  if (text.size() != start + 6) return std::nullopt;
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = hex_digit(text[start + 2 * i]);
    const int low = hex_digit(text[start + 2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = high * 16 + low;
  }
  return Components(level_from_8bit(channels[0]), level_from_8bit(channels[1]),
                    level_from_8bit(channels[2]));
}

}  // namespace kit
