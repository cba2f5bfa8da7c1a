// editor_paletas: the entry point and the main window procedure. Each message is unpacked here
// and handed to the editor core; nothing of the editing lives in this file.
//
// The names kept from the game's own editor: WinMain and WindowProcedure, `hfont` (the stock GUI
// font the controls get) and `hInstance` (the program's instance, taken at window creation).
#include <windows.h>

#include <memory>

#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/main_window.h"
#include "kit/preview.h"
#include "platform/files.h"
#include "win32/info_dialog.h"
#include "win32/painter.h"
#include "win32/window_controls.h"

namespace {

// Both stay null until OnCreate sets them, before create_controls uses them.
HFONT hfont = nullptr;
HINSTANCE hInstance = nullptr;
// The one editing state, shared by start-up, commands and painting. It outlives each message,
// unlike the helpers OnCommand makes.
editor::Editor state;
platform::Files files;
// Exists from WM_CREATE to WM_DESTROY; OnPaint uses it without a check.
std::unique_ptr<win32::PreviewPainter> painter;

// Lets the editor core open the dialog or close the window without calling Win32 itself.
class WindowShell : public editor::Shell {
 public:
  explicit WindowShell(HWND window) : window_(window) {}
  void open_info_dialog() override { win32::open_info_dialog(hInstance, window_); }
  void destroy_window() override { DestroyWindow(window_); }

 private:
  HWND window_;
};

DWORD style_of(editor::ControlKind kind) {
  const DWORD base = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case editor::ControlKind::kPushButton:
      return base | WS_TABSTOP | BS_PUSHBUTTON;
    case editor::ControlKind::kRadioButton:
      // Unlike BS_AUTORADIOBUTTON below, this style does not move the check mark on a click; the
      // program has to set it.
      return base | WS_TABSTOP | BS_RADIOBUTTON;
    case editor::ControlKind::kAutoRadioButton:
      return base | WS_TABSTOP | BS_AUTORADIOBUTTON;
    case editor::ControlKind::kBorderedText:
      return base | WS_BORDER | SS_CENTER;
    case editor::ControlKind::kPlainText:
      return base | SS_CENTER;
  }
  return base;
}

// Must agree with style_of: the SS_ styles have their meaning only for STATIC, the BS_ styles only
// for BUTTON.
const char* class_of(editor::ControlKind kind) {
  const bool text =
      kind == editor::ControlKind::kBorderedText || kind == editor::ControlKind::kPlainText;
  return text ? "STATIC" : "BUTTON";
}

void create_controls(HWND window) {
  for (const editor::ControlSpec& c : editor::kControls) {
    // For a child window the menu argument carries the control's id, which comes back in the low
    // word of wParam with WM_COMMAND.
    HWND control = CreateWindowExA(
        0, class_of(c.kind), c.text, style_of(c.kind), c.x, c.y, c.width, c.height, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), hInstance, nullptr);
    if (c.gui_font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), 1);
  }
}

// The order matters: the instance and font are needed by create_controls, and start_editor runs
// once the files are loaded and the controls exist. Returning 0 lets the creation of the window go
// on; -1 would stop it.
LRESULT OnCreate(HWND window, const CREATESTRUCTA* create) {
  hInstance = create->hInstance;
  hfont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  painter = std::make_unique<win32::PreviewPainter>();
  editor::load_files(state, files);
  create_controls(window);
  win32::WindowControls controls(window);
  editor::start_editor(state, controls);
  return 0;
}

void OnCommand(HWND window, int id) {
  win32::WindowControls controls(window);
  WindowShell shell(window);
  editor::CommandContext context{state, controls, files, shell};
  editor::run_command(context, id);
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  // BeginPaint also marks the window as painted; without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(window, &paint);
  painter->paint(dc, state.pixeles, state.Color2);
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
      // Frees the painter's device objects here instead of leaving them to the destruction of
      // globals at exit.
      painter.reset();
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_COMMAND:
      // Only the id counts: every notification under an id runs that id's action.
      OnCommand(window, LOWORD(wParam));
      return 0;
  }
  // Closing the window goes through here too: the default answer to WM_CLOSE destroys it, which
  // brings WM_DESTROY.
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProcedure;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "Icono");
  wc.hIconSm = LoadIconA(instance, "Icono");
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BACKGROUND);
  wc.lpszMenuName = "Menu";
  wc.lpszClassName = editor::kWindowClass;
  if (!RegisterClassExA(&wc)) return 0;

  // WM_CREATE is handled inside this call, so OnCreate has finished before the window is first
  // shown.
  HWND window = CreateWindowExA(0, editor::kWindowClass, editor::kWindowTitle, WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, editor::kWindowWidth,
                                editor::kWindowHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return 0;
  ShowWindow(window, SW_SHOWDEFAULT);

  MSG message = {};
  // GetMessageA gives 0 for WM_QUIT and -1 for an error. Comparing with 1 ends the loop on both,
  // where a plain truth test would go on after an error.
  while (GetMessageA(&message, nullptr, 0, 0) == 1) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // After WM_QUIT this is the code given to PostQuitMessage, 0 here.
  return static_cast<int>(message.wParam);
}
