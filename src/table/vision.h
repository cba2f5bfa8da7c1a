// Colours as a viewer sees them: with normal colour vision; with one of the three kinds of colour
// blindness, each from a mild anomaly to the full loss of one kind of cone (deutan: green cones,
// about one man in twelve has some of it; protan: red cones; tritan: blue cones, rare); or on a
// black-and-white screen (greyscale, which is also how a viewer without any cones sees). Kits
// that a referee with normal vision tells apart may look alike to such a viewer, so the clash
// rule can measure in any of them, or in every full one at once.
//
// The three kinds are Machado, Oliveira and Fernandes (2009), "A physiologically-based model for
// simulation of color vision deficiency", at the model's own severities 0.1 to 1 (1 is the full
// dichromacy: deuteranopia, protanopia, tritanopia; 0 would be normal vision): a 3x3 matrix
// applied to linear RGB. Greyscale keeps only the relative luminance, with Rec. 709's weights on
// linear RGB. A colour is decoded from sRGB to linear light, transformed, clamped to 0..1 and, for
// the preview's scale, encoded back.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace table {

enum class Deficiency { kNone, kDeutan, kProtan, kTritan, kGreyscale };

// The names the tool and the studio take, in the order of Deficiency.
inline constexpr const char* kVisionNames[] = {"normal", "deutan", "protan", "tritan", "greyscale"};
inline constexpr int kDeficiencyCount = 5;
static_assert(std::size(kVisionNames) == kDeficiencyCount, "one name a kind of vision");

// A severity in tenths: 1..10 for deutan, protan and tritan, 10 for the others.
inline constexpr int kFullSeverity = 10;

struct Vision {
  Deficiency deficiency = Deficiency::kNone;
  int severity = kFullSeverity;

  static const Vision kNormal, kDeutan, kProtan, kTritan, kGreyscale;
  friend bool operator==(const Vision& a, const Vision& b) {
    return a.deficiency == b.deficiency && a.severity == b.severity;
  }
  friend bool operator!=(const Vision& a, const Vision& b) { return !(a == b); }
};
inline constexpr Vision Vision::kNormal = {Deficiency::kNone, kFullSeverity};
inline constexpr Vision Vision::kDeutan = {Deficiency::kDeutan, kFullSeverity};
inline constexpr Vision Vision::kProtan = {Deficiency::kProtan, kFullSeverity};
inline constexpr Vision Vision::kTritan = {Deficiency::kTritan, kFullSeverity};
inline constexpr Vision Vision::kGreyscale = {Deficiency::kGreyscale, kFullSeverity};

// Every full vision, in the order of Deficiency: what "all" measures in.
inline constexpr Vision kFullVisions[] = {Vision::kNormal, Vision::kDeutan, Vision::kProtan,
                                          Vision::kTritan, Vision::kGreyscale};
static_assert(std::size(kFullVisions) == kDeficiencyCount, "each kind of vision, at full");

// Whether a kind of vision takes a severity (the three of the model).
bool takes_severity(Deficiency deficiency);

// "normal", "deutan" (a full one), "deutan:0.6"; "deutan:0" for a severity of 0.
std::string vision_name(const Vision& vision);
// The vision `name` names, as vision_name writes it; a severity may also be written "1", "1.0" or
// "0.60". Nothing for any other name.
std::optional<Vision> vision_by_name(const std::string& name);
// Whether `name`, before any colon, names a kind of vision: when vision_by_name refuses it all the
// same, its severity is what is wrong.
bool names_a_kind(const std::string& name);
// What is wrong with `name` when vision_by_name refuses it, for a message after the name: "is not
// one of normal, deutan, ...", "has a severity that is not one of 0.1, 0.2, ... 1", "takes no
// severity".
std::string vision_fault(const std::string& name);

// The visions a check measures in: one, or "all" (kFullVisions), by name; and its name back.
std::optional<std::vector<Vision>> visions_by_name(const std::string& name);
std::string visions_name(const std::vector<Vision>& visions);
// The names visions_by_name takes without a severity, for help and messages: the kinds, then
// "all".
std::vector<std::string> vision_choices();

// The model's matrices of one of deutan, protan and tritan, rows giving linear red, green and
// blue, at severity 0.1 at [0] to 1 at [9]: what the studio's page simulates with too.
using Matrix = std::array<std::array<double, 3>, 3>;
const std::array<Matrix, kFullSeverity>& severity_matrices(Deficiency deficiency);
// Rec. 709's weights of linear red, green and blue in relative luminance: greyscale's.
inline constexpr double kLuminance[] = {0.2126, 0.7152, 0.0722};

// Red, green and blue on the 0..255 scale, as the preview shows them.
using Seen = std::array<double, 3>;
// Red, green and blue as linear light, 0..1.
using Linear = std::array<double, 3>;

// The colour of a word as linear light, as a viewer with `vision` sees it on the preview (each
// level times 8).
Linear seen_linear(uint16_t word, const Vision& vision);

// Any colour on the preview's 0..255 scale (a template's own, the pitch, an outline) as a viewer
// with `vision` sees it, on the same scale; in normal vision itself.
Seen seen_rgb(const Seen& preview, const Vision& vision);

// The colour of a word as the preview shows it (each level times 8) and as a viewer with `vision`
// sees it. In normal vision (and at a severity of 0) it is the preview's colour exactly, with no
// round trip through linear light, so that distances there are what they always were.
Seen seen_colour(uint16_t word, const Vision& vision);

}  // namespace table
