// The preview picture: each of the template's 3472 indices becomes a 2 x 2 block of device pixels
// in the colour that `Color2` gives it. Index position k (62 rows of 56, bottom row first) is the
// block whose top-left pixel is x = 84 + 2 (k mod 56), y = 215 - 2 (k div 56), so the picture
// covers x 84..195 and y 93..216 of the main window's client area. Indices above 39 take entry 39.
//
// The editor builds the frame once per paint and puts it on the screen in one blit; the tool and
// the studio make their pictures from the same frame, which is why it is kit data and not the
// editor's.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "kit/kit_record.h"
#include "kit/template_image.h"

namespace kit {

inline constexpr int kBlockSize = 2;
inline constexpr int kPreviewLeft = 84;
// Rows are counted from this y: the bottom row is drawn at 91 + 62 x 2 = 215, the top row at 93.
inline constexpr int kPreviewBaseY = 91;
inline constexpr int kPreviewTop = kPreviewBaseY + kBlockSize;
inline constexpr int kPreviewWidth = kTemplateWidth * kBlockSize;    // 112
inline constexpr int kPreviewHeight = kTemplateHeight * kBlockSize;  // 124
inline constexpr int kLastIndexEntry = kPaletteEntries - 1;          // 39

struct Point {
  int x;
  int y;
};

// Client coordinates of the top-left pixel of index position k's block.
constexpr Point block_origin(int k) {
  return {kPreviewLeft + kBlockSize * (k % kTemplateWidth),
          kPreviewBaseY + kTemplateHeight * kBlockSize - kBlockSize * (k / kTemplateWidth)};
}

constexpr int limited_index(uint8_t index) {
  return index > kLastIndexEntry ? kLastIndexEntry : index;
}

// The platform's colour reference of an entry: red + green x 256 + blue x 65536.
constexpr uint32_t colour_reference(const PaletteEntry& entry) {
  return uint32_t(entry.red) | uint32_t(entry.green) << 8 | uint32_t(entry.blue) << 16;
}

// The 112 x 124 drawn area as colour references, top row first, left pixel first.
struct PreviewFrame {
  std::array<uint32_t, kPreviewWidth * kPreviewHeight> pixels;
  // The pixel at client coordinates (x, y), which must lie in the drawn area.
  uint32_t at(int x, int y) const {
    return pixels[(y - kPreviewTop) * kPreviewWidth + (x - kPreviewLeft)];
  }
};

void build_frame(const TemplateIndices& pixeles, const Palette& Color2, PreviewFrame& frame);

// The same picture of any pixel type: index position k's block of `colours[entry]`, written at
// `top_left` (the pixel at client coordinates 84, 93) with `stride` pixels from one row to the
// next. build_frame is this with colour references.
template <typename Pixel>
void draw_blocks(const TemplateIndices& pixeles, const Pixel (&colours)[kPaletteEntries],
                 Pixel* top_left, size_t stride) {
  for (int first = 0; first < kTemplatePixels; first += kTemplateWidth) {
    // One row of blocks: its first device row, then the same again below it.
    const Point at = block_origin(first);
    Pixel* row = top_left + size_t(at.y - kPreviewTop) * stride + (at.x - kPreviewLeft);
    for (int k = 0; k < kTemplateWidth; ++k) {
      const Pixel colour = colours[limited_index(pixeles[first + k])];
      for (int dx = 0; dx < kBlockSize; ++dx) row[kBlockSize * k + dx] = colour;
    }
    for (int dy = 1; dy < kBlockSize; ++dy)
      std::copy(row, row + kPreviewWidth, row + size_t(dy) * stride);
  }
}

}  // namespace kit
