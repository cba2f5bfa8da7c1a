#include "win32/painter.h"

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

}  // namespace win32
