/*
 * Packs numbers into bytes, highest bit first, and turns the bits into base32 digits and back;
 * BitReader fills its bytes through a BitWriter, so both share one packing.
 */
#include "formats/base32.h"

namespace formats {

int base32_value(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (c == 'I' || c == 'L') return 1;
  if (c == 'O') return 0;
  for (int value = 0; value < 32; ++value)
    if (kBase32Digits[value] == c) return value;
  return -1;
}

void BitWriter::put(uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    if (bits_ % 8 == 0) bytes_.push_back(0);
    if ((value >> i) & 1u) bytes_.back() |= uint8_t(0x80u >> (bits_ % 8));
    ++bits_;
  }
}

std::string BitWriter::base32() const {
  std::string text;
  // Eight one bits become 11111 and 11100, that is 31 and 28, or "ZW".
  for (size_t at = 0; at < bits_; at += 5) {
    int value = 0;
    for (size_t bit = at; bit < at + 5; ++bit)
      value = value << 1 | (bit < bits_ ? (bytes_[bit / 8] >> (7 - bit % 8)) & 1 : 0);
    text += kBase32Digits[value];
  }
  return text;
}

BitReader::BitReader(const std::string& digits) {
  BitWriter bits;
  // put() keeps the low five bits, so the -1 of an invalid character would pass as 31: check
  // digits beforehand.
  for (char c : digits) bits.put(uint32_t(base32_value(c)), 5);
  bytes_ = bits.bytes();
}

uint32_t BitReader::take(int bits) {
  uint32_t value = 0;
  for (int i = 0; i < bits; ++i, ++at_) {
    const uint32_t bit = at_ / 8 < bytes_.size() ? (bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u : 0u;
    value = value << 1 | bit;
  }
  return value;
}

}  // namespace formats
