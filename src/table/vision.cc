/*
 * Converts a kit's colour word into what a viewer with a given vision sees. seen_colour takes the
 * preview levels and, for the two colour-blind visions, passes them through to_linear, a matrix
 * and to_encoded.
 */
#include "table/vision.h"

#include <algorithm>
#include <cmath>

#include "kit/colour.h"

namespace table {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, rows giving linear red, green and blue.
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
// Each row adds up to about 1 (0.152286 + 1.052583 - 0.204868), so a grey comes out nearly the
// same grey.
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};

// The sRGB transfer function (IEC 61966-2-1), both ways, between 0..1 encoded and 0..1 linear.
double to_linear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double to_encoded(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

}  // namespace

const char* vision_name(Vision vision) { return kVisionNames[int(vision)]; }

// The match is exact, case included. The index found becomes the Vision, so kVisionNames must keep
// the enum's order.
std::optional<Vision> vision_by_name(const std::string& name) {
  for (int i = 0; i < kVisionCount; ++i)
    if (name == kVisionNames[i]) return Vision(i);
  return std::nullopt;
}

Seen seen_colour(uint16_t word, Vision vision) {
  const kit::Components c = kit::decode_word(word);
  Seen preview{};
  for (int i = 0; i < 3; ++i) preview[i] = kit::preview_level(c[kit::kComponentsInOrder[i]]);
  if (vision == Vision::kNormal) return preview;
  const Matrix& m = vision == Vision::kDeutan ? kDeuteranopia : kProtanopia;
  Seen linear{};
  for (int i = 0; i < 3; ++i) linear[i] = to_linear(preview[i] / 255);
  Seen seen{};
  for (int row = 0; row < 3; ++row) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += m[row][i] * linear[i];
    // The negative factors can push a sum out of range: for pure blue, deuteranopia's red sum is
    // negative and becomes 0.
    seen[row] = 255 * to_encoded(std::clamp(sum, 0.0, 1.0));
  }
  return seen;
}

}  // namespace table
