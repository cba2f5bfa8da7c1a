// reference_painter.exe TEAM: a window that paints the display-depth fixture of TEAM one pixel at
// a time on every paint, until it is closed.
#include <windows.h>

#include <cstdlib>

#include "depth_fixture.h"

namespace {

int team = 1;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      depth_fixture::paint_per_pixel(dc, depth_fixture::palette_of(team));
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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  team = std::atoi(command_line);
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = depth_fixture::kReferenceClass;
  RegisterClassA(&window_class);
  CreateWindowExA(0, depth_fixture::kReferenceClass, "", WS_POPUP | WS_VISIBLE, 500, 0, 320, 480,
                  nullptr, nullptr, instance, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
