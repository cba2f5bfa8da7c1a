/*
 * Finds places in UTF-8 text and names them for messages. sequence_length decides what is well
 * formed; first_bad_byte steps through a text with it, and describe_character uses it to choose
 * between quoting a character and giving its byte.
 */
#include "table/text.h"

#include <cstdio>

namespace table {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `at`, or 0.
size_t sequence_length(const std::string& text, size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  size_t length;
  unsigned min;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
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
  if (at + length > text.size()) return 0;
  // The mask drops the length bits of the first byte. For C3 A9 it is 0x1F, leaving 3; then 3 << 6
  // | 0x29 gives 0xE9.
  unsigned code = c & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if (!continuation(next)) return 0;
    code = code << 6 | (next & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates and codes past the end of
  // Unicode.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

// Columns count characters, not bytes: in "é=" the equals sign is at offset 2 but column 2. An
// offset past the end gives the place of the end.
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
  if (length == 0) {
    char byte[16];
    std::snprintf(byte, sizeof byte, "byte 0x%02X", c);
    return byte;
  }
  return "'" + text.substr(offset, length) + "'";
}

size_t first_bad_byte(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    // Tested apart, as sequence_length takes a zero byte for a valid character.
    if (text[at] == '\0') return at;
    const size_t length = sequence_length(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string::npos;
}

}  // namespace table
