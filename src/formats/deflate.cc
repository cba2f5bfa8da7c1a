#include "formats/deflate.h"

#include <array>
#include <cstring>

namespace formats {
namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr uint64_t kAdlerModulus = 65521;

constexpr uint32_t reversed(uint32_t code, int length) {
  uint32_t out = 0;
  for (int i = 0; i < length; ++i) out |= ((code >> i) & 1) << (length - 1 - i);
  return out;
}

struct Code {
  uint32_t bits;  // already reversed, to be written lowest bit first
  int length;
};

// The fixed literal/length codes of deflate (RFC 1951, 3.2.6).
constexpr std::array<Code, 288> fixed_codes() {
  std::array<Code, 288> codes{};
  for (int v = 0; v < 288; ++v) {
    if (v < 144)
      codes[v] = {reversed(0x30 + v, 8), 8};
    else if (v < 256)
      codes[v] = {reversed(0x190 + v - 144, 9), 9};
    else if (v < 280)
      codes[v] = {reversed(v - 256, 7), 7};
    else
      codes[v] = {reversed(0xC0 + v - 280, 8), 8};
  }
  return codes;
}

struct LengthCode {
  Code code;
  uint32_t extra;
  int extra_bits;
};

constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// For each match length 3..258: its length code with the extra bits after it.
constexpr std::array<LengthCode, kMaxMatch + 1> length_codes(const std::array<Code, 288>& codes) {
  std::array<LengthCode, kMaxMatch + 1> table{};
  for (int i = 0; i < 29; ++i) {
    const int end = i == 28 ? 259 : kLengthBase[i + 1];
    for (int length = kLengthBase[i]; length < end; ++length)
      table[length] = {codes[257 + i], uint32_t(length - kLengthBase[i]), kLengthExtra[i]};
  }
  return table;
}

constexpr std::array<Code, 288> kCodes = fixed_codes();
constexpr std::array<LengthCode, kMaxMatch + 1> kLengths = length_codes(kCodes);

}  // namespace

RunDeflater::RunDeflater() : out_("\x78\x01", 2) {  // 32 KiB window, fastest level
  // Room for a sheet's stream from the start: growing a long string copies it again and again.
  out_.reserve(256 << 10);
  put(1 | 1 << 1, 3);  // the final block, with fixed codes
}

void RunDeflater::put(uint32_t bits, int count) {
  bit_buffer_ |= uint64_t(bits) << bits_filled_;
  bits_filled_ += count;
  if (bits_filled_ < 32) return;
  // Four whole bytes at a time.
  const char bytes[4] = {char(bit_buffer_), char(bit_buffer_ >> 8), char(bit_buffer_ >> 16),
                         char(bit_buffer_ >> 24)};
  out_.append(bytes, 4);
  bit_buffer_ >>= 32;
  bits_filled_ -= 32;
}

void RunDeflater::add(const uint8_t* bytes, size_t size) {
  for (size_t at = 0; at < size;) {
    if (bytes[at] != run_value_) {
      flush_run();
      run_value_ = bytes[at];
    }
    // Eight bytes at a time through a long run, then byte by byte to its end.
    size_t end = at;
    const uint64_t eight = 0x0101010101010101ull * uint8_t(run_value_);
    uint64_t word;
    while (end + 8 <= size && (std::memcpy(&word, bytes + end, 8), word == eight)) end += 8;
    while (end < size && bytes[end] == run_value_) ++end;
    run_length_ += end - at;
    at = end;
  }
}

void RunDeflater::add_run(uint8_t value, size_t count) {
  if (count == 0) return;
  if (value != run_value_) {
    flush_run();
    run_value_ = value;
  }
  run_length_ += count;
}

void RunDeflater::flush_run() {
  if (run_length_ == 0) return;
  const uint8_t value = uint8_t(run_value_);
  // Adler-32 over the run at once: n bytes of v add n v to the first sum and, to the second, n
  // times the first sum before them and v n (n + 1) / 2.
  const uint64_t n = run_length_;
  adler_b_ =
      (adler_b_ + (n % kAdlerModulus) * adler_a_ + value * ((n * (n + 1) / 2) % kAdlerModulus)) %
      kAdlerModulus;
  adler_a_ = (adler_a_ + (n % kAdlerModulus) * value) % kAdlerModulus;

  put(kCodes[value].bits, kCodes[value].length);
  uint64_t left = n - 1;
  while (left >= uint64_t(kMinMatch)) {
    const int length = int(left < uint64_t(kMaxMatch) ? left : uint64_t(kMaxMatch));
    const LengthCode& code = kLengths[length];
    put(code.code.bits, code.code.length);
    put(code.extra, code.extra_bits);
    put(0, 5);  // distance code 0: the byte just before
    left -= uint64_t(length);
  }
  for (; left > 0; --left) put(kCodes[value].bits, kCodes[value].length);
  run_length_ = 0;
}

std::string RunDeflater::finish() {
  flush_run();
  put(kCodes[256].bits, kCodes[256].length);  // end of block
  for (; bits_filled_ > 0; bits_filled_ -= 8, bit_buffer_ >>= 8)
    out_.push_back(char(bit_buffer_ & 0xFF));
  const uint32_t check = uint32_t(adler_b_ << 16 | adler_a_);
  for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(char(check >> shift & 0xFF));
  return std::move(out_);
}

std::string deflate_runs(const std::string& data) {
  RunDeflater deflater;
  deflater.add(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  return deflater.finish();
}

}  // namespace formats
