/*
 * Works out how a kit colour looks to someone with a colour vision deficiency, or in greyscale,
 * and reads and writes the names of such visions. A colour word is split into its levels, turned
 * into linear light through a table, put through a matrix or a luminance sum, clamped, and encoded
 * back to the 0 to 255 scale. The matrices hold for linear light alone, so the decoding has to
 * come first and the encoding last. A vision that changes nothing leaves the colour functions
 * early with the plain preview. Severities are whole tenths from 0 to 10 throughout, and 0 has no
 * matrix.
 */
#include "table/vision.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "formats/numbers.h"
#include "kit/colour.h"

namespace table {
namespace {

using Severities = std::array<Matrix, kFullSeverity>;  // severity 0.1 at [0] .. 1.0 at [9]

// Machado, Oliveira and Fernandes (2009): the published matrices at severities 0.1 to 1.0, rows
// giving linear red, green and blue.
constexpr Severities kProtanomaly = {{
    {{{0.856167, 0.182038, -0.038205},
      {0.029342, 0.955115, 0.015544},
      {-0.002880, -0.001563, 1.004443}}},
    {{{0.734766, 0.334872, -0.069637},
      {0.051840, 0.919198, 0.028963},
      {-0.004928, -0.004209, 1.009137}}},
    {{{0.630323, 0.465641, -0.095964},
      {0.069181, 0.890046, 0.040773},
      {-0.006308, -0.007724, 1.014032}}},
    {{{0.539009, 0.579343, -0.118352},
      {0.082546, 0.866121, 0.051332},
      {-0.007136, -0.011959, 1.019095}}},
    {{{0.458064, 0.679578, -0.137642},
      {0.092785, 0.846313, 0.060902},
      {-0.007494, -0.016807, 1.024301}}},
    {{{0.385450, 0.769005, -0.154455},
      {0.100526, 0.829802, 0.069673},
      {-0.007442, -0.022190, 1.029632}}},
    {{{0.319627, 0.849633, -0.169261},
      {0.106241, 0.815969, 0.077790},
      {-0.007025, -0.028051, 1.035076}}},
    {{{0.259411, 0.923008, -0.182420},
      {0.110296, 0.804340, 0.085364},
      {-0.006276, -0.034346, 1.040622}}},
    {{{0.203876, 0.990338, -0.194214},
      {0.112975, 0.794542, 0.092483},
      {-0.005222, -0.041043, 1.046265}}},
    {{{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
}};
// The rows of the last matrix add up to 1 within 0.000001 (0.367322 + 0.860646 - 0.227968 = 1),
// which keeps greys grey; a sum like this is a quick check after touching a figure.
constexpr Severities kDeuteranomaly = {{
    {{{0.866435, 0.177704, -0.044139},
      {0.049567, 0.939063, 0.011370},
      {-0.003453, 0.007233, 0.996220}}},
    {{{0.760729, 0.319078, -0.079807},
      {0.090568, 0.889315, 0.020117},
      {-0.006027, 0.013325, 0.992702}}},
    {{{0.675425, 0.433850, -0.109275},
      {0.125303, 0.847755, 0.026942},
      {-0.007950, 0.018572, 0.989378}}},
    {{{0.605511, 0.528560, -0.134071},
      {0.155318, 0.812366, 0.032316},
      {-0.009376, 0.023176, 0.986200}}},
    {{{0.547494, 0.607765, -0.155259},
      {0.181692, 0.781742, 0.036566},
      {-0.010410, 0.027275, 0.983136}}},
    {{{0.498864, 0.674741, -0.173604},
      {0.205199, 0.754872, 0.039929},
      {-0.011131, 0.030969, 0.980162}}},
    {{{0.457771, 0.731899, -0.189670},
      {0.226409, 0.731012, 0.042579},
      {-0.011595, 0.034333, 0.977261}}},
    {{{0.422823, 0.781057, -0.203881},
      {0.245752, 0.709602, 0.044646},
      {-0.011843, 0.037423, 0.974421}}},
    {{{0.392952, 0.823610, -0.216562},
      {0.263559, 0.690210, 0.046232},
      {-0.011910, 0.040281, 0.971630}}},
    {{{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
}};
// Coefficients here pass 1 and drop below 0. At severity 0.9 full red gives 1.278864 red and
// -0.084748 green, which is why transformed clamps its sums to 1 and 0.
constexpr Severities kTritanomaly = {{
    {{{0.926670, 0.092514, -0.019184},
      {0.021191, 0.964503, 0.014306},
      {0.008437, 0.054813, 0.936750}}},
    {{{0.895720, 0.133330, -0.029050},
      {0.029997, 0.945400, 0.024603},
      {0.013027, 0.104707, 0.882266}}},
    {{{0.905871, 0.127791, -0.033662},
      {0.026856, 0.941251, 0.031893},
      {0.013410, 0.148296, 0.838294}}},
    {{{0.948035, 0.089490, -0.037526},
      {0.014364, 0.946792, 0.038844},
      {0.010853, 0.193991, 0.795156}}},
    {{{1.017277, 0.027029, -0.044306},
      {-0.006113, 0.958479, 0.047634},
      {0.006379, 0.248708, 0.744913}}},
    {{{1.104996, -0.046633, -0.058363},
      {-0.032137, 0.971635, 0.060503},
      {0.001336, 0.317922, 0.680742}}},
    {{{1.193214, -0.109812, -0.083402},
      {-0.058496, 0.979410, 0.079086},
      {-0.002346, 0.403492, 0.598854}}},
    {{{1.257728, -0.139648, -0.118081},
      {-0.078003, 0.975409, 0.102594},
      {-0.003316, 0.501214, 0.502102}}},
    {{{1.278864, -0.125333, -0.153531},
      {-0.084748, 0.957674, 0.127074},
      {-0.000989, 0.601151, 0.399838}}},
    {{{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
}};

// The sRGB transfer function (IEC 61966-2-1), both ways, between 0..1 encoded and 0..1 linear.
double to_linear(double encoded) {
  // A straight line near black and a power curve above it. The limit matches the one in
  // to_encoded: 0.04045 / 12.92 is about 0.0031308.
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double to_encoded(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// Each level 0..31 of the preview (level x 8) as linear light, worked out once.
const std::array<double, kit::kLevelMax + 1>& linear_levels() {
  static const std::array<double, kit::kLevelMax + 1> levels = [] {
    std::array<double, kit::kLevelMax + 1> each{};
    for (int level = 0; level <= kit::kLevelMax; ++level)
      each[level] = to_linear(kit::preview_level(level) / 255.0);
    return each;
  }();
  return levels;
}

// Takes the preview's levels as they are, with no trip through linear light, so an unchanged
// vision shows exactly the preview's numbers.
Seen preview_colour(uint16_t word) {
  const kit::Components c = kit::decode_word(word);
  Seen preview{};
  for (int i = 0; i < 3; ++i) preview[i] = kit::preview_level(c[kit::kComponentsInOrder[i]]);
  return preview;
}

// Severity 6 picks entry 5, as the tables start at 0.1. Null stands for a vision without a matrix:
// severity 0, none and greyscale. transformed follows the pointer untested, so it must have dealt
// with those cases before, and a severity must lie within 0 to 10.
const Matrix* matrix_of(const Vision& vision) {
  if (vision.severity < 1 || vision.severity > kFullSeverity) return nullptr;
  switch (vision.deficiency) {
    case Deficiency::kDeutan:
      return &kDeuteranomaly[vision.severity - 1];
    case Deficiency::kProtan:
      return &kProtanomaly[vision.severity - 1];
    case Deficiency::kTritan:
      return &kTritanomaly[vision.severity - 1];
    case Deficiency::kNone:
    case Deficiency::kGreyscale:
      break;
  }
  return nullptr;
}

// Whether `vision` sees every colour as the preview shows it.
bool as_preview(const Vision& vision) {
  // The severity counts only for the kinds that take one; greyscale is never the preview, whatever
  // severity it carries.
  return vision.deficiency == Deficiency::kNone ||
         (takes_severity(vision.deficiency) && vision.severity == 0);
}

// The severity written after the colon, in tenths: "0.6", "1", "1.0", "0.60"; nothing for a
// number that is not a tenth of 0..1.
std::optional<int> severity_tenths(const std::string& text) {
  const std::optional<double> value = formats::read_decimal(text, 0, 1);
  if (!value) return std::nullopt;
  const double tenths = *value * 10;
  // Times ten, a decimal fraction may land a hair off a whole number, hence the small tolerance.
  // "0.65" gives 6.5, half a step away, and is refused.
  if (std::abs(tenths - std::round(tenths)) > 1e-9) return std::nullopt;
  // Rounded before the cast, which would otherwise cut a value just under 7 down to 6.
  return int(std::round(tenths));
}

// The position in kVisionNames is the enum's value, so the two must keep the same order. The match
// is exact, case included.
std::optional<Deficiency> deficiency_named(const std::string& name) {
  for (int i = 0; i < kDeficiencyCount; ++i)
    if (name == kVisionNames[i]) return Deficiency(i);
  return std::nullopt;
}

}  // namespace

// Entry 0 is severity 0.1 and entry 9 is 1.0. Where asserts are compiled out, a kind without
// severities gets the deutan tables.
const std::array<Matrix, kFullSeverity>& severity_matrices(Deficiency deficiency) {
  assert(takes_severity(deficiency) && "only deutan, protan and tritan have severities");
  switch (deficiency) {
    case Deficiency::kProtan:
      return kProtanomaly;
    case Deficiency::kTritan:
      return kTritanomaly;
    case Deficiency::kDeutan:
    case Deficiency::kNone:
    case Deficiency::kGreyscale:
      break;
  }
  return kDeuteranomaly;
}

// Parsing, naming and the preview shortcut all rest on this answer. A new kind with matrices has
// to be added here, in matrix_of and in severity_matrices together.
bool takes_severity(Deficiency deficiency) {
  return deficiency == Deficiency::kDeutan || deficiency == Deficiency::kProtan ||
         deficiency == Deficiency::kTritan;
}

// Full severity is left unwritten, as vision_by_name assumes it when there is no colon. Severity 6
// is written ":0.6" and 0 as ":0", and both read back to the same vision.
std::string vision_name(const Vision& vision) {
  std::string name = kVisionNames[int(vision.deficiency)];
  if (!takes_severity(vision.deficiency) || vision.severity == kFullSeverity) return name;
  if (vision.severity == 0) return name + ":0";
  return name + ":0." + std::to_string(vision.severity);
}

std::optional<Vision> vision_by_name(const std::string& name) {
  const size_t colon = name.find(':');
  // Without a colon the position is npos, and substr then takes the whole name.
  const std::optional<Deficiency> deficiency = deficiency_named(name.substr(0, colon));
  if (!deficiency) return std::nullopt;
  if (colon == std::string::npos) return Vision{*deficiency, kFullSeverity};
  // A severity after a kind that has none is refused, not ignored.
  if (!takes_severity(*deficiency)) return std::nullopt;
  const std::optional<int> tenths = severity_tenths(name.substr(colon + 1));
  if (!tenths) return std::nullopt;
  return Vision{*deficiency, *tenths};
}

// Judges the part before the colon alone, so it is also true for a known kind with a severity that
// vision_by_name refuses.
bool names_a_kind(const std::string& name) {
  return name.find(':') != std::string::npos &&
         deficiency_named(name.substr(0, name.find(':'))).has_value();
}

// Meant for a name that has already been refused: it does not test the severity itself, and blames
// it once the kind is known and takes one. The text starts with a verb, so the caller puts the
// subject before it.
std::string vision_fault(const std::string& name) {
  const size_t colon = name.find(':');
  const std::optional<Deficiency> deficiency = deficiency_named(name.substr(0, colon));
  if (!deficiency || colon == std::string::npos) {
    std::string choices;
    for (const std::string& choice : vision_choices())
      choices += (choices.empty() ? "" : ", ") + choice;
    return "is not one of " + choices;
  }
  if (!takes_severity(*deficiency)) return "takes no severity: " + name.substr(0, colon) + " alone";
  return "has a severity that is not one of 0, 0.1, 0.2 ... 1";
}

std::optional<std::vector<Vision>> visions_by_name(const std::string& name) {
  if (name == "all") return std::vector<Vision>(std::begin(kFullVisions), std::end(kFullVisions));
  if (const std::optional<Vision> vision = vision_by_name(name))
    return std::vector<Vision>{*vision};
  return std::nullopt;
}

std::string visions_name(const std::vector<Vision>& visions) {
  if (visions.size() == 1) return vision_name(visions[0]);
  // Compares length and order as well, so the same visions in another order are written out one by
  // one. visions_by_name does not read such a comma list back.
  if (std::equal(visions.begin(), visions.end(), std::begin(kFullVisions), std::end(kFullVisions)))
    return "all";
  std::string names;
  for (const Vision& vision : visions) names += (names.empty() ? "" : ",") + vision_name(vision);
  return names;
}

std::vector<std::string> vision_choices() {
  std::vector<std::string> choices(std::begin(kVisionNames), std::end(kVisionNames));
  choices.push_back("all");
  return choices;
}

namespace {

// Linear light as `vision` sees it, clamped to the screen's range.
Linear transformed(const Linear& linear, const Vision& vision) {
  // Has to come before the matrix lookup: severity 0 has no matrix, and the pointer below would be
  // null.
  if (as_preview(vision)) return linear;
  if (vision.deficiency == Deficiency::kGreyscale) {
    double y = 0;
    for (int i = 0; i < 3; ++i) y += kLuminance[i] * linear[i];
    // One weighted sum goes to all three channels, which makes the result grey.
    y = std::clamp(y, 0.0, 1.0);
    return {y, y, y};
  }
  const Matrix& m = *matrix_of(vision);
  Linear seen{};
  for (int row = 0; row < 3; ++row) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += m[row][i] * linear[i];
    // Held to 0 to 1 because the matrices can leave that range, and encoded scales the result
    // straight to 0 to 255.
    seen[row] = std::clamp(sum, 0.0, 1.0);
  }
  return seen;
}

Seen encoded(const Linear& linear) {
  Seen seen{};
  for (int i = 0; i < 3; ++i) seen[i] = 255 * to_encoded(linear[i]);
  return seen;
}

}  // namespace

// Gives linear light even for an unchanged vision. The mask keeps the index inside the table's 32
// entries: a blue of 33 becomes 33 & 31 = 1.
Linear seen_linear(uint16_t word, const Vision& vision) {
  const kit::Components c = kit::decode_word(word);
  Linear linear{};
  // Bit 15 never shows: it is blue's value 32, which the preview's byte drops.
  for (int i = 0; i < 3; ++i)
    linear[i] = linear_levels()[c[kit::kComponentsInOrder[i]] & kit::kLevelMax];
  return transformed(linear, vision);
}

Seen seen_rgb(const Seen& preview, const Vision& vision) {
  // Returns the input itself, since decoding and encoding again could shift it by a rounding
  // error.
  if (as_preview(vision)) return preview;
  Linear linear{};
  for (int i = 0; i < 3; ++i) linear[i] = to_linear(preview[i] / 255);
  return encoded(transformed(linear, vision));
}

// Pure red at level 31 is about 0.939 linear. Full deutan makes that 0.345 red, 0.263 green and a
// blue just below 0, clamped to 0; encoded, it is about 159, 140, 0.
Seen seen_colour(uint16_t word, const Vision& vision) {
  if (as_preview(vision)) return preview_colour(word);
  return encoded(seen_linear(word, vision));
}

}  // namespace table
