// The editor's main window: its class, title and size, its 32 child controls in creation order
// (ids, texts, places, sizes, kinds and fonts), and which buttons select each colour slot. The
// Windows layer turns each kind into a class and style; the editor addresses controls by id.
#pragma once

#include <iterator>

#include "ids.h"
#include "kit/kit_record.h"

namespace editor {

inline constexpr char kWindowClass[] = "NUESTRA_CLASE";
inline constexpr char kWindowTitle[] = "Editor Paletas tizal2";
inline constexpr int kWindowWidth = 320;
inline constexpr int kWindowHeight = 480;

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

inline constexpr ControlSpec kControls[] = {
    {IDC_RED_DOWN, ControlKind::kPushButton, "<--", 100, 285, 16, 16, true},
    {IDC_GREEN_DOWN, ControlKind::kPushButton, "<--", 100, 310, 16, 16, true},
    {IDC_BLUE_DOWN, ControlKind::kPushButton, "<--", 100, 335, 16, 16, true},
    {IDC_RED_UP, ControlKind::kPushButton, "+->", 181, 285, 16, 16, true},
    {IDC_GREEN_UP, ControlKind::kPushButton, "+->", 181, 310, 16, 16, true},
    {IDC_BLUE_UP, ControlKind::kPushButton, "+->", 181, 335, 16, 16, true},
    {IDC_TEAM_NUMBER, ControlKind::kBorderedText, "01", 50, 5, 30, 24, false},
    {IDC_TEAM_NAME, ControlKind::kBorderedText, " Italia ", 80, 5, 120, 24, false},
    {IDC_TEAM_NEXT, ControlKind::kPushButton, "+->", 201, 5, 24, 24, false},
    {IDC_TEAM_PREVIOUS, ControlKind::kPushButton, "<--", 25, 5, 24, 24, false},
    {IDC_UNIFORMS, ControlKind::kRadioButton, "Uniformes", 65, 52, 75, 22, true},
    {IDC_HAIR_AND_SKIN, ControlKind::kRadioButton, "Pelo y piel", 142, 52, 75, 22, true},
    {IDC_SHIRT, ControlKind::kAutoRadioButton, "Shirt", 24, 114, 60, 22, true},
    {IDC_PANTS, ControlKind::kAutoRadioButton, "Pants", 24, 147, 60, 22, true},
    {IDC_SOCKS, ControlKind::kAutoRadioButton, "Socks", 24, 180, 60, 22, true},
    {IDC_COLOUR1, ControlKind::kRadioButton, "Color1", 52, 240, 55, 20, true},
    {IDC_COLOUR2, ControlKind::kRadioButton, "Color2", 108, 240, 55, 20, true},
    {IDC_COLOUR3, ControlKind::kRadioButton, "Color3", 164, 240, 55, 20, true},
    {IDC_RED_BOX, ControlKind::kBorderedText, "02", 68, 283, 22, 18, true},
    {IDC_GREEN_BOX, ControlKind::kBorderedText, "15", 68, 308, 22, 18, true},
    {IDC_BLUE_BOX, ControlKind::kBorderedText, "31", 68, 332, 22, 18, true},
    {-1, ControlKind::kBorderedText, "R", 48, 283, 20, 18, false},
    {-1, ControlKind::kBorderedText, "G", 48, 308, 20, 18, false},
    {-1, ControlKind::kBorderedText, "B", 48, 332, 20, 18, false},
    {-1, ControlKind::kPlainText, "paletas 2026", 192, 411, 120, 18, false},
    {IDC_SAVE, ControlKind::kPushButton, "Guardar en archivo", 75, 371, 110, 22, true},
    {IDC_HAIR, ControlKind::kRadioButton, "Pelo", 206, 100, 70, 18, true},
    {IDC_SKIN1, ControlKind::kRadioButton, "Piel 1", 206, 119, 70, 18, true},
    {IDC_SKIN2, ControlKind::kRadioButton, "Piel 2", 206, 138, 70, 18, true},
    {IDC_SKIN3, ControlKind::kRadioButton, "Piel 3", 206, 157, 70, 18, true},
    {IDC_SKIN4, ControlKind::kRadioButton, "Piel 4", 206, 176, 70, 18, true},
    {IDC_FOOTWEAR, ControlKind::kRadioButton, "Calzado", 206, 195, 70, 18, true},
};
static_assert(std::size(kControls) == 32, "the main window has 32 child controls");

// The buttons that select a colour slot: a hair-and-skin button or a garment button, and in
// uniform mode a colour button. 0 where there is none.
struct SlotButtons {
  int part;
  int colour;
};

// Keyed by slot, in the order of kit::kSlots.
inline constexpr SlotButtons kSlotButtons[] = {
    {IDC_HAIR, 0},
    {IDC_FOOTWEAR, 0},
    {IDC_SKIN1, 0},
    {IDC_SKIN2, 0},
    {IDC_SKIN3, 0},
    {IDC_SKIN4, 0},
    {IDC_SHIRT, IDC_COLOUR1},
    {IDC_SHIRT, IDC_COLOUR2},
    {IDC_SHIRT, IDC_COLOUR3},
    {IDC_PANTS, IDC_COLOUR1},
    {IDC_PANTS, IDC_COLOUR2},
    {IDC_PANTS, IDC_COLOUR3},
    {IDC_SOCKS, IDC_COLOUR1},
    {IDC_SOCKS, IDC_COLOUR2},
    // Where "Socks" "Color3" would be: "Color3" is disabled while the socks are chosen.
    {0, 0},
};
static_assert(std::size(kSlotButtons) == kit::kSlotCount, "one row per colour slot");

}  // namespace editor
