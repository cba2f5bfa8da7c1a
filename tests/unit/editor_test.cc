/*
 * Runs the editor's commands against fake controls, files and shell, and checks what they leave
 * behind. The fixture fills the team table, starts the editor on it and passes clicks to
 * run_command with the four objects the tests then inspect. An edit goes from the click into the
 * decoded buffer and the preview palette, is encoded into the table when the team is left or
 * saved, and reaches tizal.1 on a save. Activo marks a team with edits and decides whether leaving
 * it encodes it. A test that changes the table behind the editor must call start again before it
 * looks at the buffer.
 */
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor/commands.h"
#include "editor/team_file.h"
#include "fakes.h"
#include "ids.h"
#include "kit/game_file.h"
#include "test_files.h"

namespace {

// The mode, garment, colour and part radios together: click clears them all for a garment, and
// checked looks through them all, so a radio left out here would go unseen by the state cases.
const int kRadios[] = {IDC_UNIFORMS, IDC_HAIR_AND_SKIN, IDC_SHIRT,   IDC_PANTS, IDC_SOCKS,
                       IDC_COLOUR1,  IDC_COLOUR2,       IDC_COLOUR3, IDC_HAIR,  IDC_FOOTWEAR,
                       IDC_SKIN1,    IDC_SKIN2,         IDC_SKIN3,   IDC_SKIN4};
// Enabled in uniform mode, with colour 3 depending on the garment as well; the part buttons below
// are enabled in the other mode.
const int kUniformButtons[] = {IDC_SHIRT,   IDC_PANTS,   IDC_SOCKS,
                               IDC_COLOUR1, IDC_COLOUR2, IDC_COLOUR3};
const int kPartButtons[] = {IDC_HAIR, IDC_FOOTWEAR, IDC_SKIN1, IDC_SKIN2, IDC_SKIN3, IDC_SKIN4};

// A started editor with team colours that differ in every slot, as the window has it.
class EditorTest : public testing::Test {
 protected:
  // The seed is fixed, so each run sees the same colours and a failure can be repeated.
  EditorTest() {
    std::mt19937 random(1);
    for (auto& b : e.equipos) b = uint8_t(random());
    // Keep bit 15 clear everywhere but where a test sets it.
    for (int team = 1; team <= kit::kTeamCount; ++team)
      for (int slot = 0; slot < kit::kSlotCount; ++slot)
        kit::set_slot_word(e.equipos, team, slot, kit::slot_word(e.equipos, team, slot) & 0x7FFF);
    // Without this a save is refused, as SaveRefusesWhenTheStartUpLoadFailed shows.
    e.table_loaded = true;
    start();
  }

  // Called again by tests that have changed the table or the team, to load the buffer and the
  // controls from them anew.
  void start() {
    c.set_check(IDC_UNIFORMS, false);
    editor::start_editor(e, c);
  }

  // A click as the user makes it: the system's automatic radio handling first, for the garments.
  void click(int id) {
    // The automatic handling clears the mode and colour radios too, so what the state cases expect
    // beside the garment, IDC_UNIFORMS and IDC_COLOUR1, has to be checked again by the command
    // itself.
    if (id == IDC_SHIRT || id == IDC_PANTS || id == IDC_SOCKS) {
      for (int radio : kRadios) c.checked[radio] = false;
      c.checked[id] = true;
    }
    editor::CommandContext context{e, c, files, shell};
    editor::run_command(context, id);
  }

  // A set, so that a case compares the whole of what is checked, whatever the order: a radio left
  // on by mistake fails it as much as one missing.
  std::set<int> checked() {
    std::set<int> ids;
    for (int radio : kRadios)
      if (c.checked[radio]) ids.insert(radio);
    return ids;
  }

  // at throws for a box that was never written, so the test fails there instead of reading an
  // empty text.
  int box(int id) { return std::stoi(c.text.at(id)); }

