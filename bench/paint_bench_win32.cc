// Paint cost under Windows (or Wine), in one run: our painter (frame build and one blit), the same
// picture drawn with 13,888 SetPixel calls, and a bare blit of a ready 112 x 124 bitmap. Prints
// the times and the ratios.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "editor/preview.h"
#include "win32/painter.h"

namespace {

template <typename Paint>
double microseconds_per_paint(HDC dc, int rounds, Paint paint) {
  paint(dc);  // warm up
  GdiFlush();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) paint(dc);
  GdiFlush();
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / rounds;
}

}  // namespace

int main() {
  kit::TemplateIndices pixeles;
  kit::Palette palette;
  for (int k = 0; k < kit::kTemplatePixels; ++k) pixeles[k] = uint8_t(k * 7 % 48);
  for (int i = 0; i < kit::kPaletteEntries; ++i) palette[i] = {uint8_t(i), uint8_t(3 * i), uint8_t(5 * i), 0};

  HWND window = CreateWindowExA(0, "STATIC", "paint benchmark", WS_POPUP | WS_VISIBLE, 0, 0, 320,
                                480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HDC dc = GetDC(window);
  auto frame = std::make_unique<editor::PreviewFrame>();

  const double ours = microseconds_per_paint(dc, 2000, [&](HDC d) {
    editor::build_frame(pixeles, palette, *frame);
    win32::blit_frame(d, *frame);
  });
  const double per_pixel = microseconds_per_paint(dc, 40, [&](HDC d) {
    int x = 84, y = 215;
    for (int k = 0; k < kit::kTemplatePixels; ++k) {
      const kit::PaletteEntry& e = palette[editor::limited_index(pixeles[k])];
      const COLORREF c = RGB(e.red, e.green, e.blue);
      SetPixel(d, x, y, c);
      SetPixel(d, x + 1, y, c);
      SetPixel(d, x, y + 1, c);
      SetPixel(d, x + 1, y + 1, c);
      x += 2;
      if (x > 194) {
        x = 84;
        y -= 2;
      }
    }
  });
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP ready = CreateCompatibleBitmap(dc, editor::kPreviewWidth, editor::kPreviewHeight);
  HGDIOBJ old = SelectObject(memory, ready);
  // The ready bitmap: the picture as painted, copied off the window.
  win32::blit_frame(dc, *frame);
  BitBlt(memory, 0, 0, editor::kPreviewWidth, editor::kPreviewHeight, dc, editor::kPreviewLeft,
         editor::kPreviewTop, SRCCOPY);
  const double bare = microseconds_per_paint(dc, 2000, [&](HDC d) {
    BitBlt(d, editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewWidth,
           editor::kPreviewHeight, memory, 0, 0, SRCCOPY);
  });
  SelectObject(memory, old);
  DeleteObject(ready);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  DestroyWindow(window);

  std::printf("our painter (frame + one blit): %9.1f us a paint\n", ours);
  std::printf("13,888 SetPixel calls:          %9.1f us a paint\n", per_pixel);
  std::printf("bare blit of a ready bitmap:    %9.1f us a paint\n", bare);
  std::printf("per-pixel / ours = %.0f (target at least 50)\n", per_pixel / ours);
  std::printf("ours / bare blit = %.2f (target at most 2)\n", ours / bare);
  return 0;
}
