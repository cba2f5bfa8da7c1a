#include "win32/painter.h"

#include <cstring>

namespace win32 {

void blit_frame(HDC dc, const kit::PreviewFrame& frame) {
  // Bit fields that read the frame's colour references (red in the low byte) as they are, so
  // that no pass over the pixels is needed to turn them into the blue-first order of a plain DIB.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = kit::kPreviewWidth;
  info.header.biHeight = -kit::kPreviewHeight;  // top row first
  info.header.biPlanes = 1;
  info.header.biBitCount = 32;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0x000000FF;  // red
  info.masks[1] = 0x0000FF00;  // green
  info.masks[2] = 0x00FF0000;  // blue
  SetDIBitsToDevice(dc, kit::kPreviewLeft, kit::kPreviewTop, kit::kPreviewWidth,
                    kit::kPreviewHeight, 0, 0, 0, kit::kPreviewHeight, frame.pixels.data(),
                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

PreviewPainter::PreviewPainter() : frame_(std::make_unique<kit::PreviewFrame>()) {}

PreviewPainter::~PreviewPainter() {
  if (memory_) {
    SelectObject(memory_, original_);
    DeleteDC(memory_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

bool true_colour(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) >= 24; }

kit::Palette display_colours(HDC dc, const kit::Palette& Color2) {
  kit::Palette shown = Color2;
  for (kit::PaletteEntry& entry : shown) {
    const COLORREF nearest = GetNearestColor(dc, RGB(entry.red, entry.green, entry.blue));
    if (nearest == CLR_INVALID) continue;
    entry.red = GetRValue(nearest);
    entry.green = GetGValue(nearest);
    entry.blue = GetBValue(nearest);
  }
  return shown;
}

void paint_per_pixel(HDC dc, const kit::TemplateIndices& pixeles, const kit::Palette& Color2) {
  for (int k = 0; k < kit::kTemplatePixels; ++k) {
    const COLORREF colour = kit::colour_reference(Color2[kit::limited_index(pixeles[k])]);
    const kit::Point at = kit::block_origin(k);
    for (int dy = 0; dy < kit::kBlockSize; ++dy)
      for (int dx = 0; dx < kit::kBlockSize; ++dx) SetPixel(dc, at.x + dx, at.y + dy, colour);
  }
}

PreviewPainter::Display PreviewPainter::display_of(HDC dc) {
  if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) return Display::kPalette;
  return true_colour(dc) ? Display::kTrueColour : Display::kFewerLevels;
}

void PreviewPainter::paint(HDC dc, const kit::TemplateIndices& pixeles,
                           const kit::Palette& Color2) {
  const bool changed = !frame_ready_ || std::memcmp(&drawn_, &Color2, sizeof Color2) != 0;
  // Asked once, as the device bitmap is made once: asking costs more than the blit itself.
  if (display_ == Display::kUnknown) display_ = display_of(dc);
  if (display_ == Display::kPalette) {
    // A display with a palette maps a blitted picture to other entries than it gives single
    // pixels of the same colours: there, draw as the editor always did, one pixel at a time.
    paint_per_pixel(dc, pixeles, Color2);
    return;
  }
  if (display_ == Display::kFewerLevels) {
    // A 15- or 16-bit display rounds a colour as a single pixel gets it, but a compatible bitmap
    // may hold fewer levels than the display (Wine's holds 5 bits of green where the display
    // has 6). So the frame is made of the display's own colours and blitted onto it directly.
    if (changed) {
      kit::build_frame(pixeles, display_colours(dc, Color2), *frame_);
      drawn_ = Color2;
      frame_ready_ = true;
    }
    blit_frame(dc, *frame_);
    return;
  }
  const bool fresh = !memory_;
  if (fresh) {
    memory_ = CreateCompatibleDC(dc);
    bitmap_ = CreateCompatibleBitmap(dc, kit::kPreviewLeft + kit::kPreviewWidth,
                                     kit::kPreviewTop + kit::kPreviewHeight);
    if (!memory_ || !bitmap_) {
      // No device bitmap to be had: draw straight away, every time.
      if (memory_) DeleteDC(memory_);
      if (bitmap_) DeleteObject(bitmap_);
      memory_ = nullptr;
      bitmap_ = nullptr;
      kit::build_frame(pixeles, Color2, *frame_);
      blit_frame(dc, *frame_);
      return;
    }
    original_ = SelectObject(memory_, bitmap_);
  }
  // The template never changes after start-up; only the colours can.
  if (fresh || changed) {
    kit::build_frame(pixeles, Color2, *frame_);
    blit_frame(memory_, *frame_);
    drawn_ = Color2;
    frame_ready_ = true;
  }
  BitBlt(dc, kit::kPreviewLeft, kit::kPreviewTop, kit::kPreviewWidth, kit::kPreviewHeight, memory_,
         kit::kPreviewLeft, kit::kPreviewTop, SRCCOPY);
}

}  // namespace win32