  editor::Editor e;
  fakes::RecordingControls c;
  fakes::MemoryFileSystem files;
  fakes::RecordingShell shell;
};

// What a series of clicks from a fresh start must lead to. colour3_enabled counts in uniform mode
// alone; in hair-and-skin mode colour 3 is expected disabled whatever it says.
struct StateCase {
  const char* name;
  std::vector<int> clicks;
  bool uniform_mode;
  int slot;
  std::set<int> checked;
  bool colour3_enabled;
};

// Slots 0 to 5 are the parts, 6 is the shirt's first colour, 9 the pants' and 12 the socks'.
// Choosing a garment goes back to its first colour: colour 3 and then pants gives 9, not 11. The
// mode left behind keeps its check, so IDC_SKIN4 is still checked after the return to uniforms.
TEST_F(EditorTest, CommandSequencesGiveTheModeSelectionChecksAndEnables) {
  const StateCase cases[] = {
      {"start", {}, true, 6, {IDC_UNIFORMS, IDC_SHIRT, IDC_COLOUR1}, true},
      {"shirt colour 3 then pants",
       {IDC_COLOUR3, IDC_PANTS},
       true,
       9,
       {IDC_UNIFORMS, IDC_PANTS, IDC_COLOUR1},
       true},
      {"pants colour 2",
       {IDC_PANTS, IDC_COLOUR2},
       true,
       10,
       {IDC_UNIFORMS, IDC_PANTS, IDC_COLOUR2},
       true},
      {"colour twice",
       {IDC_PANTS, IDC_COLOUR2, IDC_COLOUR2},
       true,
       10,
       {IDC_UNIFORMS, IDC_PANTS, IDC_COLOUR2},
       true},
      {"socks", {IDC_SOCKS}, true, 12, {IDC_UNIFORMS, IDC_SOCKS, IDC_COLOUR1}, false},
      {"socks colour 2",
       {IDC_SOCKS, IDC_COLOUR2},
       true,
       13,
       {IDC_UNIFORMS, IDC_SOCKS, IDC_COLOUR2},
       false},
      {"socks then uniform mode",
       {IDC_SOCKS, IDC_UNIFORMS},
       true,
       6,
       {IDC_UNIFORMS, IDC_SHIRT, IDC_COLOUR1},
       true},
      {"socks then shirt",
       {IDC_SOCKS, IDC_SHIRT},
       true,
       6,
       {IDC_UNIFORMS, IDC_SHIRT, IDC_COLOUR1},
       true},
      {"hair and skin",
       {IDC_HAIR_AND_SKIN},
       false,
       0,
       {IDC_HAIR_AND_SKIN, IDC_HAIR, IDC_SHIRT, IDC_COLOUR1},
       true},
      {"skin 3",
       {IDC_HAIR_AND_SKIN, IDC_SKIN3},
       false,
       4,
       {IDC_HAIR_AND_SKIN, IDC_SKIN3, IDC_SHIRT, IDC_COLOUR1},
       true},
      {"footwear twice",
       {IDC_HAIR_AND_SKIN, IDC_FOOTWEAR, IDC_FOOTWEAR},
       false,
       1,
       {IDC_HAIR_AND_SKIN, IDC_FOOTWEAR, IDC_SHIRT, IDC_COLOUR1},
       true},
      {"pants colour 3, hair and skin, uniform mode",
       {IDC_PANTS, IDC_COLOUR3, IDC_HAIR_AND_SKIN, IDC_SKIN4, IDC_UNIFORMS},
       true,
       6,
       {IDC_UNIFORMS, IDC_SHIRT, IDC_COLOUR1, IDC_SKIN4},
       true},
      {"team step in hair-and-skin mode",
       {IDC_HAIR_AND_SKIN, IDC_SKIN2, IDC_TEAM_NEXT},
       true,
       6,
       {IDC_UNIFORMS, IDC_SHIRT, IDC_COLOUR1, IDC_SKIN2},
       true},
      {"unknown ids", {111, 205, 999}, true, 6, {IDC_UNIFORMS, IDC_SHIRT, IDC_COLOUR1}, true},
  };
  // The cases share one editor, so each takes new controls and team 1: the case that steps to the
  // next team would otherwise leave its team to the one after it.
  for (const StateCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    c = fakes::RecordingControls();
    e.ch = 1;
    start();
    for (int id : sc.clicks) click(id);

    EXPECT_EQ(sc.uniform_mode ? 6 : 0, e.mas6);
    EXPECT_EQ(sc.slot, editor::selected_slot(e));
    EXPECT_EQ(sc.checked, checked());
    // For the socks colour 3 stays disabled even in uniform mode.
    for (int id : kUniformButtons)
      EXPECT_EQ(sc.uniform_mode && (id != IDC_COLOUR3 || sc.colour3_enabled), c.enabled[id]) << id;
    for (int id : kPartButtons) EXPECT_EQ(!sc.uniform_mode, c.enabled[id]) << id;

    // The selected slot is shown and located.
    EXPECT_EQ(3 * sc.slot, e.posi);
    // The buffer holds three bytes a slot, blue first and red last: slot 9 starts at 27, with blue
    // at 27, green at 28 and red at 29.
    EXPECT_EQ(kit::kSlots[sc.slot].palette_entry, e.posPaleta);
    EXPECT_EQ(e.buffer_raw[e.posi + 2], e.si1);
    EXPECT_EQ(e.buffer_raw[e.posi + 1], e.si2);
    EXPECT_EQ(e.buffer_raw[e.posi], e.si3);
    EXPECT_EQ(e.si1, box(IDC_RED_BOX));
    EXPECT_EQ(e.si2, box(IDC_GREEN_BOX));
    EXPECT_EQ(e.si3, box(IDC_BLUE_BOX));
    // The palette has 8 bits a channel against the slot's 5, hence the 8: level 31 shows as 248.
    const kit::PaletteEntry& entry = e.Color2[e.posPaleta];
    EXPECT_EQ(uint8_t(e.si1 * 8), entry.red);
    EXPECT_EQ(uint8_t(e.si2 * 8), entry.green);
    EXPECT_EQ(uint8_t(e.si3 * 8), entry.blue);
  }
}

TEST_F(EditorTest, StartShowsTeamOneWithNumberBoxUntouched) {
  EXPECT_EQ("Italia 1", c.text[IDC_TEAM_NAME]);
  // Asked by count, since reading with [] would itself add an empty entry.
  EXPECT_EQ(0u, c.text.count(IDC_TEAM_NUMBER));  // "01" from the window's creation stays
  EXPECT_EQ(0, e.Activo);
  EXPECT_TRUE(c.invalidated.empty());
}

TEST_F(EditorTest, ComponentStepsStopAtZeroAndThirtyOneYetMarkTheTeam) {
  // byte is the component's place within the slot's three bytes in the buffer.
  const struct {
    kit::Component component;
    int down, up, box, byte;
  } rows[] = {{kit::Component::kRed, IDC_RED_DOWN, IDC_RED_UP, IDC_RED_BOX, 2},
              {kit::Component::kGreen, IDC_GREEN_DOWN, IDC_GREEN_UP, IDC_GREEN_BOX, 1},
              {kit::Component::kBlue, IDC_BLUE_DOWN, IDC_BLUE_UP, IDC_BLUE_BOX, 0}};
  for (const auto& row : rows) {
    // Forty steps are more than the 31 between the limits, so the end is reached from whatever
    // level the random table gave.
    for (int i = 0; i < 40; ++i) click(row.down);
    EXPECT_EQ(0, box(row.box));
    EXPECT_EQ(0, e.buffer_raw[e.posi + row.byte]);
    // Cleared at the limit, so that the next step, which changes no level, is seen to mark the
    // team and to redraw once all the same.
    e.Activo = 0;
    c.invalidated.clear();
    click(row.down);
    EXPECT_EQ(0, box(row.box));
    EXPECT_EQ(1, e.Activo);
    ASSERT_EQ(1u, c.invalidated.size());
    click(row.up);
    EXPECT_EQ(1, box(row.box));
    for (int i = 0; i < 40; ++i) click(row.up);
    EXPECT_EQ(31, box(row.box));
    EXPECT_EQ(31, e.buffer_raw[e.posi + row.byte]);
  }
  // Entry 13 is that of slot 6, the one selected at the start. All three components were left at
  // 31 by the loop, and 31 x 8 is 248.
  const kit::PaletteEntry& entry = e.Color2[13];
  EXPECT_EQ(248, entry.red);
  EXPECT_EQ(248, entry.green);
  EXPECT_EQ(248, entry.blue);
  EXPECT_EQ(editor::kPreviewRect.right, c.invalidated.back().right);
}

TEST_F(EditorTest, BlueWithBitFifteenStepsDownByOneAndUpToThirtyOne) {
  // Blue 40 is 32 + 8: the 32 falls on bit 15, which the fixture had cleared.
  kit::set_slot_word(e.equipos, 1, 6, kit::encode_word({4, 3, 40}));
  start();
  EXPECT_EQ(40, box(IDC_BLUE_BOX));
  click(IDC_BLUE_DOWN);
  EXPECT_EQ(39, box(IDC_BLUE_BOX));
  // 39 x 8 is 312, less 256 is 56.
  EXPECT_EQ(56, e.Color2[13].blue);  // 39 x 8 kept to 8 bits
  // Slot 6 starts at 3 x 6 = 18, and blue is its first byte.
  EXPECT_EQ(39, e.buffer_raw[18]);
  // A step up ends at 31 at most, so from 39 it goes down to 31 and bit 15 is lost.
  click(IDC_BLUE_UP);
  EXPECT_EQ(31, box(IDC_BLUE_BOX));
  EXPECT_EQ(248, e.Color2[13].blue);
}

TEST_F(EditorTest, GreenRowIsOneNinetySixDownAndOneNinetyFiveUp) {
  const int green = e.si2;
  click(IDC_GREEN_UP);
  EXPECT_EQ(green < 31 ? green + 1 : 31, e.si2);
  click(IDC_GREEN_DOWN);
  click(IDC_GREEN_DOWN);
  EXPECT_EQ(green < 31 ? (green > 0 ? green - 1 : 0) : 30, e.si2);
}

TEST_F(EditorTest, TeamStepsWrapAndEncodeOnlyAModifiedTeam) {
  // From team 1 the step back wraps to the last, 89, and the step on wraps to 1, which the box
  // shows without a leading zero.
  click(IDC_TEAM_PREVIOUS);
  EXPECT_EQ(89, e.ch);
  EXPECT_EQ("89", c.text[IDC_TEAM_NUMBER]);
  EXPECT_EQ("Arbitro3", c.text[IDC_TEAM_NAME]);
  click(IDC_TEAM_NEXT);
  EXPECT_EQ("1", c.text[IDC_TEAM_NUMBER]);
  EXPECT_EQ("Italia 1", c.text[IDC_TEAM_NAME]);

  // Leaving an unmodified team does not encode it: a marker put in its record survives.
  e.equipos[kit::record_offset(1)] ^= 0x01;
  // The flipped bit is in the table but not in the buffer loaded before it, so encoding team 1 on
  // leaving would write the old byte back and the tables would differ.
  const kit::TeamTable marked = e.equipos;
  click(IDC_TEAM_NEXT);
  EXPECT_EQ(marked, e.equipos);

  // A modified team is encoded before the next one loads, and Activo is cleared.
  click(IDC_PANTS);
  // The editor is now on team 2, and the pants' first colour is slot 9.
  click(IDC_RED_UP);
  // Kept before the step, since loading team 3 replaces si1.
  const int red = e.si1;
  click(IDC_TEAM_NEXT);
  EXPECT_EQ(0, e.Activo);
  EXPECT_EQ(3, e.ch);
  // A table record has two bytes a slot, so slot 9 is at 18 and 19.
  EXPECT_EQ(red, kit::decode_word(e.equipos[kit::record_offset(2) + 18],
                                  e.equipos[kit::record_offset(2) + 19])
                     .red);
}

// Sets the team and refreshes directly, so no stepping through the teams is needed to reach these
// names.
TEST_F(EditorTest, LongestTeamNamesShowWhole) {
  for (int team : {36, 72, 70}) {
    e.ch = team;
    editor::refresca_equipo(e, c);
    EXPECT_EQ(kit::team_name(team), c.text[IDC_TEAM_NAME]);
  }
}

TEST_F(EditorTest, SaveWritesTheTableAndKeepsActivo) {
  // Random bytes of the least length a save accepts; a shorter file is refused, as the failed-save
  // cases show.
  const auto fixture = test_files::random_bytes(kit::kMinimumGameFileLength, 2);
  files.files["tizal.1"] = fixture;
  click(IDC_RED_UP);
  click(IDM_SAVE);
  EXPECT_TRUE(c.errors.empty());
  // A save leaves the mark set, so leaving the team afterwards still encodes it.
  EXPECT_EQ(1, e.Activo);
  kit::TeamTable back{};
  ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", back));
  // The table in memory must hold the edit too: the save encodes the team on show before it
  // writes.
  EXPECT_EQ(e.equipos, back);
  // Team 1's record is first in the table, so its slot 6 is at bytes 12 and 13.
  EXPECT_EQ(e.si1, kit::decode_word(back[12], back[13]).red);
}

TEST_F(EditorTest, SaveRefusesWhenTheStartUpLoadFailed) {
  // The table in memory did not come from the file, so saving it would replace the game's colours
  // with others; the file must stay byte for byte as it was.
  e.table_loaded = false;
  const auto fixture = test_files::random_bytes(kit::kMinimumGameFileLength, 2);
  files.files["tizal.1"] = fixture;
  click(IDC_RED_UP);
  click(IDM_SAVE);
  ASSERT_EQ(1u, c.errors.size());
  // \xf3 is the accented o as one byte, as the editor's messages carry it.
  EXPECT_NE(std::string::npos, c.errors[0].find("\"tizal.1\" no se carg\xf3"));
  EXPECT_EQ(fixture, files.files["tizal.1"]);
  EXPECT_EQ(1, e.Activo);
}

TEST_F(EditorTest, FailedSaveSaysSoKeepsEditsAndALaterSaveWritesThem) {
  const auto fixture = test_files::random_bytes(kit::kMinimumGameFileLength, 2);
  files.files["tizal.1"] = fixture;
  files.write_locked.insert("tizal.1");
  click(IDC_RED_DOWN);
  click(IDM_SAVE);
  ASSERT_EQ(1u, c.errors.size());
  EXPECT_NE(std::string::npos, c.errors[0].find("No se ha guardado nada: \"tizal.1\""));
  EXPECT_EQ(fixture, files.files["tizal.1"]);
  EXPECT_EQ(1, e.Activo);

  // The edit was made before the failed save and is not repeated: the second save has to write it
  // from what the editor kept.
  files.write_locked.clear();
  click(IDM_SAVE);
  // Still the first save's message: the second adds none.
  EXPECT_EQ(1u, c.errors.size());
  kit::TeamTable back{};
  ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", back));
  EXPECT_EQ(e.si1, kit::decode_word(back[12], back[13]).red);
}

// The box says whether the file may hold part of the changes.
TEST_F(EditorTest, TheFailedSaveBoxSaysWhatHappenedToTheFile) {
  // The messages are of two kinds: nothing was saved, when the save stopped before writing to the
  // file, and not completed, when the file may hold part of the changes and saving again writes
  // them all. arrange is a plain function pointer, so its lambdas can capture nothing and get the
  // file system as an argument.
  const struct {
    const char* what;
    void (*arrange)(fakes::MemoryFileSystem&);
    const char* text;
  } cases[] = {
      {"held open elsewhere", [](fakes::MemoryFileSystem& f) { f.write_locked.insert("tizal.1"); },
       "No se ha guardado nada: \"tizal.1\" lo tiene abierto otro programa que no deja "
       "escribirlo; se esper\xf3 5 segundos. Los cambios siguen en el editor."},
      {"locked by another program",
       [](fakes::MemoryFileSystem& f) { f.lock_held.insert("tizal.1"); },
       "No se ha guardado nada: \"tizal.1\" lo tiene bloqueado otro programa; se esper\xf3 5 "
       "segundos. Los cambios siguen en el editor."},
      // May be the file's own journal, of one who may write the file: not the save's to pass.
      {"a file at the journal's place that cannot be read",
       [](fakes::MemoryFileSystem& f) {
         f.files["tizal.1-journal"] = {1, 2, 3};
         f.unreadable.insert("tizal.1-journal");
       },
       "No se ha guardado nada: \"tizal.1\" tiene al lado \"tizal.1-journal\", que no es un "
       "diario suyo del que fiarse, y se dej\xf3 como estaba: mire qu\xe9 es y ap\xe1rtelo o "
       "b\xf3rrelo. Los cambios siguen en el editor."},
      {"missing", [](fakes::MemoryFileSystem& f) { f.files.erase("tizal.1"); },
       "No se ha guardado nada: \"tizal.1\" no se pudo abrir para escribir. Los cambios siguen "
       "en el editor."},
      {"too short", [](fakes::MemoryFileSystem& f) { f.files["tizal.1"].resize(300000); },
       "No se ha guardado nada: \"tizal.1\" es demasiado corto para ser el archivo de datos del "
       "juego. Los cambios siguen en el editor."},
      {"disk full after the journal and the first block",
       [](fakes::MemoryFileSystem& f) { f.writes_left = 2; },
       "El guardado no se complet\xf3: \"tizal.1\" no se pudo escribir entero y puede tener parte "
       "de los cambios. Los cambios siguen en el editor. Al guardar otra vez se escriben todos."},
      {"a disk that garbles", [](fakes::MemoryFileSystem& f) { f.garble_writes = true; },
       "El guardado no se complet\xf3: \"tizal.1\" no devuelve al leerlo lo que se escribi\xf3 y "
       "puede tener parte de los cambios. Los cambios siguen en el editor. Al guardar otra vez se "
       "escriben todos."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A new file system for each case, or the locks and faults of the one before would decide the
    // message.
    files = fakes::MemoryFileSystem();
    files.files["tizal.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 3);
    k.arrange(files);
    // Emptied so that the count below is of this save alone.
    c.errors.clear();
    click(IDC_RED_UP);
    click(IDM_SAVE);
    ASSERT_EQ(1u, c.errors.size());
    EXPECT_EQ(k.text, c.errors[0]);
  }
}

TEST_F(EditorTest, MenuCommandsReachTheShell) {
  click(IDM_INFO);
  click(IDM_EXIT);
  EXPECT_EQ(1, shell.dialogs);
  EXPECT_EQ(1, shell.destroyed);
  // click drops the result of run_command, so the context is built here to see it: false for an id
  // it does not know, true for one it does, even a part button that uniform mode disables.
  editor::CommandContext context{e, c, files, shell};
  EXPECT_FALSE(editor::run_command(context, 999));
  EXPECT_TRUE(editor::run_command(context, IDC_HAIR));
}

}  // namespace
