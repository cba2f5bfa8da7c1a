#include "kit/checksum.h"

#include <array>

namespace kit {
namespace {

// The remainder of each byte, worked out once: a byte a step rather than a bit a step.
constexpr std::array<uint32_t, 256> remainders() {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    table[byte] = crc;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kRemainders = remainders();

}  // namespace

uint32_t crc32(const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ kRemainders[(crc ^ bytes[i]) & 0xFF];
  return ~crc;
}

}  // namespace kit
