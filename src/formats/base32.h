// Crockford's base32, for text that people copy by hand and that chat and forums carry unchanged:
// the digits and the letters but I, L, O and U, so that no two look alike and nothing reads as a
// word or as markup. Read in any case, with I and L taken for 1 and O for 0, as Crockford reads
// them. Bits are packed most significant first, five to a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

inline constexpr char kBase32Digits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The value 0..31 of a character, or -1 when it is none of the alphabet's.
int base32_value(char c);

// Bits written most significant first.
class BitWriter {
 public:
  void put(uint32_t value, int bits);
  // The bits as text, the last character filled with zero bits.
  std::string base32() const;
  const std::vector<uint8_t>& bytes() const { return bytes_; }  // the last byte filled with zeros

 private:
  std::vector<uint8_t> bytes_;
  size_t bits_ = 0;
};

// Bits of a text of base32 digits (each one base32_value() takes), read most significant first.
class BitReader {
 public:
  explicit BitReader(const std::string& digits);
  uint32_t take(int bits);  // zero bits past the end
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace formats
