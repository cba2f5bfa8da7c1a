// The editor's view of the main window: its child controls by id, its string table, its boxes.
#pragma once

#include <windows.h>

#include <array>
#include <iterator>

#include "editor/controls.h"
#include "editor/main_window.h"

namespace win32 {

// The main window's child controls by id, kept as they are made. GetDlgItem asks the window
// server for the list of the window's children on every call, and the editor reaches a control 34
// times to show a team.
class ControlHandles {
 public:
  void add(int id, HWND control);
  // The control of `id`, or null when none was made with it.
  HWND find(int id) const;

 private:
  struct Entry {
    int id;
    HWND control;
  };
  std::array<Entry, std::size(editor::kControls)> entries_{};
  size_t count_ = 0;
};

class WindowControls : public editor::Controls {
 public:
  WindowControls(HWND window, const ControlHandles& handles) : window_(window), handles_(handles) {}
  void set_text(int id, const char* text) override;
  void set_check(int id, bool checked) override;
  void set_enabled(int id, bool enabled) override;
  void invalidate(const editor::Rect& rect, bool erase) override;
  int load_string(int id, char* buffer, int size) override;
  void show_error(const char* text) override;

 private:
  HWND window_;
  const ControlHandles& handles_;
};

}  // namespace win32
