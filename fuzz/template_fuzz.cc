// Fuzz target: a template image of any bytes and length is loaded and drawn. No read or write
// outside the buffers (the sanitizers watch), and every index above 39 is drawn in entry 39.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "kit/preview.h"
#include "kit/template_image.h"
#include "memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fakes::MemoryFileSystem files;
  files.files["mitad.bmp"] = fakes::Bytes(data, data + size);
  kit::TemplateIndices pixeles{};
  kit::Palette palette{};
  if (kit::LoadFile(files, "mitad.bmp", pixeles, palette) != 1) std::abort();
  auto frame = std::make_unique<kit::PreviewFrame>();
  kit::build_frame(pixeles, palette, *frame);
  for (int k = 0; k < kit::kTemplatePixels; ++k) {
    const kit::Point p = kit::block_origin(k);
    const int entry = pixeles[k] > 39 ? 39 : pixeles[k];
    if (frame->at(p.x + 1, p.y + 1) != kit::colour_reference(palette[entry])) std::abort();
  }
  return 0;
}
