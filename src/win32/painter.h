// Puts the preview on the main window. The frame comes from the core; it is turned into a device
// bitmap only when the colours changed since the last paint, so that a paint is one plain blit.
// On a 15- or 16-bit display the frame is made of the colours the display gives single pixels
// and blitted straight onto it; on a display with a palette the picture is drawn one pixel at a
// time. Either way every pixel is what a per-pixel painter draws on the same display.
#pragma once

#include <windows.h>

#include <memory>

#include "kit/kit_record.h"
#include "kit/preview.h"
#include "kit/template_image.h"

namespace win32 {

// Blits `frame` at the preview's place in one call.
void blit_frame(HDC dc, const kit::PreviewFrame& frame);

// Whether the display shows every colour as it is (24 bits a pixel or more).
bool true_colour(HDC dc);

// `Color2` as the display shows single pixels of each colour.
kit::Palette display_colours(HDC dc, const kit::Palette& Color2);

// The picture with four SetPixel calls a template pixel.
void paint_per_pixel(HDC dc, const kit::TemplateIndices& pixeles, const kit::Palette& Color2);

class PreviewPainter {
 public:
  PreviewPainter();
  ~PreviewPainter();
  PreviewPainter(const PreviewPainter&) = delete;
  PreviewPainter& operator=(const PreviewPainter&) = delete;

  // Draws the whole picture of `pixeles` through `Color2` on `dc`.
  void paint(HDC dc, const kit::TemplateIndices& pixeles, const kit::Palette& Color2);

 private:
  std::unique_ptr<kit::PreviewFrame> frame_;
  enum class Display { kUnknown, kTrueColour, kFewerLevels, kPalette };
  static Display display_of(HDC dc);

  kit::Palette drawn_{};  // the colours the bitmap (or, below 24 bits, the frame) holds
  bool frame_ready_ = false;
  Display display_ = Display::kUnknown;
  HDC memory_ = nullptr;  // holds `bitmap_`
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
};

}  // namespace win32
