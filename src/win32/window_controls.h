// The editor's view of the main window: its child controls by id, its string table, its boxes.
#pragma once

#include <windows.h>

#include "editor/controls.h"

namespace win32 {

class WindowControls : public editor::Controls {
 public:
  explicit WindowControls(HWND window) : window_(window) {}
  void set_text(int id, const char* text) override;
  void set_check(int id, bool checked) override;
  void set_enabled(int id, bool enabled) override;
  void invalidate(const editor::Rect& rect, bool erase) override;
  int load_string(int id, char* buffer, int size) override;
  void show_error(const char* text) override;

 private:
  HWND window_;
};

}  // namespace win32
