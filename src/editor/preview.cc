#include "editor/preview.h"

namespace editor {

void build_frame(const kit::TemplateIndices& pixeles, const kit::Palette& Color2,
                 PreviewFrame& frame) {
  uint32_t colours[kit::kPaletteEntries];
  for (int i = 0; i < kit::kPaletteEntries; ++i) colours[i] = colour_reference(Color2[i]);
  for (int k = 0; k < kit::kTemplatePixels; ++k) {
    const uint32_t colour = colours[limited_index(pixeles[k])];
    const Point at = block_origin(k);
    uint32_t* row = &frame.pixels[(at.y - kPreviewTop) * kPreviewWidth + (at.x - kPreviewLeft)];
    for (int dy = 0; dy < kBlockSize; ++dy, row += kPreviewWidth)
      for (int dx = 0; dx < kBlockSize; ++dx) row[dx] = colour;
  }
}

}  // namespace editor
