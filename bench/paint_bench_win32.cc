// Paint cost under Windows (or Wine), in one run: our painter (frame build and one blit), the same
// picture drawn with 13,888 SetPixel calls, and a bare blit of a ready 112 x 124 bitmap. Each is
// measured several times, the measurements taking turns so that a slow moment of the machine falls
// on all of them alike; the medians are printed and their ratios compared with the targets.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "kit/preview.h"
#include "win32/painter.h"

namespace {

constexpr int kRuns = 11;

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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  kit::TemplateIndices pixeles;
  kit::Palette palette;
  for (int k = 0; k < kit::kTemplatePixels; ++k) pixeles[k] = uint8_t(k * 7 % 48);
  for (int i = 0; i < kit::kPaletteEntries; ++i)
    palette[i] = {uint8_t(i), uint8_t(3 * i), uint8_t(5 * i), 0};

  HWND window = CreateWindowExA(0, "STATIC", "paint benchmark", WS_POPUP | WS_VISIBLE, 0, 0, 320,
                                480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HDC dc = GetDC(window);
  auto frame = std::make_unique<kit::PreviewFrame>();

  win32::PreviewPainter painter;
  kit::build_frame(pixeles, palette, *frame);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP ready = CreateCompatibleBitmap(dc, kit::kPreviewWidth, kit::kPreviewHeight);
  HGDIOBJ old = SelectObject(memory, ready);
  // The ready bitmap: the picture as painted, copied off the window.
  win32::blit_frame(dc, *frame);
  BitBlt(memory, 0, 0, kit::kPreviewWidth, kit::kPreviewHeight, dc, kit::kPreviewLeft,
         kit::kPreviewTop, SRCCOPY);

  std::vector<double> repaints, after_edits, dib_blits, per_pixels, bares;
  for (int run = 0; run < kRuns; ++run) {
    repaints.push_back(
        microseconds_per_paint(dc, 2000, [&](HDC d) { painter.paint(d, pixeles, palette); }));
    after_edits.push_back(microseconds_per_paint(dc, 2000, [&](HDC d) {
      palette[13].red = uint8_t(palette[13].red + 8);  // what a red step does
      painter.paint(d, pixeles, palette);
    }));
    dib_blits.push_back(
        microseconds_per_paint(dc, 2000, [&](HDC d) { win32::blit_frame(d, *frame); }));
    per_pixels.push_back(microseconds_per_paint(
        dc, 40, [&](HDC d) { win32::paint_per_pixel(d, pixeles, palette); }));
    bares.push_back(microseconds_per_paint(dc, 2000, [&](HDC d) {
      BitBlt(d, kit::kPreviewLeft, kit::kPreviewTop, kit::kPreviewWidth, kit::kPreviewHeight,
             memory, 0, 0, SRCCOPY);
    }));
  }
  const double repaint = median(repaints);
  const double after_edit = median(after_edits);
  const double dib_blit = median(dib_blits);
  const double per_pixel = median(per_pixels);
  const double bare = median(bares);
  SelectObject(memory, old);
  DeleteObject(ready);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  DestroyWindow(window);

  std::printf("median of %d runs each, taking turns\n", kRuns);
  std::printf("our painter, repaint:                 %8.1f us\n", repaint);
  std::printf("our painter, paint after a colour step: %6.1f us\n", after_edit);
  std::printf("13,888 SetPixel calls:                %8.1f us\n", per_pixel);
  std::printf("bare blit of a ready device bitmap:   %8.1f us\n", bare);
  std::printf("bare blit of a ready 32-bit DIB:      %8.1f us\n", dib_blit);
  std::printf(
      "per-pixel / our repaint = %.0f, per-pixel / our paint after a step = %.0f (target >= 50)\n",
      per_pixel / repaint, per_pixel / after_edit);
  std::printf(
      "our repaint / bare device blit = %.2f, our paint after a step / bare DIB blit = %.2f "
      "(target <= 2)\n",
      repaint / bare, after_edit / dib_blit);
  return 0;
}
