/*
 * Converts the palette to colour references once, so draw_blocks only looks up a colour for each
 * index.
 */
#include "kit/preview.h"

namespace kit {

void build_frame(const TemplateIndices& pixeles, const Palette& Color2, PreviewFrame& frame) {
  uint32_t colours[kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i) colours[i] = colour_reference(Color2[i]);
  draw_blocks(pixeles, colours, frame.pixels.data(), kPreviewWidth);
}

}  // namespace kit
