// Pictures as rows of pixels, for writing them as PNG files: a palette of colour references (red
// in the low byte, as kit::colour_reference gives them) or red, green and blue bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace formats {

// A picture, row by row: one palette index a pixel when it has a palette of at most 256 colours
// (as pictures of kits have), three bytes (red, green, blue) a pixel otherwise.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // colour references; empty for red, green and blue
  std::vector<uint8_t> pixels;

  bool indexed() const { return !palette.empty(); }
  // The colour reference (red in the low byte) of a pixel.
  uint32_t at(int x, int y) const;
  // Sets a pixel; in an indexed picture `colour` must be in the palette or find room in it.
  void put(int x, int y, uint32_t colour);
};

// The index of `colour` in `palette`, added when it is not there; -1 when 256 are taken.
int palette_index(std::vector<uint32_t>& palette, uint32_t colour);

}  // namespace formats
