// Colours as a viewer sees them: with normal colour vision, or with the red-green colour blindness
// that about one man in twelve has (deuteranopia: no green cones; protanopia: no red ones). Kits
// that a referee with normal vision tells apart may look alike to such a viewer, so the clash rule
// can measure in either vision.
//
// The simulation is Machado, Oliveira and Fernandes (2009), "A physiologically-based model for
// simulation of color vision deficiency", at severity 1: a 3x3 matrix applied to linear RGB. A
// colour is decoded from sRGB to linear light, multiplied, clamped to 0..1 and encoded back, so
// that what comes out is on the same 0..255 scale as the preview.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

namespace table {

enum class Vision { kNormal, kDeutan, kProtan };

// The names the tool and the studio take, in the order of Vision.
inline constexpr const char* kVisionNames[] = {"normal", "deutan", "protan"};
inline constexpr int kVisionCount = 3;
static_assert(std::size(kVisionNames) == kVisionCount, "one name a vision");

const char* vision_name(Vision vision);
std::optional<Vision> vision_by_name(const std::string& name);

// Red, green and blue on the 0..255 scale.
using Seen = std::array<double, 3>;

// The colour of a word as the preview shows it (each level times 8) and as a viewer with `vision`
// sees it. In normal vision it is the preview's colour exactly, with no round trip through linear
// light, so that distances there are what they always were.
Seen seen_colour(uint16_t word, Vision vision);

}  // namespace table
