// The kit editor: which team is open, which colour slot is selected, that slot's red, green and
// blue, and the operations that the menu and buttons run on them.
//
// The open team's colours live in `buffer_raw` (what goes back into the record) and in the kit
// colour entries of `Color2` (what the preview draws). `equipos` is read only when a team is
// loaded and written only when a modified team is left or the teams are saved.
//
// The editor's names, kept from the game's own editor:
//   ch               the open team, 1..89
//   mas6             the mode: 6 in uniform mode, 0 in hair-and-skin mode
//   prenda           the garment: 0 shirt, 1 pants, 2 socks (0 in hair-and-skin mode)
//   colorprenda      the garment's colour 0..2, or the hair-and-skin part 0..5
//   posi             where the selected slot's blue byte is in buffer_raw (3 x slot)
//   posPaleta        the Color2 entry that shows the selected slot
//   si1, si2, si3    the selected slot's red, green and blue
//   Activo           set once a component was stepped on the open team
//   ch_txt           the buffer every number shown is formatted in
//   re               the preview rectangle that edits invalidate
//   refresca_equipo  load the open team into the editor
//   setcolorbarras   show the selected slot's components
//   setpospaleta     find the selected slot's Color2 entry
//   set1             enter uniform mode
// and from the kit: equipos, buffer_raw, Color2 (kit/kit_record.h), pixeles (kit/template_image.h).
#pragma once

#include <cstdint>

#include "editor/controls.h"
#include "kit/colour.h"
#include "kit/file_io.h"
#include "kit/kit_record.h"
#include "kit/preview.h"
#include "kit/template_image.h"

namespace editor {

// What edits invalidate: the whole area the painter draws and the two rows above it, from the
// base y of the rows (x 84..195, y 91..216).
inline constexpr Rect kPreviewRect = {kit::kPreviewLeft, kit::kPreviewBaseY,
                                      kit::kPreviewLeft + kit::kPreviewWidth,
                                      kit::kPreviewTop + kit::kPreviewHeight};

inline constexpr int kUniformMode = 6;  // `mas6` in uniform mode; 0 in hair-and-skin mode

struct Editor {
  // Kit data of the whole run.
  kit::TeamTable equipos{};
  kit::ComponentBuffer buffer_raw{};
  kit::Palette Color2{};
  kit::TemplateIndices pixeles{};
  // Whether the start-up load filled `equipos` from the game data file; a save needs it.
  bool table_loaded = false;
  // The blocks as the editor last read or wrote them: a save writes only the words changed since,
  // and keeps what other programs saved meanwhile in every other word.
  kit::TeamTable base{};

  // Editing state.
  int32_t ch = 1;
  uint8_t mas6 = kUniformMode;
  int32_t prenda = 0;
  int32_t colorprenda = 0;
  uint8_t posi = 0;
  uint8_t posPaleta = 19;
  int32_t si1 = 2;
  int32_t si2 = 15;
  int32_t si3 = 31;  // 32..63 when the word has bit 15 set
  int32_t Activo = 0;
  char ch_txt[16] = {};
  Rect re = kPreviewRect;
};

// The selected colour slot, 3 x `prenda` + `colorprenda` + `mas6`, kept to 8 bits.
uint8_t selected_slot(const Editor& e);

// Reads the template and the game data file, as the window's creation does before the controls.
void load_files(Editor& e, kit::FileSystem& files);
// Ends the window's creation: "Uniformes" checked, team 1 loaded, uniform mode entered.
void start_editor(Editor& e, Controls& c);

void refresca_equipo(Editor& e, Controls& c);
void setcolorbarras(Editor& e, Controls& c);
void setpospaleta(Editor& e);
void set1(Editor& e, Controls& c);
void enter_hair_and_skin_mode(Editor& e, Controls& c);
void select_garment(Editor& e, Controls& c, int garment);          // 0..2
void select_colour(Editor& e, Controls& c, int colour);            // 0..2
void select_hair_and_skin_part(Editor& e, Controls& c, int part);  // 0..5
// Steps one component of the selected slot by `direction` (-1 or +1), within 0..31.
void step_component(Editor& e, Controls& c, kit::Component component, int direction);
void step_team(Editor& e, Controls& c, int direction);
// Encodes the open team and saves the team table into the game data file `name`, merged with
// what other programs saved meanwhile; when that brought in colours of the open team, shows them,
// keeping the selection and the mode. Refuses, with an error box, when the start-up load did not
// fill the table; reports a failed save the same way. Edits and `Activo` stay either way.
void save_teams(Editor& e, Controls& c, kit::FileSystem& files, const char* name);

}  // namespace editor
