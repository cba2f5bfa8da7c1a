// minimal_window.exe: the floor of a window's start-up under Wine, for startup_bench. One window
// of the editor's size, style and class settings, shown as the editor shows its own, whose paint
// fills the preview's place with one colour. Built and linked as the editor is (the same flags,
// static, gdi32 and user32), and nothing else: no menu, icon, controls, files or painter.
#include <windows.h>

#include "editor/main_window.h"
#include "kit/preview.h"
#include "startup_bench.h"

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      const RECT preview = {kit::kPreviewLeft, kit::kPreviewTop,
                            kit::kPreviewLeft + kit::kPreviewWidth,
                            kit::kPreviewTop + kit::kPreviewHeight};
      HBRUSH brush = CreateSolidBrush(startup_bench::kMinimalColour);
      FillRect(dc, &preview, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BACKGROUND);
  wc.lpszClassName = startup_bench::kMinimalClass;
  if (!RegisterClassExA(&wc)) return 1;
  HWND window =
      CreateWindowExA(0, startup_bench::kMinimalClass, "minimal window", WS_OVERLAPPEDWINDOW,
                      CW_USEDEFAULT, CW_USEDEFAULT, editor::kWindowWidth, editor::kWindowHeight,
                      nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWDEFAULT);
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0) == 1) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
