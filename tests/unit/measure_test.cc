#include "table/measure.h"

#include <gtest/gtest.h>

#include "kit/colour.h"

namespace {

using table::Measure;
using table::Vision;

constexpr uint16_t word(int red, int green, int blue) {
  return kit::encode_word({red, green, blue});
}

// Kit colours on the game's levels (the preview shows each level times 8).
constexpr uint16_t kRed = word(26, 2, 2);      // #D01010
constexpr uint16_t kBlack = word(0, 0, 0);     // #000000
constexpr uint16_t kGreen = word(4, 18, 4);    // #209020
constexpr uint16_t kOlive = word(12, 18, 2);   // #609010, a green-yellow
constexpr uint16_t kBlue = word(0, 8, 28);     // #0040E0
constexpr uint16_t kWhite = word(31, 31, 31);  // #F8F8F8
constexpr uint16_t kNavy = word(0, 0, 12);     // #000060
constexpr uint16_t kYellow = word(31, 28, 0);  // #F8E000

// The calibration of the default threshold, as the README's table gives it: the confusions that
// the guidance on colour blindness in football names are closer than the threshold in the
// visions that confuse them, and the classic contrasts farther in every vision. Distances in the
// order of table::kFullVisions: normal, deutan, protan, tritan, greyscale.
TEST(Measure, TheDefaultThresholdParts) {
  const struct {
    const char* pair;
    uint16_t a, b;
    double distances[5];
  } pairs[] = {
      // Confusions: red looks dark to a protan; red and green are one to red-green viewers; blue
      // and green to a tritan; colours of one lightness on a black-and-white screen.
      {"red / black", kRed, kBlack, {42.70, 43.58, 30.34, 45.95, 31.08}},
      {"red / green", kRed, kGreen, {69.85, 4.19, 20.42, 61.85, 8.18}},
      {"red / green-yellow", kRed, kOlive, {61.33, 4.69, 21.80, 50.21, 10.53}},
      {"blue / green", kBlue, kGreen, {61.41, 62.55, 64.74, 21.46, 15.11}},
      // Contrasts, clear to everyone.
      {"white / navy", kWhite, kNavy, {92.14, 87.03, 81.82, 81.34, 88.22}},
      {"yellow / navy", kYellow, kNavy, {106.90, 102.81, 96.25, 79.75, 80.06}},
      {"black / white", kBlack, kWhite, {97.12, 97.12, 97.12, 97.12, 97.12}},
      {"red / white", kRed, kWhite, {50.45, 43.48, 56.56, 47.69, 41.09}},
      {"yellow / blue", kYellow, kBlue, {88.25, 84.53, 78.18, 52.66, 44.72}},
  };
  // Which of them clash in which vision, at the default threshold.
  const char* clashes[][5] = {
      {"", "", "protan", "", "greyscale"},
      {"", "deutan", "protan", "", "greyscale"},
      {"", "deutan", "protan", "", "greyscale"},
      {"", "", "", "tritan", "greyscale"},
      {"", "", "", "", ""},
      {"", "", "", "", ""},
      {"", "", "", "", ""},
      {"", "", "", "", ""},
      {"", "", "", "", ""},
  };
  static_assert(std::size(clashes) == std::size(pairs), "a row of clashes a pair");
  for (size_t p = 0; p < std::size(pairs); ++p) {
    SCOPED_TRACE(pairs[p].pair);
    for (int v = 0; v < table::kDeficiencyCount; ++v) {
      const Vision& vision = table::kFullVisions[v];
      SCOPED_TRACE(table::vision_name(vision));
      const double d = table::colour_distance(pairs[p].a, pairs[p].b, vision, Measure::kCiede2000);
      EXPECT_NEAR(pairs[p].distances[v], d, 0.005);
      EXPECT_EQ(*clashes[p][v] != 0, d < table::kCiede2000Threshold);
    }
  }
  EXPECT_EQ(table::kCiede2000Threshold, table::default_threshold(Measure::kCiede2000));
}

// The rgb measure is the tool's first: the preview's red, green and blue, Euclidean, with its
// threshold of 48, whatever the default now is.
TEST(Measure, RgbKeepsTheFirstMeasureAndItsThreshold) {
  EXPECT_EQ(48, table::default_threshold(Measure::kRgb));
  EXPECT_DOUBLE_EQ(248,
                   table::colour_distance(kBlack, word(31, 0, 0), Vision::kNormal, Measure::kRgb));
  EXPECT_NEAR(429.5, table::colour_distance(kBlack, kWhite, Vision::kNormal, Measure::kRgb), 0.05);
  EXPECT_EQ("rgb", std::string(table::kMeasureNames[int(Measure::kRgb)]));
  EXPECT_EQ(Measure::kCiede2000, table::measure_by_name("ciede2000"));
  EXPECT_FALSE(table::measure_by_name("RGB"));
}

// No two colours are as far apart as a measure's largest threshold, so a threshold past it finds
// every pair a clash, and the fix search every colour too close.
TEST(Measure, NoTwoColoursReachTheLargestThreshold) {
  for (Measure measure : {Measure::kCiede2000, Measure::kRgb}) {
    for (const Vision& vision : table::kFullVisions) {
      const std::vector<table::Point>& every = table::every_colour(vision, measure);
      double farthest = 0;
      for (const uint16_t corner : {kBlack, kWhite, word(0, 0, 31), word(31, 31, 0), word(0, 31, 0),
                                    word(31, 0, 31), word(31, 0, 0), word(0, 31, 31)})
        for (int colour = 0; colour < 1 << 15; ++colour)
          farthest =
              std::max(farthest, table::point_distance(every[corner], every[colour], measure));
      EXPECT_LT(farthest, table::max_threshold(measure) - 2) << table::vision_name(vision);
    }
  }
  // The table holds what the measure gives one colour at a time, bit 15 aside.
  const std::vector<table::Point>& deutan =
      table::every_colour(Vision::kDeutan, Measure::kCiede2000);
  EXPECT_EQ(table::colour_point(kOlive, Vision::kDeutan, Measure::kCiede2000), deutan[kOlive]);
  EXPECT_EQ(table::colour_point(kOlive | kit::kBit15, Vision::kDeutan, Measure::kCiede2000),
            deutan[kOlive]);
}

}  // namespace
