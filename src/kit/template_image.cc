/*
 * Fills the index buffer and the preview palette from a template file, by two independent reads at
 * fixed offsets.
 */
#include "kit/template_image.h"

#include <utility>

namespace kit {

int LoadFile(FileSystem& files, const char* name, TemplateIndices& pixeles, Palette& Color2) {
  std::unique_ptr<File> file = files.open_existing(name, Access::kRead);
  if (!file) return 0;
  int result = 0;
  uint32_t done = 0;
  // Either read alone makes the result 1, and done is not looked at, so a short read counts.
  if (file->seek(kIndicesOffset) && file->read(pixeles.data(), kTemplatePixels, &done)) result = 1;
  static_assert(sizeof(Palette) == kPaletteEntries * 4, "the colour table is read straight in");
  if (file->seek(kColourTableOffset) && file->read(Color2.data(), sizeof(Palette), &done))
    result = 1;
  file->close();
  for (PaletteEntry& entry : Color2) std::swap(entry.red, entry.blue);
  return result;
}

}  // namespace kit
