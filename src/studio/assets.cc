/*
 * Turns the included asset table into a vector.
 */
#include "studio/assets.h"

#include <iterator>

#include "web_assets.inc"

namespace studio {

// Each call copies the records, not the bytes they point to.
std::vector<Asset> page_assets() { return {std::begin(kWebAssets), std::end(kWebAssets)}; }

}  // namespace studio
