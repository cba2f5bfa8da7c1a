// Puts the preview frame on a device context in one blit.
#pragma once

#include <windows.h>

#include "editor/preview.h"

namespace win32 {

void blit_frame(HDC dc, const editor::PreviewFrame& frame);

}  // namespace win32
