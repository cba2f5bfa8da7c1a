// The measures of how far apart two colours are, as a viewer with a vision sees them:
//   ciede2000  CIEDE2000 in CIELAB (table/ciede2000.h), as people see differences; the default.
//   rgb        Euclidean on the preview's red, green and blue, 0..255 a channel: the tool's first
//              measure, kept so that scripts that rely on its figures keep them.
// Each has its threshold: colours closer than it clash. CIEDE2000's is calibrated on the pairs
// the README's table lists: the confusions that the guidance on colour blindness in football
// names are closer than it in the visions that confuse them, the classic contrasts farther in
// every vision.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "table/vision.h"

namespace table {

enum class Measure { kCiede2000, kRgb };

// The names the tool and the studio take and write, in the order of Measure.
inline constexpr const char* kMeasureNames[] = {"ciede2000", "rgb"};
static_assert(std::size(kMeasureNames) == int(Measure::kRgb) + 1, "a name for every measure");

std::optional<Measure> measure_by_name(const std::string& name);

// The default threshold of each measure, and the largest a threshold may be (a distance no two
// colours reach: black to white in rgb, 255 x sqrt(3) rounded up, is 442).
inline constexpr double kCiede2000Threshold = 35;
inline constexpr double kRgbThreshold = 48;
inline constexpr double kCiede2000Max = 200;
inline constexpr double kRgbMax = 442;
double default_threshold(Measure measure);
double max_threshold(Measure measure);

// A colour where a measure measures it: CIELAB, or red, green and blue on the preview's scale.
using Point = std::array<double, 3>;

Point colour_point(uint16_t word, const Vision& vision, Measure measure);
double point_distance(const Point& x, const Point& y, Measure measure);
// Whether two points are closer than `threshold`: point_distance(x, y, measure) < threshold, found
// for most pairs by bounds that cost a few products (a search measures millions).
bool closer_than(const Point& x, const Point& y, Measure measure, double threshold);
// The distance of two words as a viewer with `vision` sees them in the preview.
double colour_distance(uint16_t a, uint16_t b, const Vision& vision, Measure measure);

// Every colour's point (colour_point), by its word with bit 15 clear (bit 15 never shows): made
// once a vision and measure, as each costs some powers a colour, and kept while the program runs.
const std::vector<Point>& every_colour(const Vision& vision, Measure measure);

}  // namespace table
