/*
 * Converts the whole palette to colour references once, so that drawing looks colours up in that
 * table, not in Color2.
 */
#include "editor/preview.h"

namespace editor {

void build_frame(const kit::TemplateIndices& pixeles, const kit::Palette& Color2,
                 PreviewFrame& frame) {
  uint32_t colours[kit::kPaletteEntries];
  for (int i = 0; i < kit::kPaletteEntries; ++i) colours[i] = colour_reference(Color2[i]);
  draw_blocks(pixeles, colours, frame.pixels.data(), kPreviewWidth);
}

}  // namespace editor
