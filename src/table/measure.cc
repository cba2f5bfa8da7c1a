#include "table/measure.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "table/ciede2000.h"

namespace table {

std::optional<Measure> measure_by_name(const std::string& name) {
  for (int i = 0; i < int(std::size(kMeasureNames)); ++i)
    if (name == kMeasureNames[i]) return Measure(i);
  return std::nullopt;
}

double default_threshold(Measure measure) {
  return measure == Measure::kRgb ? kRgbThreshold : kCiede2000Threshold;
}

double max_threshold(Measure measure) { return measure == Measure::kRgb ? kRgbMax : kCiede2000Max; }

Point colour_point(uint16_t word, const Vision& vision, Measure measure) {
  if (measure == Measure::kRgb) return seen_colour(word, vision);
  return lab_from_linear(seen_linear(word, vision));
}

double point_distance(const Point& x, const Point& y, Measure measure) {
  if (measure == Measure::kCiede2000) return ciede2000(x, y);
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (x[i] - y[i]) * (x[i] - y[i]);
  return std::sqrt(sum);
}

bool closer_than(const Point& x, const Point& y, Measure measure, double threshold) {
  const double dl = x[0] - y[0], da = x[1] - y[1], db = x[2] - y[2];
  const double limit = threshold * threshold;
  if (measure == Measure::kRgb) return dl * dl + da * da + db * db < limit;
  // CIEDE2000's weights S_L, S_C and S_H are each at least 1; its rotation term at most doubles
  // the chroma and hue part and leaves it at least 0; G stretches a* by at most 1.5. So the
  // difference is at least |dL| / S_L and at most sqrt(dL^2 + 2 (1.5^2 da^2 + db^2)). The margins
  // keep rounding from deciding what the formula would.
  const double l50 = (x[0] + y[0]) / 2 - 50;
  const double s_l = 1 + 0.015 * l50 * l50 / std::sqrt(20 + l50 * l50);
  if (dl * dl >= s_l * s_l * limit * (1 + 1e-9)) return false;
  if (dl * dl + 4.5 * da * da + 2 * db * db < limit * (1 - 1e-9)) return true;
  return ciede2000(x, y) < threshold;
}

double colour_distance(uint16_t a, uint16_t b, const Vision& vision, Measure measure) {
  return point_distance(colour_point(a, vision, measure), colour_point(b, vision, measure),
                        measure);
}

const std::vector<Point>& every_colour(const Vision& vision, Measure measure) {
  constexpr int kColours = 1 << 15;
  // Tables are made under the lock and never freed or changed, so a reference stays good.
  static std::mutex mutex;
  static std::map<std::tuple<int, int, int>, std::unique_ptr<const std::vector<Point>>> tables;
  const std::lock_guard<std::mutex> lock(mutex);
  auto& table = tables[{int(vision.deficiency), vision.severity, int(measure)}];
  if (!table) {
    auto points = std::make_unique<std::vector<Point>>(kColours);
    for (int colour = 0; colour < kColours; ++colour)
      (*points)[colour] = colour_point(uint16_t(colour), vision, measure);
    table = std::move(points);
  }
  return *table;
}

}  // namespace table
