/*
 * Runs the same JSON text through the scanner and through nlohmann's parser, each rendered by
 * json_events as one string of events, and requires the two strings to be equal. The cases sit at
 * number limits, escapes, surrogates, UTF-8, byte order marks, early ends and deep nesting.
 */
#include "formats/json_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "json_events.h"

namespace {

using namespace std::string_literals;

// The scanner gives what nlohmann's parser gives, at the edges of what either reads; each case
// also says an event it must come to, so that it tests what it is meant to.
TEST(JsonScan, GivesNlohmannsEventsAndFaultPlaces) {
  // 10000 levels in 20000 bytes must be accepted, so depth alone is no fault here.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  const struct {
    // A std::string, since one case goes on after a NUL, which its s suffix keeps.
    std::string text;
    // Places count bytes from 1, and an early end lies one past the last byte: "-" faults at 2,
    // empty text at 1. In "string 14:" the number is the decoded length: eight one-byte
    // characters, two bytes for U+00E9 and four for the surrogate pair.
    const char* event;
  } cases[] = {
      {"18446744073709551615", "unsigned 18446744073709551615"},
      {"18446744073709551616", "float 18446744073709551616 0x1p+64"},
      {"-9223372036854775808", "integer -9223372036854775808"},
      {"-9223372036854775809", "float -9223372036854775809"},
      {"[-0, 0.5e-3, 1E+2, 10000000000000000000000]", "float 10000000000000000000000"},
      {"[1e400]", "number overflow at 6"},
      {"-", "fault at 2"},
      {"[01]", "fault at 3"},
      {"1.", "fault at 3"},
      {"1e+", "fault at 4"},
      {R"("\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")",
       "string 14:\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80"},
      {R"("\ud83d")", "fault at 8"},
      {R"("\ud83dx")", "fault at 8"},
      {R"("\ud83d\x")", "fault at 9"},
      {R"("\ud83d\u0041")", "fault at 13"},
      {R"("\ude00")", "fault at 7"},
      {R"("\u12G4")", "fault at 6"},
      {R"("\q")", "fault at 3"},
      {"\"a\x01\"", "fault at 3"},
      {"\"\xED\xA0\x80\"", "fault at 3"},
      {"\"\xF4\x90\x80\x80\"", "fault at 3"},
      {"\xEF\xBB\xBF{}", "accepted"},
      {"\xEF\xBB\xBE{}", "fault at 3"},
      {"{}\0garbage"s, "accepted"},
      {"{} x", "fault at 4"},
      {"{\"a\" 1}", "fault at 6"},
      {"[1,", "fault at 4"},
      {"{\"a\": tru", "fault at 10"},
      {"\"abc", "fault at 5"},
      {"", "fault at 1"},
      {deep, "accepted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const std::string events = json_events::of_scanner(c.text);
    EXPECT_EQ(json_events::of_nlohmann(c.text), events);
    EXPECT_NE(std::string::npos, events.find(c.event)) << events.substr(0, 400);
  }
}

}  // namespace
