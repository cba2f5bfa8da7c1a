/*
 * Finds, reads and sets single pixels in both layouts; setting one in an indexed picture may
 * lengthen its palette.
 */
#include "formats/image.h"

#include <stdexcept>

namespace formats {

int palette_index(std::vector<uint32_t>& palette, uint32_t colour) {
  for (size_t i = 0; i < palette.size(); ++i)
    if (palette[i] == colour) return int(i);
  // Tested after the search, so a full palette still finds its own colours; the limit keeps an
  // index within one byte.
  if (palette.size() == 256) return -1;
  palette.push_back(colour);
  return int(palette.size() - 1);
}

uint32_t Image::at(int x, int y) const {
  // Unchecked: x and y must lie inside the picture. At width 10, (3, 2) is pixel 23, bytes 69 to
  // 71 without a palette.
  const size_t i = size_t(y) * width + x;
  if (indexed()) return palette[pixels[i]];
  return uint32_t(pixels[3 * i]) | uint32_t(pixels[3 * i + 1]) << 8 |
         uint32_t(pixels[3 * i + 2]) << 16;
}

void Image::put(int x, int y, uint32_t colour) {
  const size_t i = size_t(y) * width + x;
  if (indexed()) {
    const int index = palette_index(palette, colour);
    if (index < 0)
      throw std::logic_error("a picture of more than 256 colours cannot be drawn by index");
    pixels[i] = uint8_t(index);
    return;
  }
  pixels[3 * i] = uint8_t(colour);
  pixels[3 * i + 1] = uint8_t(colour >> 8);
  pixels[3 * i + 2] = uint8_t(colour >> 16);
}

}  // namespace formats
