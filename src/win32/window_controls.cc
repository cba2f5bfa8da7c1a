/*
 * Each call passes straight through to a Win32 function on the stored window or one of its child
 * controls found by id, and keeps no state of its own.
 */
#include "win32/window_controls.h"

namespace win32 {

void WindowControls::set_text(int id, const char* text) { SetDlgItemTextA(window_, id, text); }

void WindowControls::set_check(int id, bool checked) {
  SendDlgItemMessageA(window_, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void WindowControls::set_enabled(int id, bool enabled) {
  EnableWindow(GetDlgItem(window_, id), enabled ? TRUE : FALSE);
}

// The edges are copied one by one because InvalidateRect takes a RECT, which editor::Rect is not.
void WindowControls::invalidate(const editor::Rect& rect, bool erase) {
  const RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  InvalidateRect(window_, &r, erase ? TRUE : FALSE);
}

int WindowControls::load_string(int id, char* buffer, int size) {
  return LoadStringA(GetModuleHandleA(nullptr), id, buffer, size);
}

void WindowControls::show_error(const char* text) {
  MessageBoxA(window_, text, "Error", MB_OK | MB_ICONERROR);
}

}  // namespace win32
