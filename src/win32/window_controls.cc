#include "win32/window_controls.h"

namespace win32 {

void ControlHandles::add(int id, HWND control) {
  if (count_ < entries_.size()) entries_[count_++] = {id, control};
}

HWND ControlHandles::find(int id) const {
  for (size_t i = 0; i < count_; ++i)
    if (entries_[i].id == id) return entries_[i].control;
  return nullptr;
}

// The same messages SetDlgItemTextA, SendDlgItemMessageA and EnableWindow(GetDlgItem(...)) send,
// to the control found in the table.
void WindowControls::set_text(int id, const char* text) {
  SendMessageA(handles_.find(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void WindowControls::set_check(int id, bool checked) {
  SendMessageA(handles_.find(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void WindowControls::set_enabled(int id, bool enabled) {
  EnableWindow(handles_.find(id), enabled ? TRUE : FALSE);
}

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
