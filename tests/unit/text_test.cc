#include "formats/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, EchoedTextIsCutAtSixtyCharactersNeverInsideOne) {
  const std::string ellipsis = "\u2026";
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "\u00f1";  // two bytes each
  EXPECT_EQ(sixty, formats::echoed(sixty));
  EXPECT_EQ(sixty.substr(0, 59 * 2) + ellipsis, formats::echoed(sixty + "x"));
  EXPECT_EQ("", formats::echoed(""));
  // A byte that is not UTF-8 counts as one character and is kept as it is.
  const std::string a59(59, 'a');
  EXPECT_EQ(a59 + ellipsis, formats::echoed(a59 + "\xff" + "bc"));
  EXPECT_EQ(a59 + "\xff", formats::echoed(a59 + "\xff"));
}

TEST(Text, NamesThatLookAlikeAndWhereTheyDiffer) {
  EXPECT_TRUE(formats::look_alike("Espa\u00f1a 1", "espana 1"));
  EXPECT_TRUE(formats::look_alike("Espa\u00f1a 1", "Espan\u0303a\u00a0 1 "));
  EXPECT_TRUE(formats::look_alike("Gales", "Ga\u200bles"));  // a zero-width space
  EXPECT_FALSE(formats::look_alike("Gales", "Gales2"));
  EXPECT_EQ("U+00F1 vs n U+0303",
            formats::code_point_difference("Espa\u00f1a 1", "Espan\u0303a 1"));
  EXPECT_EQ("nothing vs U+200B", formats::code_point_difference("Gales", "Ga\u200bles"));
  EXPECT_EQ("1 vs U+FFFD", formats::code_point_difference("a1", "a\xff"));
}

// Each wrong sequence is found wherever it stands among ASCII read eight bytes at a time, and
// right ones anywhere are passed.
TEST(Text, TheFirstBadByteIsFoundAtAnyOffset) {
  using namespace std::string_literals;
  const std::string bad[] = {
      "\0"s, "\x80", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};
  const std::string good[] = {"\u00f1", "\u20ac", "\U0001F600", "\x7F"};
  for (size_t at = 0; at < 20; ++at) {
    const std::string before(at, 'a'), after(19 - at, 'b');
    for (const std::string& b : bad)
      EXPECT_EQ(at, formats::first_bad_byte(before + b + after)) << at << " " << b.size();
    for (const std::string& g : good) {
      EXPECT_EQ(std::string::npos, formats::first_bad_byte(before + g + after)) << at;
      EXPECT_EQ(at + g.size(), formats::first_bad_byte(before + g + "\xFF" + after)) << at;
    }
  }
}

}  // namespace
