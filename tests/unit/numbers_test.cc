/*
 * Pins down which texts are read as numbers and how a refused one is worded. read_whole gives a
 * value with a kind of fault, number_fault turns such a kind and the original text into a message,
 * and read_decimal gives an empty optional for what it refuses.
 */
#include "formats/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using formats::NumberFault;

TEST(Numbers, WholeNumbersAreDecimalDigitsOnly) {
  // A leading zero does not mean octal, so 010 is 10. -1 is a proper number below the range, while
  // -0 is not accepted as decimal at all. Twenty nines do not fit int64_t, yet must be reported as
  // out of range and not as malformed.
  const struct {
    const char* text;
    NumberFault fault;
    // Must be 0 whenever there is a fault.
    int64_t value;
  } cases[] = {
      {"0", NumberFault::kNone, 0},
      {"31", NumberFault::kNone, 31},
      {"010", NumberFault::kNone, 10},
      {"08", NumberFault::kNone, 8},
      {"32", NumberFault::kOutOfRange, 0},
      {"-1", NumberFault::kOutOfRange, 0},
      {"99999999999999999999", NumberFault::kOutOfRange, 0},
      {"0x1f", NumberFault::kNotDecimal, 0},
      {"+5", NumberFault::kNotDecimal, 0},
      {" 5", NumberFault::kNotDecimal, 0},
      {"5 ", NumberFault::kNotDecimal, 0},
      {"", NumberFault::kNotDecimal, 0},
      {"-", NumberFault::kNotDecimal, 0},
      {"-0", NumberFault::kNotDecimal, 0},
      {"-00", NumberFault::kNotDecimal, 0},
      {"1e1", NumberFault::kNotDecimal, 0},
      {"1.0", NumberFault::kNotDecimal, 0},
  };
  for (const auto& c : cases) {
    const formats::WholeNumber n = formats::read_whole(c.text, 0, 31);
    EXPECT_EQ(c.fault, n.fault) << c.text;
    EXPECT_EQ(c.value, n.value) << c.text;
  }
  EXPECT_EQ("green 32 is out of 0..31",
            formats::number_fault("green", "32", 0, 31, NumberFault::kOutOfRange));
  EXPECT_EQ("team 0x1 is not a decimal number",
            formats::number_fault("team", "0x1", 1, 89, NumberFault::kNotDecimal));
  // A fraction is a decimal number, only not a whole one.
  for (const char* text : {"1.5", "-2.5", "1.0"})
    EXPECT_EQ(std::string("red ") + text + " is not written as a whole number",
              formats::number_fault("red", text, 0, 31, NumberFault::kNotDecimal));
  // The fault kind is the same as above, so the wording depends on the text itself: these lack
  // digits around a single point.
  for (const char* text : {"1.", ".5", "1.5.2", "1e1", "-"})
    EXPECT_EQ(std::string("red ") + text + " is not a decimal number",
              formats::number_fault("red", text, 0, 31, NumberFault::kNotDecimal));
}

TEST(Numbers, DecimalsTakeAFractionButNoSignExponentOrSpecialValue) {
  EXPECT_EQ(48, formats::read_decimal("48", 0, 442));
  EXPECT_EQ(48.5, formats::read_decimal("48.5", 0, 442));
  // The upper bound is included; 443 below is refused.
  EXPECT_EQ(442, formats::read_decimal("442", 0, 442));
  for (const char* text : {"nan", "inf", "-1", "+1", "1e2", "443", ".5", "5.", "", "0x10"})
    EXPECT_EQ(std::nullopt, formats::read_decimal(text, 0, 442)) << text;
}

}  // namespace
