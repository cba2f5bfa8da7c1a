// The shipped editor beside other programs that save the same game file: paletas.exe before the
// editor's save and while it waits for the lock, a program that holds the lock too long, and the
// editor killed in the middle of its save.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "driver.h"
#include "ids.h"
#include "kit/game_file.h"

namespace {

constexpr int kShirt1 = 6, kShirt2 = 7, kPants1 = 9;

// Where a team's colour word stands in the file, from the block table.
size_t word_at(int team, int slot) {
  const uint32_t at = uint32_t(kit::record_offset(team) + 2 * slot);
  for (const kit::Block& block : kit::kBlocks)
    if (at >= block.table_offset && at < block.table_offset + block.length)
      return block.file_offset + (at - block.table_offset);
  return 0;
}

uint16_t word(const driver::Bytes& file, int team, int slot) {
  const size_t at = word_at(team, slot);
  return uint16_t(file[at] | file[at + 1] << 8);
}

void set_word(driver::Bytes& file, int team, int slot, uint16_t value) {
  const size_t at = word_at(team, slot);
  file[at] = uint8_t(value & 0xFF);
  file[at + 1] = uint8_t(value >> 8);
}

uint16_t colour_word(int red, int green, int blue) {
  return uint16_t(red | green << 5 | blue << 10);
}

// "" when the files are equal, or where they first differ: a whole file in a failure says
// nothing.
std::string first_difference(const driver::Bytes& want, const driver::Bytes& got) {
  if (want.size() != got.size())
    return std::to_string(got.size()) + " bytes, not " + std::to_string(want.size());
  size_t count = 0, first = 0;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i] && count++ == 0) first = i;
  if (count == 0) return "";
  char text[128];
  std::snprintf(text, sizeof text, "byte %zu is 0x%02X, not 0x%02X (%zu bytes differ)", first,
                got[first], want[first], count);
  return text;
}

class OtherWriters : public testing::Test {
 protected:
  void SetUp() override {
    fixture_ = driver::random_game_file(31);
    folder_.write("tizal.1", fixture_);
  }
  void start_editor() { editor_ = std::make_unique<driver::Editor>(folder_); }
  driver::Editor& editor() { return *editor_; }
  int box(int id) { return std::stoi(editor().text(id)); }
  std::string file() const { return folder_.file("tizal.1"); }

  // Steps the selected slot's red by one, up unless it is at the top; returns the new red.
  int step_red() {
    editor().click(box(IDC_RED_BOX) < 31 ? IDC_RED_UP : IDC_RED_DOWN);
    return box(IDC_RED_BOX);
  }
  // The fixture's word with the editor's red in it.
  uint16_t with_red(int team, int slot, int red) const {
    return uint16_t((word(fixture_, team, slot) & ~0x1F) | red);
  }

  DWORD run_tool(const std::string& arguments) {
    std::string out;
    const DWORD code = driver::run_program(PALETAS_CLI_EXE, folder_.path(), arguments, out);
    EXPECT_EQ(0u, code) << arguments << ": " << out;
    return code;
  }

  driver::Folder folder_;
  // The file in `folder` opened again, by the editor, which shows team 1's red from before the
  // save, or by paletas.exe, which says that a save was cut short: either puts it right.
  void opened_again(const driver::Folder& folder, bool by_editor) {
    if (by_editor) {
      driver::Editor again(folder);
      EXPECT_EQ(word(fixture_, 1, kShirt1) & 0x1F, std::stoi(again.text(IDC_RED_BOX)));
      EXPECT_EQ(0u, again.close());
    } else {
      std::string out;
      EXPECT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "show tizal.1 1", out))
          << out;
      EXPECT_NE(std::string::npos, out.find("a save was cut short")) << out;
    }
  }

  driver::Bytes fixture_;
  std::unique_ptr<driver::Editor> editor_;
};

// The tool changes team 5 and, in the same word the editor then steps, team 1: team 5 keeps the
// tool's colour, team 1 gets the editor's, and nothing else of the file moves (the game's bytes
// 30..33 of every record included).
TEST_F(OtherWriters, ASaveKeepsWhatAnotherProgramSavedAfterTheEditorLoadedAndWinsItsOwnWord) {
  start_editor();
  ASSERT_EQ(0u, run_tool("set tizal.1 1,5 shirt1 31 31 0"));
  const int red = step_red();
  editor().click(IDC_SAVE);
  EXPECT_EQ(nullptr, editor().find_box("Error", 0.5));
  driver::Bytes want = fixture_;
  set_word(want, 5, kShirt1, colour_word(31, 31, 0));
  set_word(want, 1, kShirt1, with_red(1, kShirt1, red));
  EXPECT_EQ("", first_difference(want, folder_.read("tizal.1")));
}

