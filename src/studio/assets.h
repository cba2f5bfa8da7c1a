// The files of the studio's page (web/), carried inside the program.
#pragma once

#include <cstddef>
#include <vector>

namespace studio {

// One file the page is made of.
struct Asset {
  const char* path;  // "/index.html"
  const char* type;  // its Content-Type
  const unsigned char* bytes;
  size_t size;
};

std::vector<Asset> page_assets();

}  // namespace studio
