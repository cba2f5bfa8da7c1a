// The 32 child controls of the main window, in creation order: the one definition of their ids,
// texts, places, sizes, kinds and fonts. The Windows layer turns each kind into a class and style.
#pragma once

#include <array>

namespace editor {

enum class ControlKind {
  kPushButton,       // BUTTON, BS_PUSHBUTTON
  kRadioButton,      // BUTTON, BS_RADIOBUTTON: the editor sets its check mark
  kAutoRadioButton,  // BUTTON, BS_AUTORADIOBUTTON: the system checks it on a click
  kBorderedText,     // STATIC, WS_BORDER, SS_CENTER
  kPlainText,        // STATIC, SS_CENTER
};

struct ControlSpec {
  int id;  // -1 for the row letters and the credit label, which nothing addresses
  ControlKind kind;
  const char* text;
  int x, y, width, height;
  bool gui_font;  // gets the stock GUI font; otherwise the system's default font
};

inline constexpr int kControlCount = 32;
extern const std::array<ControlSpec, kControlCount> kControls;

inline constexpr char kWindowClass[] = "NUESTRA_CLASE";
inline constexpr char kWindowTitle[] = "Editor Paletas tizal2";
inline constexpr int kWindowWidth = 320;
inline constexpr int kWindowHeight = 480;

}  // namespace editor
