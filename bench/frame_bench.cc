// Cost of building the preview frame natively, against the same 13,888 blocks written one pixel
// at a time through a call per pixel, as a per-pixel painter does.
#include <benchmark/benchmark.h>

#include <memory>

#include "kit/preview.h"

namespace {

struct Picture {
  kit::TemplateIndices pixeles;
  kit::Palette palette;
  Picture() {
    for (int k = 0; k < kit::kTemplatePixels; ++k) pixeles[k] = uint8_t(k * 7 % 48);
    for (int i = 0; i < kit::kPaletteEntries; ++i)
      palette[i] = {uint8_t(i), uint8_t(3 * i), uint8_t(5 * i), 0};
  }
};

void BM_BuildFrame(benchmark::State& state) {
  Picture picture;
  auto frame = std::make_unique<kit::PreviewFrame>();
  for (auto _ : state) {
    kit::build_frame(picture.pixeles, picture.palette, *frame);
    benchmark::DoNotOptimize(frame->pixels.data());
  }
}
BENCHMARK(BM_BuildFrame);

// A pixel sink behind a call that the compiler cannot see through, like SetPixel.
__attribute__((noinline)) void set_pixel(uint32_t* frame, int x, int y, uint32_t colour) {
  frame[(y - kit::kPreviewTop) * kit::kPreviewWidth + (x - kit::kPreviewLeft)] = colour;
}

void BM_PerPixelCalls(benchmark::State& state) {
  Picture picture;
  auto frame = std::make_unique<kit::PreviewFrame>();
  for (auto _ : state) {
    for (int k = 0; k < kit::kTemplatePixels; ++k) {
      const uint32_t c =
          kit::colour_reference(picture.palette[kit::limited_index(picture.pixeles[k])]);
      const kit::Point p = kit::block_origin(k);
      set_pixel(frame->pixels.data(), p.x, p.y, c);
      set_pixel(frame->pixels.data(), p.x + 1, p.y, c);
      set_pixel(frame->pixels.data(), p.x, p.y + 1, c);
      set_pixel(frame->pixels.data(), p.x + 1, p.y + 1, c);
    }
    benchmark::DoNotOptimize(frame->pixels.data());
  }
}
BENCHMARK(BM_PerPixelCalls);

}  // namespace

BENCHMARK_MAIN();
