/*
 * Lays out the main window's child controls as constant rows of id, kind, starting text, place,
 * size and font choice. The editor later addresses the controls by these ids to set texts, check
 * marks and enabled states, so the texts of the number boxes and the team name last only until it
 * first writes them.
 */
#include "editor/control_table.h"

#include "ids.h"

namespace editor {

using K = ControlKind;

// The garment buttons must stay kAutoRadioButton: select_garment sets no garment check mark and
// relies on the system's. The texts "01", "02", "15" and "31" match Editor's initial ch, si1, si2
// and si3; start_editor rewrites the three colour boxes, but "01" stays until step_team first
// shows a number. Garment buttons end at x 83 and part buttons start at 206, clear of the
// preview's 84..195.
const std::array<ControlSpec, kControlCount> kControls = {{
    {IDC_RED_DOWN, K::kPushButton, "<--", 100, 285, 16, 16, true},
    {IDC_GREEN_DOWN, K::kPushButton, "<--", 100, 310, 16, 16, true},
    {IDC_BLUE_DOWN, K::kPushButton, "<--", 100, 335, 16, 16, true},
    {IDC_RED_UP, K::kPushButton, "+->", 181, 285, 16, 16, true},
    {IDC_GREEN_UP, K::kPushButton, "+->", 181, 310, 16, 16, true},
    {IDC_BLUE_UP, K::kPushButton, "+->", 181, 335, 16, 16, true},
    {IDC_TEAM_NUMBER, K::kBorderedText, "01", 50, 5, 30, 24, false},
    {IDC_TEAM_NAME, K::kBorderedText, " Italia ", 80, 5, 120, 24, false},
    {IDC_TEAM_NEXT, K::kPushButton, "+->", 201, 5, 24, 24, false},
    {IDC_TEAM_PREVIOUS, K::kPushButton, "<--", 25, 5, 24, 24, false},
    {IDC_UNIFORMS, K::kRadioButton, "Uniformes", 65, 52, 75, 22, true},
    {IDC_HAIR_AND_SKIN, K::kRadioButton, "Pelo y piel", 142, 52, 75, 22, true},
    {IDC_SHIRT, K::kAutoRadioButton, "Shirt", 24, 114, 60, 22, true},
    {IDC_PANTS, K::kAutoRadioButton, "Pants", 24, 147, 60, 22, true},
    {IDC_SOCKS, K::kAutoRadioButton, "Socks", 24, 180, 60, 22, true},
    {IDC_COLOUR1, K::kRadioButton, "Color1", 52, 240, 55, 20, true},
    {IDC_COLOUR2, K::kRadioButton, "Color2", 108, 240, 55, 20, true},
    {IDC_COLOUR3, K::kRadioButton, "Color3", 164, 240, 55, 20, true},
    {IDC_RED_BOX, K::kBorderedText, "02", 68, 283, 22, 18, true},
    {IDC_GREEN_BOX, K::kBorderedText, "15", 68, 308, 22, 18, true},
    {IDC_BLUE_BOX, K::kBorderedText, "31", 68, 332, 22, 18, true},
    {-1, K::kBorderedText, "R", 48, 283, 20, 18, false},
    {-1, K::kBorderedText, "G", 48, 308, 20, 18, false},
    {-1, K::kBorderedText, "B", 48, 332, 20, 18, false},
    {-1, K::kPlainText, "paletas 2026", 192, 411, 120, 18, false},
    {IDC_SAVE, K::kPushButton, "Guardar en archivo", 75, 371, 110, 22, true},
    {IDC_HAIR, K::kRadioButton, "Pelo", 206, 100, 70, 18, true},
    {IDC_SKIN1, K::kRadioButton, "Piel 1", 206, 119, 70, 18, true},
    {IDC_SKIN2, K::kRadioButton, "Piel 2", 206, 138, 70, 18, true},
    {IDC_SKIN3, K::kRadioButton, "Piel 3", 206, 157, 70, 18, true},
    {IDC_SKIN4, K::kRadioButton, "Piel 4", 206, 176, 70, 18, true},
    {IDC_FOOTWEAR, K::kRadioButton, "Calzado", 206, 195, 70, 18, true},
}};

}  // namespace editor
