/*
 * Turns typed text into whole or decimal numbers within the caller's range, and words the refusal.
 * Both readers check the digits themselves before converting, so no prefix or exponent that C
 * would take gets through. number_fault() words the fault it is given, and tries read_decimal() to
 * tell a fraction from other text.
 */
#include "formats/numbers.h"

#include <cstdlib>
#include <limits>

#include "formats/text.h"

namespace formats {
namespace {

bool digits(const std::string& text, size_t from, size_t to) {
  // An empty range is no number, which refuses "", "-", "5." and ".5".
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

WholeNumber read_whole(const std::string& text, int64_t min, int64_t max) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t start = negative ? 1 : 0;
  if (!digits(text, start, text.size())) return {NumberFault::kNotDecimal, 0};
  // A minus before nothing but zeros is as much a sign too many as a plus is.
  if (negative && text.find_first_not_of('0', start) == std::string::npos)
    return {NumberFault::kNotDecimal, 0};
  int64_t value = 0;
  bool huge = false;
  for (size_t i = start; i < text.size(); ++i) {
    // Tested before the step, so that value * 10 + 9 cannot overflow.
    if (value > (INT64_MAX - 9) / 10) {
      huge = true;
      break;
    }
    value = value * 10 + (text[i] - '0');
  }
  // value is not negative before this, so the negation cannot overflow.
  if (negative) value = -value;
  if (huge || value < min || value > max) return {NumberFault::kOutOfRange, 0};
  return {NumberFault::kNone, value};
}

std::string number_fault(const std::string& what, const std::string& text, int64_t min, int64_t max,
                         NumberFault fault) {
  const std::string shown = text.empty() ? "\"\"" : echoed(text);
  if (fault == NumberFault::kNotDecimal) {
    // "1.5" is a decimal number, only not a whole one: that is what is said of it.
    const size_t from = !text.empty() && text[0] == '-' ? 1 : 0;
    // read_decimal() takes no sign, so "-1.5" is tried as "1.5"; "1.5.2" fails there and is called
    // no decimal number.
    const bool fraction =
        text.find('.') != std::string::npos &&
        read_decimal(text.substr(from), 0, std::numeric_limits<double>::max()).has_value();
    return what + " " + shown +
           (fraction ? " is not written as a whole number" : " is not a decimal number");
  }
  return what + " " + shown + " is out of " + std::to_string(min) + ".." + std::to_string(max);
}

std::optional<double> read_decimal(const std::string& text, double min, double max) {
  const size_t point = text.find('.');
  const bool whole = point == std::string::npos;
  if (!digits(text, 0, whole ? text.size() : point)) return std::nullopt;
  if (!whole && !digits(text, point + 1, text.size())) return std::nullopt;
  // A text of 400 nines becomes infinity here, which a finite max then refuses.
  const double value = std::strtod(text.c_str(), nullptr);
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace formats
