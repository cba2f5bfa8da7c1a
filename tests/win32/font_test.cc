// Which controls carry the stock GUI font. Another process's font cannot be asked for under Wine
// (WM_GETFONT answers 0), so each control's picture is compared with the same control drawn here
// once with the GUI font and once with the system's default font.
#include <gtest/gtest.h>

#include <set>

#include "driver.h"
#include "ids.h"

namespace {

struct Reference {
  Reference() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BACKGROUND);
    wc.lpszClassName = "paletas_font_reference";
    RegisterClassA(&wc);
    // Beside the editor, not over it.
    parent = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 500, 0, 320, 200,
                             nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~Reference() { DestroyWindow(parent); }

  // Draws a copy of `original` with or without the GUI font and returns its picture.
  std::vector<COLORREF> draw(HWND original, bool gui_font) {
    char class_name[32];
    GetClassNameA(original, class_name, sizeof class_name);
    RECT r;
    GetWindowRect(original, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const DWORD style = DWORD(GetWindowLongA(original, GWL_STYLE));
    HWND copy = CreateWindowExA(0, class_name, driver::window_text(original).c_str(),
                                (style & ~WS_DISABLED) | WS_VISIBLE, 10, 10, w, h, parent, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (gui_font) SendMessageA(copy, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 1);
    SendMessageA(copy, BM_SETCHECK, SendMessageA(original, BM_GETCHECK, 0, 0), 0);
    EnableWindow(copy, IsWindowEnabled(original));
    RedrawWindow(copy, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    // Through the parent, border included, as the editor's controls are read.
    std::vector<COLORREF> picture = driver::capture(parent, 10, 10, w, h);
    DestroyWindow(copy);
    return picture;
  }

  HWND parent;
};

TEST(Fonts, TwentyFourControlsCarryTheGuiFontAndEightTheDefault) {
  driver::Folder folder;
  driver::Editor editor(folder);
  // Row letters, credit label, team number and name, the two team buttons.
  const std::set<int> default_font_rows = {7, 8, 9, 10, 22, 23, 24, 25};
  Reference reference;
  int row = 0;
  for (HWND child = GetWindow(editor.window(), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    ++row;
    SCOPED_TRACE(testing::Message()
                 << "row " << row << " \"" << driver::window_text(child) << "\"");
    RECT r;
    GetWindowRect(child, &r);
    POINT at = {r.left, r.top};
    ScreenToClient(editor.window(), &at);
    // Read through the main window: another process's child window gives no pixels of its own.
    const auto seen = editor.capture(at.x, at.y, r.right - r.left, r.bottom - r.top);
    const auto with_gui_font = reference.draw(child, true);
    const auto with_default_font = reference.draw(child, false);
    ASSERT_NE(with_gui_font, with_default_font) << "the two fonts look alike here";
    if (default_font_rows.count(row))
      EXPECT_EQ(with_default_font, seen);
    else
      EXPECT_EQ(with_gui_font, seen);
  }
  EXPECT_EQ(32, row);
}

}  // namespace
