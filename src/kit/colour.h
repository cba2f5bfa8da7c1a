// The colour word: one kit colour of the game, 16 bits.
//
//   bits 0-4    red    0..31
//   bits 5-9    green  0..31
//   bits 10-14  blue   0..31
//   bit 15      belongs to no colour; it travels as the value-32 bit of blue, so blue is 0..63
//
// A word decodes into its components and encodes back bit for bit, bit 15 included. The preview
// shows each component times 8 kept to 8 bits (a "preview level"), so bit 15 never shows.
// This header is the one definition of the components, their limits and their hex form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kit {

// The game's scale: levels 0..31 for each component.
inline constexpr int kLevelMax = 31;
// Blue carries bit 15 as its value 32, so a blue of 32..63 is a word with bit 15 set.
inline constexpr int kBlueMax = 63;
inline constexpr int kBlueBit15 = 32;
inline constexpr uint16_t kBit15 = 0x8000;

enum class Component { kRed, kGreen, kBlue };
inline constexpr Component kComponentsInOrder[] = {Component::kRed, Component::kGreen,
                                                   Component::kBlue};

constexpr const char* component_name(Component c) {
  return c == Component::kRed ? "red" : c == Component::kGreen ? "green" : "blue";
}

// The largest value a component takes in a word: 31 for red and green, 63 for blue.
constexpr int component_max(Component c) { return c == Component::kBlue ? kBlueMax : kLevelMax; }

struct Components {
  constexpr Components() = default;
  constexpr Components(int red_level, int green_level, int blue_level)
      : red(static_cast<uint8_t>(red_level)),
        green(static_cast<uint8_t>(green_level)),
        blue(static_cast<uint8_t>(blue_level)) {}

  constexpr int operator[](Component c) const {
    return c == Component::kRed ? red : c == Component::kGreen ? green : blue;
  }

  uint8_t red = 0;    // 0..31
  uint8_t green = 0;  // 0..31
  uint8_t blue = 0;   // 0..63, bit 15 of the word as the value 32
};

constexpr bool in_range(Components c) {
  return c.red <= kLevelMax && c.green <= kLevelMax && c.blue <= kBlueMax;
}

// The components of a word given as its two bytes, low byte first, as a record holds it.
constexpr Components decode_word(uint8_t low, uint8_t high) {
  return Components(low & 0x1F, (low >> 5) + (high & 3) * 8, high >> 2);
}

constexpr Components decode_word(uint16_t word) {
  return decode_word(static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8));
}

// Within the limits above the three fields never overlap and no bit is lost.
constexpr uint16_t encode_word(Components c) {
  return static_cast<uint16_t>(c.blue * 1024 + c.green * 32 + c.red);
}

// A component on the 0..255 scale of the preview: times 8, kept to 8 bits.
constexpr uint8_t preview_level(int value) { return static_cast<uint8_t>(value * 8); }

// A channel on the 0..255 scale to the nearest level 0..31 as the preview shows levels (level x
// 8), so that a colour shown as hex reads back as the same level.
constexpr int level_from_8bit(int channel) {
  const int level = (channel + 4) / 8;
  return level > kLevelMax ? kLevelMax : level;
}

// "#RRGGBB" of a word as the preview shows it.
std::string preview_hex(uint16_t word);

// "0x1F4A": the word itself.
std::string word_hex(uint16_t word);

// Reads exactly six hex digits, with or without a leading '#', and rounds each channel to its
// nearest level. Anything else (signs, spaces, "0x", fewer or more digits) gives nothing.
std::optional<Components> parse_hex(const std::string& text);

// Reads a word as word_hex writes it: "0x" and exactly four hex digits, either of them in either
// case.
std::optional<uint16_t> parse_word(const std::string& text);

// A colour as the tool takes one where a single word names it: #RRGGBB or RRGGBB as parse_hex
// reads it (bit 15 clear), or a word 0xHHHH exactly, bit 15 included; the two forms that `show`
// prints of every slot.
std::optional<uint16_t> parse_colour(const std::string& text);

}  // namespace kit
