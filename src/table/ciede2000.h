// CIELAB and the CIEDE2000 colour difference (CIE 142-2001), the distance of two colours as people
// see it: lightness, chroma and hue weighed as perception weighs them, so that a step among dark
// colours counts less than one among light ones, and one among vivid colours less than one among
// greys.
//
// CIELAB here is of the sRGB screen: linear red, green and blue to XYZ by IEC 61966-2-1's matrix,
// against the screen's own white (D65, the matrix's rows summed, so that a grey has a* = b* = 0
// exactly). The difference follows Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference
// formula: implementation notes, supplementary test data, and mathematical observations": the hue
// taken as 0 where the chroma is 0, and the mean hue across 0/360 as they give it. kL = kC = kH
// = 1.
#pragma once

#include <array>

#include "table/vision.h"

namespace table {

// L*, a*, b*.
using Lab = std::array<double, 3>;

Lab lab_from_linear(const Linear& rgb);

double ciede2000(const Lab& x, const Lab& y);

}  // namespace table
