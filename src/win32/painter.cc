#include "win32/painter.h"

#include <cstring>

namespace win32 {

void blit_frame(HDC dc, const editor::PreviewFrame& frame) {
  // Bit fields that read the frame's colour references (red in the low byte) as they are, so
  // that no pass over the pixels is needed to turn them into the blue-first order of a plain DIB.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = editor::kPreviewWidth;
  info.header.biHeight = -editor::kPreviewHeight;  // top row first
  info.header.biPlanes = 1;
  info.header.biBitCount = 32;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0x000000FF;  // red
  info.masks[1] = 0x0000FF00;  // green
  info.masks[2] = 0x00FF0000;  // blue
  SetDIBitsToDevice(dc, editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewWidth,
                    editor::kPreviewHeight, 0, 0, 0, editor::kPreviewHeight, frame.pixels.data(),
                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

PreviewPainter::PreviewPainter() : frame_(std::make_unique<editor::PreviewFrame>()) {}

PreviewPainter::~PreviewPainter() {
  if (memory_) {
    SelectObject(memory_, original_);
    DeleteDC(memory_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

void PreviewPainter::paint(HDC dc, const kit::TemplateIndices& pixeles,
                           const kit::Palette& Color2) {
  const bool fresh = !memory_;
  if (fresh) {
    memory_ = CreateCompatibleDC(dc);
    bitmap_ = CreateCompatibleBitmap(dc, editor::kPreviewLeft + editor::kPreviewWidth,
                                     editor::kPreviewTop + editor::kPreviewHeight);
    if (!memory_ || !bitmap_) {
      // No device bitmap to be had: draw straight away, every time.
      if (memory_) DeleteDC(memory_);
      if (bitmap_) DeleteObject(bitmap_);
      memory_ = nullptr;
      bitmap_ = nullptr;
      editor::build_frame(pixeles, Color2, *frame_);
      blit_frame(dc, *frame_);
      return;
    }
    original_ = SelectObject(memory_, bitmap_);
  }
  // The template never changes after start-up; only the colours can.
  if (fresh || std::memcmp(&drawn_, &Color2, sizeof Color2) != 0) {
    editor::build_frame(pixeles, Color2, *frame_);
    blit_frame(memory_, *frame_);
    drawn_ = Color2;
  }
  BitBlt(dc, editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewWidth,
         editor::kPreviewHeight, memory_, editor::kPreviewLeft, editor::kPreviewTop, SRCCOPY);
}

}  // namespace win32
