// Puts the preview on the main window. The frame comes from the core; it is turned into a device
// bitmap only when the colours changed since the last paint, so that a paint is one plain blit.
#pragma once

#include <windows.h>

#include <memory>

#include "editor/preview.h"
#include "kit/kit_record.h"
#include "kit/template_image.h"

namespace win32 {

// Blits `frame` at the preview's place in one call.
void blit_frame(HDC dc, const editor::PreviewFrame& frame);

class PreviewPainter {
 public:
  PreviewPainter();
  ~PreviewPainter();
  PreviewPainter(const PreviewPainter&) = delete;
  PreviewPainter& operator=(const PreviewPainter&) = delete;

  // Draws the whole picture of `pixeles` through `Color2` on `dc`.
  void paint(HDC dc, const kit::TemplateIndices& pixeles, const kit::Palette& Color2);

 private:
  std::unique_ptr<editor::PreviewFrame> frame_;
  kit::Palette drawn_{};  // the colours the bitmap holds
  HDC memory_ = nullptr;  // holds `bitmap_`
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
};

}  // namespace win32
