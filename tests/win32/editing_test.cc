// Editing through the shipped editor: modes, selections, steps, team steps and saving.
#include <gtest/gtest.h>

#include "driver.h"
#include "ids.h"

namespace {

constexpr size_t kBlock1 = 296386;  // team 1 record in the file
// Team n's record starts at kBlock1 + (n - 1) * kRecord: team 3 at 296386 + 68 = 296454.
constexpr size_t kRecord = 34;

// Each test gets a folder, a game file and an editor of its own. The fixed seed makes the starting
// colours the same in each run, and fixture_ keeps the bytes for comparison after a save.
class Editing : public testing::Test {
 protected:
  void SetUp() override {
    fixture_ = driver::random_game_file(7);
    folder_.write("tizal.1", fixture_);
    editor_ = std::make_unique<driver::Editor>(folder_);
  }
  driver::Editor& editor() { return *editor_; }
  int box(int id) { return std::stoi(editor().text(id)); }

  // A step that changes the value whatever it is: up, unless it is at the top.
  void step_red() { editor().click(box(IDC_RED_BOX) < 31 ? IDC_RED_UP : IDC_RED_DOWN); }

  // Members are destroyed in reverse order, so the editor ends before the folder it works in is
  // removed; keep editor_ after folder_.
  driver::Folder folder_;
  driver::Bytes fixture_;
  std::unique_ptr<driver::Editor> editor_;
};

// Choosing another garment must bring the colour choice back to one; colour two is picked first,
// or the reset would not show.
TEST_F(Editing, PantsAfterAShirtColourLeavesPantsColourOneAndUniformsChecked) {
  editor().click(IDC_COLOUR2);
  EXPECT_TRUE(editor().checked(IDC_COLOUR2));
  editor().click(IDC_PANTS);
  for (int id : {IDC_PANTS, IDC_COLOUR1, IDC_UNIFORMS}) EXPECT_TRUE(editor().checked(id)) << id;
  for (int id : {IDC_SHIRT, IDC_SOCKS, IDC_COLOUR2, IDC_COLOUR3, IDC_HAIR_AND_SKIN})
    EXPECT_FALSE(editor().checked(id)) << id;
}

// Uniforms is clicked while its mode is already on: it still puts the garment back to the shirt,
// which makes colour three available again.
TEST_F(Editing, SocksDisableColourThreeUntilUniformModeAgain) {
  editor().click(IDC_SOCKS);
  EXPECT_FALSE(editor().enabled(IDC_COLOUR3));
  EXPECT_TRUE(editor().enabled(IDC_COLOUR2));
  editor().click(IDC_UNIFORMS);
  EXPECT_TRUE(editor().enabled(IDC_COLOUR3));
  EXPECT_TRUE(editor().checked(IDC_SHIRT));
  EXPECT_FALSE(editor().checked(IDC_SOCKS));
}

TEST_F(Editing, HairAndSkinModeSwapsWhichButtonsAreEnabled) {
  const int parts[] = {IDC_HAIR, IDC_FOOTWEAR, IDC_SKIN1, IDC_SKIN2, IDC_SKIN3, IDC_SKIN4};
  const int uniform[] = {IDC_SHIRT, IDC_PANTS, IDC_SOCKS, IDC_COLOUR1, IDC_COLOUR2, IDC_COLOUR3};
  for (int id : parts) EXPECT_FALSE(editor().enabled(id)) << id;
  editor().click(IDC_HAIR_AND_SKIN);
  for (int id : parts) EXPECT_TRUE(editor().enabled(id)) << id;
  for (int id : uniform) EXPECT_FALSE(editor().enabled(id)) << id;
  EXPECT_TRUE(editor().checked(IDC_HAIR_AND_SKIN));
  EXPECT_FALSE(editor().checked(IDC_UNIFORMS));
  EXPECT_TRUE(editor().checked(IDC_HAIR));
  editor().click(IDC_SKIN3);
  EXPECT_TRUE(editor().checked(IDC_SKIN3));
  EXPECT_FALSE(editor().checked(IDC_HAIR));
}

TEST_F(Editing, EachStepperMovesItsBox) {
  const struct {
    int down, up, box;
  } rows[] = {{IDC_RED_DOWN, IDC_RED_UP, IDC_RED_BOX},
              {IDC_GREEN_DOWN, IDC_GREEN_UP, IDC_GREEN_BOX},
              {IDC_BLUE_DOWN, IDC_BLUE_UP, IDC_BLUE_BOX}};
  editor().click(IDC_PANTS);  // bit 15 clear or not, the pants' first colour is some value
  for (const auto& row : rows) {
    // Three steps down make room below the top: from 20 the box reads 17 and must go to 18; from 2
    // it stops at 0 and must go to 1.
    for (int i = 0; i < 3; ++i) editor().click(row.down);
    const int low = box(row.box);
    editor().click(row.up);
    EXPECT_EQ(low + 1 > 31 ? 31 : low + 1, box(row.box)) << row.up;
    // Forty clicks exceed the range of 0 to 31, so the limit is reached from any value, and the
    // surplus ones show that the box stays there instead of wrapping.
    for (int i = 0; i < 40; ++i) editor().click(row.down);
    EXPECT_EQ(0, box(row.box)) << row.down;
    for (int i = 0; i < 40; ++i) editor().click(row.up);
    EXPECT_EQ(31, box(row.box)) << row.up;
  }
}

TEST_F(Editing, TeamNumberWrapsAndLosesItsLeadingZero) {
  editor().click(IDC_TEAM_PREVIOUS);
  EXPECT_EQ("89", editor().text(IDC_TEAM_NUMBER));
  EXPECT_EQ("Arbitro3", editor().text(IDC_TEAM_NAME));
  editor().click(IDC_TEAM_NEXT);
  EXPECT_EQ("1", editor().text(IDC_TEAM_NUMBER));
  for (int i = 0; i < 35; ++i) editor().click(IDC_TEAM_NEXT);
  EXPECT_EQ("Training Ch.m.", editor().text(IDC_TEAM_NAME));
}

// Edits on team 1 (pants first colour, red) and team 3 (hair, via hair-and-skin mode), then a
// save: only those two colour words may differ from the fixture.
TEST_F(Editing, SaveByButtonAndByMenuChangesExactlyTheEditedWords) {
  for (bool by_menu : {false, true}) {
    SCOPED_TRACE(by_menu ? "menu" : "button");
    if (by_menu) {
      // The first pass has saved its edits, so the file is put back and a new editor loads it. The
      // old one is closed first, because the new one starts before the assignment destroys the old
      // object.
      editor().close();
      folder_.write("tizal.1", fixture_);
      editor_ = std::make_unique<driver::Editor>(folder_);
    }
    editor().click(IDC_PANTS);
    step_red();
    editor().click(IDC_TEAM_NEXT);
    editor().click(IDC_TEAM_NEXT);
    editor().click(IDC_HAIR_AND_SKIN);
    editor().click(IDC_HAIR);
    editor().click(box(IDC_GREEN_BOX) < 31 ? IDC_GREEN_UP : IDC_GREEN_DOWN);
    if (by_menu)
      editor().command(IDM_SAVE);
    else
      editor().click(IDC_SAVE);
    // Both ways of saving are sent messages, which return after the editor has handled them, so
    // the file is read without waiting.
    const driver::Bytes after = folder_.read("tizal.1");
    ASSERT_EQ(fixture_.size(), after.size());
    const size_t team1_pants = kBlock1 + 18;
    const size_t team3_hair = kBlock1 + 2 * kRecord;
    std::vector<size_t> changed;
    for (size_t i = 0; i < after.size(); ++i)
      if (after[i] != fixture_[i]) changed.push_back(i);
    ASSERT_FALSE(changed.empty());
    // Halving the offset compares two-byte words: bytes 296404 and 296405 both give 148202, the
    // word of the pants.
    for (size_t i : changed)
      EXPECT_TRUE(i / 2 == team1_pants / 2 || i / 2 == team3_hair / 2) << "byte " << i;
    // Red is in the low five bits of the word, so its step must alter the low byte.
    EXPECT_TRUE(after[team1_pants] != fixture_[team1_pants]);
  }
}

// Moving to another team must not write the pending edit either.
TEST_F(Editing, ClosingWithoutSavingLeavesTheFileUntouched) {
  step_red();
  editor().click(IDC_TEAM_NEXT);
  EXPECT_EQ(0u, editor().close());
  EXPECT_EQ(fixture_, folder_.read("tizal.1"));
}

// A game file marked read-only (its attribute, which Windows keeps to for every user) is said to be
// so, in the editor's Spanish; once the mark goes, the edit that stayed in the editor is saved.
TEST_F(Editing, AReadOnlyGameFileIsSaidSoAndLosesNothing) {
  step_red();
  const std::string red = editor().text(IDC_RED_BOX);
  const std::string file = folder_.file("tizal.1");
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  editor().post_command(IDM_SAVE);
  HWND box = editor().find_box("Error");
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(
      "No se ha guardado nada: \"tizal.1\" es de solo lectura. Los cambios siguen en el editor.",
      driver::box_text(box));
  driver::dismiss(box);
  EXPECT_EQ(fixture_, folder_.read("tizal.1"));
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  editor().click(IDC_SAVE);
  EXPECT_EQ(nullptr, editor().find_box("Error", 0.5));
  EXPECT_EQ(std::stoi(red), folder_.read("tizal.1")[kBlock1 + 12] & 0x1F);
}

TEST_F(Editing, FileHeldOpenAtSaveTimeGivesAnErrorAndLosesNothing) {
  step_red();
  const std::string red = editor().text(IDC_RED_BOX);
  HANDLE held = CreateFileA(folder_.file("tizal.1").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  editor().post_command(IDM_SAVE);
  // The editor waits five seconds for the file to be let go before it gives up.
  HWND box = editor().find_box("Error");
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(
      "No se ha guardado nada: \"tizal.1\" lo tiene abierto otro programa que no deja "
      "escribirlo; se esper\xf3 5 segundos. Los cambios siguen en el editor.",
      driver::box_text(box));
  driver::dismiss(box);
  CloseHandle(held);
  EXPECT_EQ(fixture_, folder_.read("tizal.1"));
  EXPECT_EQ(red, editor().text(IDC_RED_BOX));

  // Once the file is free again, a save writes the edit that stayed in the editor.
  editor().click(IDC_SAVE);
  EXPECT_EQ(nullptr, editor().find_box("Error", 0.5));
  const driver::Bytes after = folder_.read("tizal.1");
  EXPECT_NE(fixture_[kBlock1 + 12], after[kBlock1 + 12]);
  EXPECT_EQ(std::stoi(red), after[kBlock1 + 12] & 0x1F);
}

TEST(EditingWithoutData, SaveAfterAFailedStartUpLoadWritesNothing) {
  driver::Folder folder;
  driver::Editor editor(folder);
  // With no table loaded the value starts at 0 and this click makes it 1; finding 1 again at the
  // end shows that the refused save left the edit alone.
  editor.click(IDC_RED_UP);
  // The file appears after start-up: the table was never filled from it.
  const driver::Bytes fixture = driver::random_game_file(8);
  folder.write("tizal.1", fixture);
  editor.post_command(IDM_SAVE);
  HWND box = editor.find_box("Error");
  ASSERT_NE(nullptr, box);
  driver::dismiss(box);
  EXPECT_EQ(fixture, folder.read("tizal.1"));
  EXPECT_EQ("1", editor.text(IDC_RED_BOX));
  EXPECT_TRUE(editor.running());
  EXPECT_EQ(0u, editor.close());
}

}  // namespace
