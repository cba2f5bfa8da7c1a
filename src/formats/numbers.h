// Numbers as the tool reads them from people: decimal digits only, so that "010" is ten and
// "0x1f" is no number at all, whatever C's prefixes would make of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace formats {

enum class NumberFault { kNone, kNotDecimal, kOutOfRange };

struct WholeNumber {
  NumberFault fault;
  int64_t value;
};

// A whole number written as decimal digits with an optional leading '-' (not before a zero),
// within min..max. A number too large for any type is out of range, not malformed.
WholeNumber read_whole(const std::string& text, int64_t min, int64_t max);

// "red 32 is out of 0..31", "team 0x1f is not a decimal number", "red 1.5 is not written as a
// whole number".
std::string number_fault(const std::string& what, const std::string& text, int64_t min, int64_t max,
                         NumberFault fault);

// A decimal number with an optional fraction ("48", "48.5"), within min..max; nothing for any
// other text (signs, exponents, "nan", "inf").
std::optional<double> read_decimal(const std::string& text, double min, double max);

}  // namespace formats
