// The files of the studio's page (web/), carried inside the program.
#pragma once

#include <vector>

#include "studio/handler.h"

namespace studio {

std::vector<Asset> page_assets();

}  // namespace studio
