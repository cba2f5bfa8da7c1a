#include "editor/editor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/main_window.h"
#include "editor/team_file.h"
#include "faults/words.h"
#include "ids.h"
#include "kit/game_file.h"
#include "kit/team_names.h"

namespace editor {
namespace {

constexpr int kGarments = 3;
constexpr int kColours = 3;
constexpr int kParts = 6;

// Buttons of each group, read off the slot buttons: slot k of 0..5 is hair-and-skin part k, and
// the shirt's slots 6..8 carry the three colour buttons.
int part_button(int part) { return kSlotButtons[part].part; }
int garment_button(int garment) { return kSlotButtons[kUniformMode + 3 * garment].part; }
int colour_button(int colour) { return kSlotButtons[kUniformMode + colour].colour; }

struct ComponentRow {
  int32_t Editor::*value;
  int box;
  int buffer_byte;                    // offset from `posi` in `buffer_raw`
  uint8_t kit::PaletteEntry::*level;  // byte of the `Color2` entry
};

const ComponentRow& row_of(kit::Component component) {
  static const ComponentRow rows[] = {
      {&Editor::si1, IDC_RED_BOX, kit::kRedByte, &kit::PaletteEntry::red},
      {&Editor::si2, IDC_GREEN_BOX, kit::kGreenByte, &kit::PaletteEntry::green},
      {&Editor::si3, IDC_BLUE_BOX, kit::kBlueByte, &kit::PaletteEntry::blue},
  };
  return rows[static_cast<int>(component)];
}

void show_number(Editor& e, Controls& c, int id, int value) {
  std::snprintf(e.ch_txt, sizeof e.ch_txt, "%d", value);
  c.set_text(id, e.ch_txt);
}

// Checks `chosen` among `count` buttons and unchecks the others.
template <typename ButtonOf>
void check_only(Controls& c, int count, int chosen, ButtonOf button_of) {
  c.set_check(button_of(chosen), true);
  for (int i = 0; i < count; ++i)
    if (i != chosen) c.set_check(button_of(i), false);
}

void enable_uniform_buttons(Controls& c, bool enabled) {
  for (int g = 0; g < kGarments; ++g) c.set_enabled(garment_button(g), enabled);
  for (int k = 0; k < kColours; ++k) c.set_enabled(colour_button(k), enabled);
}

void enable_part_buttons(Controls& c, bool enabled) {
  for (int p = 0; p < kParts; ++p) c.set_enabled(part_button(p), enabled);
}

}  // namespace

uint8_t selected_slot(const Editor& e) {
  return static_cast<uint8_t>(3 * e.prenda + e.colorprenda + e.mas6);
}

void load_files(Editor& e, kit::FileSystem& files) {
  kit::LoadFile(files, kit::kTemplateFileName, e.pixeles, e.Color2);
  e.table_loaded = LoadFile2(files, kit::kGameFileName, e.equipos) == 1;
  e.base = e.equipos;
}

void start_editor(Editor& e, Controls& c) {
  c.set_check(IDC_UNIFORMS, true);
  refresca_equipo(e, c);
  set1(e, c);
}

void setcolorbarras(Editor& e, Controls& c) {
  e.posi = static_cast<uint8_t>(9 * e.prenda + 3 * e.colorprenda + 3 * e.mas6);
  e.si3 = e.buffer_raw[e.posi + kit::kBlueByte];
  e.si2 = e.buffer_raw[e.posi + kit::kGreenByte];
  e.si1 = e.buffer_raw[e.posi + kit::kRedByte];
  show_number(e, c, IDC_RED_BOX, e.si1);
  show_number(e, c, IDC_GREEN_BOX, e.si2);
  show_number(e, c, IDC_BLUE_BOX, e.si3);
}

void setpospaleta(Editor& e) {
  const uint8_t slot = selected_slot(e);
  // Slot 14 has no selection, so it leaves the entry as it was.
  if (slot < kit::kEncodedSlots) e.posPaleta = kit::kSlots[slot].palette_entry;
}

void refresca_equipo(Editor& e, Controls& c) {
  char name[kit::kTeamNameBuffer] = {};
  c.load_string(IDS_TEAM_NAME_BASE + e.ch, name, sizeof name);
  c.set_text(IDC_TEAM_NAME, name);
  kit::cargamemoria(e.equipos, e.ch, e.buffer_raw, e.Color2);
  e.prenda = 0;
  e.colorprenda = 0;
  check_only(c, kColours, 0, colour_button);
  check_only(c, kGarments, 0, garment_button);
  setcolorbarras(e, c);
  setpospaleta(e);
}

void set1(Editor& e, Controls& c) {
  e.mas6 = kUniformMode;
  c.set_check(IDC_UNIFORMS, true);
  c.set_check(IDC_HAIR_AND_SKIN, false);
  enable_part_buttons(c, false);
  enable_uniform_buttons(c, true);
  e.prenda = 0;
  e.colorprenda = 0;
  setpospaleta(e);
  c.set_check(garment_button(0), true);
  c.set_check(colour_button(0), true);
  for (int g = 1; g < kGarments; ++g) c.set_check(garment_button(g), false);
  for (int k = 1; k < kColours; ++k) c.set_check(colour_button(k), false);
  setcolorbarras(e, c);
}

void enter_hair_and_skin_mode(Editor& e, Controls& c) {
  e.mas6 = 0;
  c.set_check(IDC_HAIR_AND_SKIN, true);
  c.set_check(IDC_UNIFORMS, false);
  enable_part_buttons(c, true);
  enable_uniform_buttons(c, false);
  check_only(c, kParts, 0, part_button);
  e.prenda = 0;
  e.colorprenda = 0;
  setpospaleta(e);
  setcolorbarras(e, c);
}

void select_garment(Editor& e, Controls& c, int garment) {
  e.prenda = garment;
  e.colorprenda = 0;
  setpospaleta(e);
  // The socks have no selectable third colour.
  c.set_enabled(colour_button(2), garment != 2);
  check_only(c, kColours, 0, colour_button);
  setcolorbarras(e, c);
  // The system unchecked every radio button of the window's one group when the garment was
  // clicked, the mode button among them.
  c.set_check(IDC_UNIFORMS, true);
}

void select_colour(Editor& e, Controls& c, int colour) {
  e.colorprenda = colour;
  setpospaleta(e);
  check_only(c, kColours, colour, colour_button);
  setcolorbarras(e, c);
}

void select_hair_and_skin_part(Editor& e, Controls& c, int part) {
  e.prenda = 0;
  e.colorprenda = part;
  setpospaleta(e);
  check_only(c, kParts, part, part_button);
  setcolorbarras(e, c);
}

void step_component(Editor& e, Controls& c, kit::Component component, int direction) {
  const ComponentRow& row = row_of(component);
  int32_t& value = e.*row.value;
  value += direction;
  if (direction < 0 && value < 0) value = 0;
  if (direction > 0 && value > kit::kLevelMax) value = kit::kLevelMax;
  show_number(e, c, row.box, value);
  e.Color2[e.posPaleta].*row.level = kit::preview_level(value);
  e.Activo = 1;
  e.buffer_raw[e.posi + row.buffer_byte] = static_cast<uint8_t>(value);
  c.invalidate(e.re, true);
}

void step_team(Editor& e, Controls& c, int direction) {
  if (e.Activo != 0) kit::guardamemoria(e.buffer_raw, e.ch, e.equipos);
  e.Activo = 0;
  e.ch += direction;
  if (e.ch <= 0) e.ch = kit::kTeamCount;
  if (e.ch > kit::kTeamCount) e.ch = 1;
  show_number(e, c, IDC_TEAM_NUMBER, e.ch);
  refresca_equipo(e, c);
  c.invalidate(e.re, true);
  set1(e, c);
}

void save_teams(Editor& e, Controls& c, kit::FileSystem& files, const char* name) {
  kit::guardamemoria(e.buffer_raw, e.ch, e.equipos);
  char text[256];
  if (!e.table_loaded) {
    // The table holds zeros for every team that was not edited: writing it would wipe the
    // game's kits.
    std::snprintf(text, sizeof text,
                  "El archivo de datos \"%s\" no se carg\xf3 al empezar, as\xed que no se ha "
                  "guardado nada.",
                  name);
    c.show_error(text);
    return;
  }
  const kit::TeamTable mine = e.equipos;
  const kit::Report report = guardaarchivo(files, name, e.equipos, e.base);
  if (!report.ok()) {
    // The box says what happened to the file, in the editor's words of the catalogue (code page
    // 1252, as the rest of its window).
    c.show_error(faults::editor_words(*report.fault).c_str());
    return;
  }
  // Colours of the open team that another program saved are shown as they now are, on the same
  // slot in the same mode.
  const int open = kit::record_offset(e.ch);
  if (!std::equal(mine.begin() + open, mine.begin() + open + kit::kRecordSize,
                  e.equipos.begin() + open)) {
    kit::cargamemoria(e.equipos, e.ch, e.buffer_raw, e.Color2);
    setcolorbarras(e, c);
    c.invalidate(e.re, true);
  }
}

}  // namespace editor