// Each program's save is in the file's one history under its own name, the editor's beside the
// tool's, as paletas.exe lists them.
TEST_F(OtherWriters, TheEditorsSaveIsInTheFilesHistoryUnderItsNameBesideTheTools) {
  start_editor();
  ASSERT_EQ(0u, run_tool("set tizal.1 5 shirt1 31 31 0"));
  step_red();
  editor().click(IDC_SAVE);
  EXPECT_EQ(nullptr, editor().find_box("Error", 0.5));
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder_.path(), "history tizal.1", out))
      << out;
  const size_t tool = out.find("  paletas set, 1 word");
  const size_t editor_save = out.find("  editor_paletas, 1 word");
  EXPECT_NE(std::string::npos, tool) << out;
  EXPECT_NE(std::string::npos, editor_save) << out;
  EXPECT_LT(tool, editor_save) << out;
}

// A program holds the lock when the editor saves; the tool comes to save another team meanwhile.
// Neither may finish while the lock is held, and once it is let go both changes are in, whichever
// went first.
TEST_F(OtherWriters, ASaveWaitsForTheLockAndMergesWithAWriterThatCameMeanwhile) {
  start_editor();
  const int red = step_red();
  driver::Hold lock(file(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true);
  ASSERT_TRUE(lock.held());
  editor().post_command(IDM_SAVE);  // it waits for the lock, so it must not be waited for here
  auto tool =
      driver::run_in_background(PALETAS_CLI_EXE, folder_.path(), "set tizal.1 73 pants1 1 2 3");
  EXPECT_EQ(std::future_status::timeout, tool.wait_for(std::chrono::seconds(1)));
  EXPECT_EQ("", first_difference(fixture_, folder_.read("tizal.1")));
  lock.release();

  const driver::Ran ran = tool.get();
  EXPECT_EQ(0u, ran.code) << ran.out;
  EXPECT_TRUE(driver::wait_for(
      [&] { return word(folder_.read("tizal.1"), 1, kShirt1) == with_red(1, kShirt1, red); }));
  EXPECT_EQ(nullptr, editor().find_box("Error", 0.5));
  driver::Bytes want = fixture_;
  set_word(want, 1, kShirt1, with_red(1, kShirt1, red));
  set_word(want, 73, kPants1, colour_word(1, 2, 3));
  EXPECT_EQ("", first_difference(want, folder_.read("tizal.1")));
}

// A lock held past the editor's five seconds: the box says so, nothing is written, the edit stays
// and a save after the lock is let go writes it.
TEST_F(OtherWriters, ALockHeldPastFiveSecondsGetsItsBoxAndALaterSaveWritesTheEdit) {
  start_editor();
  const int red = step_red();
  driver::Hold lock(file(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true);
  ASSERT_TRUE(lock.held());
  const auto asked = std::chrono::steady_clock::now();
  editor().post_command(IDM_SAVE);
  HWND box = editor().find_box("Error");
  ASSERT_NE(nullptr, box);
  EXPECT_LE(4.5, std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  EXPECT_EQ(
      "No se ha guardado nada: \"tizal.1\" lo tiene bloqueado otro programa; se esper\xf3 5 "
      "segundos. Los cambios siguen en el editor.",
      driver::box_text(box));
  driver::dismiss(box);
  EXPECT_EQ("", first_difference(fixture_, folder_.read("tizal.1")));
  lock.release();

  editor().click(IDC_SAVE);
  EXPECT_EQ(nullptr, editor().find_box("Error", 0.5));
  driver::Bytes want = fixture_;
  set_word(want, 1, kShirt1, with_red(1, kShirt1, red));
  EXPECT_EQ("", first_difference(want, folder_.read("tizal.1")));
}

// The editor on team 1's second shirt colour, the tool changes team 1's first: after the save the
// editor still shows the second colour, with its mode and buttons, and shows and draws the tool's
// first colour (a template of that colour only).
TEST_F(OtherWriters, TheOpenTeamIsShownAgainWithWhatAnotherProgramSavedAndTheSelectionKept) {
  folder_.write("mitad.bmp", driver::template_image(std::vector<unsigned char>(3472, 13),
                                                    std::vector<COLORREF>(40, RGB(1, 2, 3))));
  start_editor();
  editor().click(IDC_COLOUR2);
  const int red = step_red();
  const int green = box(IDC_GREEN_BOX), blue = box(IDC_BLUE_BOX);
  const uint16_t tool_colour = colour_word(3, 29, 17);
  ASSERT_NE(tool_colour, word(fixture_, 1, kShirt1));
  ASSERT_EQ(0u, run_tool("set tizal.1 1 shirt1 3 29 17"));

  editor().click(IDC_SAVE);
  EXPECT_EQ(nullptr, editor().find_box("Error", 0.5));
  EXPECT_TRUE(driver::wait_for([&] { return editor().pixel(84, 93) == RGB(24, 232, 136); }))
      << std::hex << editor().pixel(84, 93);
  EXPECT_EQ(red, box(IDC_RED_BOX));
  EXPECT_EQ(green, box(IDC_GREEN_BOX));
  EXPECT_EQ(blue, box(IDC_BLUE_BOX));
  for (int id : {IDC_UNIFORMS, IDC_SHIRT, IDC_COLOUR2}) EXPECT_TRUE(editor().checked(id)) << id;
  for (int id : {IDC_HAIR_AND_SKIN, IDC_PANTS, IDC_SOCKS, IDC_COLOUR1, IDC_COLOUR3})
    EXPECT_FALSE(editor().checked(id)) << id;

  editor().click(IDC_COLOUR1);
  EXPECT_EQ(3, box(IDC_RED_BOX));
  EXPECT_EQ(29, box(IDC_GREEN_BOX));
  EXPECT_EQ(17, box(IDC_BLUE_BOX));
  driver::Bytes want = fixture_;
  set_word(want, 1, kShirt1, tool_colour);
  set_word(want, 1, kShirt2, with_red(1, kShirt2, red));
  EXPECT_EQ("", first_difference(want, folder_.read("tizal.1")));
}

// Runs `script` under the Unix /bin/sh in `folder` and waits for it to end; returns its status as
// the shell gives it (137: killed by SIGKILL), or -1 when it did not end within `seconds`.
int run_unix(const driver::Folder& folder, const std::string& script, double seconds = 60) {
  static int runs = 0;
  const std::string status = "unix-" + std::to_string(++runs) + ".status";
  // Written whole under another name and then renamed, so that it is never read half-written.
  if (!driver::start_unix_shell("cd '" + driver::unix_path(folder.path()) + "' && { " + script +
                                "\n}; echo $? > " + status + ".part && mv " + status + ".part " +
                                status))
    return -1;
  if (!driver::wait_for([&] { return folder.exists(status.c_str()); }, seconds)) return -1;
  const driver::Bytes text = folder.read(status.c_str());
  return std::atoi(std::string(text.begin(), text.end()).c_str());
}

std::string text_of(const driver::Folder& folder, const char* name) {
  const driver::Bytes bytes = folder.read(name);
  return std::string(bytes.begin(), bytes.end());
}

// The Linux tool at `tool` shows team 1 of `name` in `folder`, saying that a save was cut short.
void expect_put_right_by(const std::string& tool, const driver::Folder& folder,
                         const std::string& name) {
  EXPECT_EQ(0, run_unix(folder, "'" + tool + "' show " + name + " 1 > shown.txt 2>&1"))
      << text_of(folder, "shown.txt");
  EXPECT_NE(std::string::npos, text_of(folder, "shown.txt").find("a save was cut short"))
      << text_of(folder, "shown.txt");
}

// The journals in `folder` that `pattern` matches, a name a line ("" when there are none).
std::string journals(const driver::Folder& folder, const std::string& pattern) {
  EXPECT_EQ(0, run_unix(folder, "ls " + pattern + " > journals.txt 2>/dev/null; true"));
  return text_of(folder, "journals.txt");
}

// The editor started in `folder` under strace, which kills it as it enters its second write into
// `file` (the game file as the folder names it): one edit in each block (team 1 in block 1, 87 in
// block 3, 73 in block 2), then a save, in which it dies with block 1 written. `red1` is team 1's
// new red.
//
// Why it is built this way: the kill has to be a real one at a chosen write, which only a Unix
// tracer outside Wine can make, so the test starts `strace ... wine editor_paletas.exe` as a Unix
// program through CreateProcess (Wine runs a Unix program given by a Z:\ path, but hands back no
// handle to wait on and no exit code: the shell leaves strace's status in a file) and then drives
// the editor's window as any other, found by its class. Wine's WriteFile on a disk file is a
// write(2) after an lseek (seen with strace), and the journal is a file of its own name, so the
// write calls on the game file are the block writes. This process stays a client of the
// wineserver throughout, so the tracer never follows the wineserver itself.
void save_killed_after_the_first_block(const driver::Folder& folder, const char* file, int& red1) {
  const std::string editor_exe = std::string(PALETAS_EDITOR_EXE).substr(2);  // "Z:/..."
  const std::string unix_folder = driver::unix_path(folder.path());
  ASSERT_FALSE(unix_folder.empty());
  ASSERT_TRUE(driver::start_unix_shell(
      "cd '" + unix_folder + "' && strace -f -o strace.log -P \"$(realpath " + file + ")\" " +
      "-e trace=write -e inject=write:signal=KILL:when=2 wine '" + editor_exe +
      "'; echo $? > strace.status"));
  std::unique_ptr<driver::Editor> editor = driver::Editor::started_elsewhere(30);
  ASSERT_NE(nullptr, editor);
  auto step = [&] {
    const int red = std::stoi(editor->text(IDC_RED_BOX));
    editor->click(red < 31 ? IDC_RED_UP : IDC_RED_DOWN);
    return std::stoi(editor->text(IDC_RED_BOX));
  };
  red1 = step();
  for (int i = 0; i < 3; ++i) editor->click(IDC_TEAM_PREVIOUS);
  ASSERT_EQ("87", editor->text(IDC_TEAM_NUMBER));
  step();
  for (int i = 0; i < 14; ++i) editor->click(IDC_TEAM_PREVIOUS);
  ASSERT_EQ("73", editor->text(IDC_TEAM_NUMBER));
  step();
  editor->post_command(IDM_SAVE);  // the editor dies in it: nothing to wait for

  ASSERT_TRUE(editor->ended(20));
  EXPECT_TRUE(driver::wait_for([&] { return !text_of(folder, "strace.status").empty(); }, 10));
  EXPECT_EQ("137\n", text_of(folder, "strace.status"))
      << "strace's status, 128 + SIGKILL; its log:\n"
      << text_of(folder, "strace.log");
}

// The editor killed at the second of its three block writes, then the file opened by the tool or
// by the editor started again: the colours from before the save are put back and the journal goes.
TEST_F(OtherWriters, AKillAtTheSecondBlockWriteIsPutRightByTheNextProgramToOpenTheFile) {
  for (bool by_editor : {false, true}) {
    SCOPED_TRACE(by_editor ? "opened by the editor" : "opened by paletas.exe show");
    driver::Folder folder;
    folder.write("tizal.1", fixture_);
    int red1 = 0;
    save_killed_after_the_first_block(folder, "tizal.1", red1);
    if (HasFatalFailure()) return;
    // What the kill left: block 1 new, blocks 2 and 3 old, and the journal.
    const driver::Bytes torn = folder.read("tizal.1");
    EXPECT_EQ(with_red(1, kShirt1, red1), word(torn, 1, kShirt1));
    EXPECT_EQ(word(fixture_, 73, kShirt1), word(torn, 73, kShirt1));
    EXPECT_EQ(word(fixture_, 87, kShirt1), word(torn, 87, kShirt1));
    EXPECT_TRUE(folder.exists("tizal.1-journal"));

    opened_again(folder, by_editor);
    EXPECT_EQ("", first_difference(fixture_, folder.read("tizal.1")));
    EXPECT_FALSE(folder.exists("tizal.1-journal"));
  }
}

// paletas.exe killed as it enters each of its three block writes in turn (the first: the journal
// is on the disk and no block written; the last: two blocks new): the next paletas.exe to open the
// file finds it as it was before the save, with the journal gone.
TEST_F(OtherWriters, ASaveOfPaletasExeKilledAtEachBlockWriteIsPutRightByTheNextProgram) {
  const std::string cli_exe = std::string(PALETAS_CLI_EXE).substr(2);  // "Z:/..."
  for (int write = 1; write <= 3; ++write) {
    SCOPED_TRACE("killed at block write " + std::to_string(write));
    driver::Folder folder;
    folder.write("tizal.1", fixture_);
    ASSERT_EQ(137, run_unix(folder,
                            "strace -f -o /dev/null -P \"$(realpath tizal.1)\" -e "
                            "trace=write -e inject=write:signal=KILL:when=" +
                                std::to_string(write) + " wine '" + cli_exe +
                                "' set tizal.1 1,73,87 shirt1 1 2 3"));
    EXPECT_EQ("tizal.1-journal\n", journals(folder, "*-journal"));
    std::string out;
    EXPECT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "show tizal.1 1", out))
        << out;
    EXPECT_EQ("", first_difference(fixture_, folder.read("tizal.1")));
    EXPECT_EQ("", journals(folder, "*-journal"));
  }
}

// A game folder copied from a CD holds TIZAL.1. The editor asks for "tizal.1" and names its
// journal after that; the Linux tool, given TIZAL.1, names its own after that. A save of either,
// killed after its first block, is put right by the other side, the journal found by the file it
// records, whatever the case of either name.
TEST_F(OtherWriters, ASaveCutShortUnderAnotherCaseOfTheNameIsPutRightByTheOtherSide) {
  const std::string native_tool = PALETAS_NATIVE_EXE;
  if (GetFileAttributesA(("Z:" + native_tool).c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "needs the native build's tool, " << native_tool;
  {
    SCOPED_TRACE("the editor killed, the Linux tool opens TIZAL.1");
    driver::Folder folder;
    folder.write("TIZAL.1", fixture_);
    int red1 = 0;
    save_killed_after_the_first_block(folder, "TIZAL.1", red1);
    if (HasFatalFailure()) return;
    EXPECT_EQ("tizal.1-journal\n", journals(folder, "*-journal"));
    expect_put_right_by(native_tool, folder, "TIZAL.1");
    EXPECT_EQ("", first_difference(fixture_, folder.read("TIZAL.1")));
    EXPECT_EQ("", journals(folder, "*-journal"));
  }
  for (bool by_editor : {false, true}) {
    SCOPED_TRACE(by_editor ? "the Linux tool killed, the editor opens tizal.1"
                           : "the Linux tool killed, paletas.exe opens tizal.1");
    driver::Folder folder;
    folder.write("TIZAL.1", fixture_);
    ASSERT_EQ(137, run_unix(folder,
                            "strace -f -o /dev/null -P \"$(realpath TIZAL.1)\" -e "
                            "trace=write -e inject=write:signal=KILL:when=2 '" +
                                native_tool + "' set TIZAL.1 1,73 shirt1 1 2 3"));
    EXPECT_EQ("TIZAL.1-journal\n", journals(folder, "*-journal"));
    EXPECT_EQ(colour_word(1, 2, 3), word(folder.read("TIZAL.1"), 1, kShirt1));
    opened_again(folder, by_editor);
    EXPECT_EQ("", first_difference(fixture_, folder.read("TIZAL.1")));
    EXPECT_EQ("", journals(folder, "*-journal"));
  }
}

// A save of paletas.exe through a symbolic link, work/tizal.1 -> ../g2/tizal.1, killed after its
// first block. Wine shows the link as no reparse point but follows it, and the journal goes beside
// the file itself all the same, where the Linux tool opening g2/tizal.1 finds it and puts the file
// right: a journal beside the link is found through no other name, and lands in whatever folder
// the link stands in.
TEST_F(OtherWriters, ASaveThroughALinkCutShortIsPutRightThroughTheFilesOwnName) {
  const std::string native_tool = PALETAS_NATIVE_EXE;
  if (GetFileAttributesA(("Z:" + native_tool).c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "needs the native build's tool, " << native_tool;
  const std::string cli_exe = std::string(PALETAS_CLI_EXE).substr(2);  // "Z:/..."
  driver::Folder folder;
  ASSERT_EQ(0, run_unix(folder, "mkdir g2 work && ln -s ../g2/tizal.1 work/tizal.1"));
  folder.write("g2\\tizal.1", fixture_);
  ASSERT_EQ(137, run_unix(folder,
                          "strace -f -o /dev/null -P \"$(realpath g2/tizal.1)\" -e "
                          "trace=write -e inject=write:signal=KILL:when=2 wine '" +
                              cli_exe + "' set work/tizal.1 1,73 shirt1 1 2 3"));
  EXPECT_EQ(colour_word(1, 2, 3), word(folder.read("g2\\tizal.1"), 1, kShirt1));
  EXPECT_EQ("g2/tizal.1-journal\n", journals(folder, "g2/*-journal work/*-journal"));
  expect_put_right_by(native_tool, folder, "g2/tizal.1");
  EXPECT_EQ("", first_difference(fixture_, folder.read("g2\\tizal.1")));
  EXPECT_EQ("", journals(folder, "g2/*-journal work/*-journal"));
}

}  // namespace
