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
  // CIEDE2000's weights S_L, S_C and S_H are each at least 1, and S_L at most 1.75; its rotation
  // term at most doubles the chroma and hue part; G stretches a* by at most 1.5. So the
  // difference is at least |dL| / 1.75 and at most sqrt(dL^2 + 2 (1.5^2 da^2 + db^2)). The margins
  // keep rounding from deciding what the formula would.
  if (dl * dl >= 1.75 * 1.75 * limit * (1 + 1e-9)) return false;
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

std::shared_ptr<const ColourSet> colours_near(int colour, const Vision& vision, Measure measure,
                                              double threshold) {
  constexpr int kColours = 1 << 15;
  constexpr size_t kKept = 4096;  // 4 KB each
  using Key = std::tuple<int, int, int, double, int>;
  static std::mutex mutex;
  static std::map<Key, std::shared_ptr<const ColourSet>> sets;
  static std::vector<Key> made;  // in the order made
  const Key key = {int(vision.deficiency), vision.severity, int(measure), threshold,
                   colour & (kColours - 1)};
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = sets.find(key); found != sets.end()) return found->second;
  }
  const std::vector<Point>& every = every_colour(vision, measure);
  const Point& from = every[std::get<4>(key)];
  auto near = std::make_shared<ColourSet>(kColours / 64, 0);
  for (int other = 0; other < kColours; ++other)
    if (closer_than(every[other], from, measure, threshold))
      (*near)[other >> 6] |= uint64_t(1) << (other & 63);
  const std::lock_guard<std::mutex> lock(mutex);
  if (made.size() >= kKept) {
    for (size_t i = 0; i < kKept / 2; ++i) sets.erase(made[i]);
    made.erase(made.begin(), made.begin() + kKept / 2);
  }
  if (sets.emplace(key, near).second) made.push_back(key);
  return sets[key];
}

}  // namespace table
