// The clash rule by the tool's first measure, rgb, in which many cases were written when it was
// the only one: its figures are kept, so the cases stand as they were.
#pragma once

#include <cstdint>

#include "table/clash.h"

inline table::Rule rgb(double threshold, table::Vision vision = table::Vision::kNormal) {
  return {table::Measure::kRgb, threshold, {vision}};
}

inline double rgb_distance(uint16_t a, uint16_t b,
                           const table::Vision& vision = table::Vision::kNormal) {
  return table::colour_distance(a, b, vision, table::Measure::kRgb);
}
