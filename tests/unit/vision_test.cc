/*
 * Checks how a vision written as text becomes a deficiency with a severity, and how colours look
 * through it. The name tests go from text to Vision and back, and ask for the reason when a name
 * is refused. The colour tests pack channel values into 16-bit words, pass them to seen_colour,
 * seen_linear or colour_distance, and compare the results between severities or with normal
 * vision. The tests share no state, so they can run in any order.
 */
#include "table/vision.h"

#include <gtest/gtest.h>

#include "kit/colour.h"
#include "table/measure.h"

namespace {

using table::Deficiency;
using table::Vision;

constexpr uint16_t word(int red, int green, int blue) {
  return kit::encode_word({red, green, blue});
}

TEST(Vision, NamesAreReadAsTheyAreWritten) {
  const struct {
    const char* name;
    Vision vision;
    // The one spelling that comes back out: full severity drops its suffix, so deutan:1.0 returns
    // as deutan, while severity 0 keeps its own and is not turned into normal.
    const char* written;
  } cases[] = {
      {"normal", Vision::kNormal, "normal"},
      {"deutan", Vision::kDeutan, "deutan"},
      {"deutan:1", Vision::kDeutan, "deutan"},
      {"deutan:1.0", Vision::kDeutan, "deutan"},
      {"deutan:0.6", {Deficiency::kDeutan, 6}, "deutan:0.6"},
      {"deutan:0.60", {Deficiency::kDeutan, 6}, "deutan:0.6"},
      {"protan:0.1", {Deficiency::kProtan, 1}, "protan:0.1"},
      {"tritan:0.5", {Deficiency::kTritan, 5}, "tritan:0.5"},
      {"tritan", Vision::kTritan, "tritan"},
      {"deutan:0", {Deficiency::kDeutan, 0}, "deutan:0"},
      {"greyscale", Vision::kGreyscale, "greyscale"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Vision> read = table::vision_by_name(c.name);
    ASSERT_TRUE(read);
    EXPECT_EQ(c.vision, *read);
    EXPECT_EQ(c.written, table::vision_name(*read));
  }
}

TEST(Vision, WrongNamesSayWhatIsWrong) {
  const struct {
    const char* name;
    // The severity is typed as a fraction though it is held in tenths: 0.6 is stored as 6, but
    // deutan:6 is refused.
    const char* fault;
  } cases[] = {
      {"Deutan", "is not one of normal, deutan, protan, tritan, greyscale, all"},
      {"deuteranopia", "is not one of normal, deutan, protan, tritan, greyscale, all"},
      {"", "is not one of normal, deutan, protan, tritan, greyscale, all"},
      {"all:1", "is not one of normal, deutan, protan, tritan, greyscale, all"},
      {"deutan:0.65", "has a severity that is not one of 0, 0.1, 0.2 ... 1"},
      {"deutan:1.1", "has a severity that is not one of 0, 0.1, 0.2 ... 1"},
      {"deutan:-0.1", "has a severity that is not one of 0, 0.1, 0.2 ... 1"},
      {"deutan:", "has a severity that is not one of 0, 0.1, 0.2 ... 1"},
      {"deutan:6", "has a severity that is not one of 0, 0.1, 0.2 ... 1"},
      {"deutan:0.6:0.6", "has a severity that is not one of 0, 0.1, 0.2 ... 1"},
      {"greyscale:1", "takes no severity: greyscale alone"},
      {"normal:0.5", "takes no severity: normal alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(table::vision_by_name(c.name));
    // The list reader also accepts all, yet it must refuse these names, all:1 included.
    EXPECT_FALSE(table::visions_by_name(c.name));
    EXPECT_EQ(c.fault, table::vision_fault(c.name));
  }
}

TEST(Vision, AllIsEveryFullVisionInOrder) {
  const std::vector<Vision> all = *table::visions_by_name("all");
  EXPECT_EQ(std::vector<Vision>({Vision::kNormal, Vision::kDeutan, Vision::kProtan, Vision::kTritan,
                                 Vision::kGreyscale}),
            all);
  EXPECT_EQ("all", table::visions_name(all));
  EXPECT_EQ(std::vector<Vision>({{Deficiency::kProtan, 3}}), table::visions_by_name("protan:0.3"));
  EXPECT_EQ("protan:0.3", table::visions_name({{Deficiency::kProtan, 3}}));
}

// A severity of 0 is normal vision and 1 the full dichromacy; between, the model's anomalous
// trichromacies see a red and a green closer the more severe they are.
TEST(Vision, SeveritiesRunFromNormalVisionToTheFullDichromacy) {
  for (Deficiency d : {Deficiency::kDeutan, Deficiency::kProtan, Deficiency::kTritan}) {
    SCOPED_TRACE(table::kVisionNames[int(d)]);
    // 97 is 3 * 32 + 1, so each step moves the lowest five bits by 1 and the next five by 3 plus
    // any carry, which varies the channels together over 338 colours.
    for (int colour = 0; colour < 1 << 15; colour += 97) {
      const uint16_t w = uint16_t(colour);
      EXPECT_EQ(table::seen_colour(w, Vision::kNormal), table::seen_colour(w, {d, 0}));
      EXPECT_EQ(table::seen_linear(w, Vision::kNormal), table::seen_linear(w, {d, 0}));
      // Severity 10 is ten tenths; the enum value doubles as the index into the table of full
      // visions.
      EXPECT_EQ(table::seen_linear(w, table::kFullVisions[int(d)]), table::seen_linear(w, {d, 10}));
    }
  }
  const uint16_t red = word(26, 2, 2), green = word(4, 18, 4);
  double before = table::colour_distance(red, green, Vision::kNormal, table::Measure::kCiede2000);
  for (int severity = 1; severity <= 10; ++severity) {
    SCOPED_TRACE(severity);
    const double now = table::colour_distance(red, green, {Deficiency::kDeutan, severity},
                                              table::Measure::kCiede2000);
    // Strict, so two neighbouring severities that gave the same distance would fail too.
    EXPECT_LT(now, before);
    before = now;
  }
}

TEST(Vision, GreyscaleKeepsOnlyTheLuminance) {
  // Each primary tests one weight nearly alone; the mixed colour tests their sum.
  for (const uint16_t w : {word(31, 0, 0), word(0, 31, 0), word(0, 0, 31), word(12, 20, 30)}) {
    const table::Linear grey = table::seen_linear(w, Vision::kGreyscale);
    const table::Linear light = table::seen_linear(w, Vision::kNormal);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    // The weights apply to linear light, not to the 0 to 31 channel values; the tolerance allows
    // for rounding.
    EXPECT_NEAR(0.2126 * light[0] + 0.7152 * light[1] + 0.0722 * light[2], grey[0], 1e-12);
  }
  // Rec. 709's weights add up to 1: white stays white.
  EXPECT_NEAR(table::seen_linear(word(31, 31, 31), Vision::kNormal)[0],
              table::seen_linear(word(31, 31, 31), Vision::kGreyscale)[0], 1e-12);
}

}  // namespace
