// The information dialog of the shipped editor.
#include <gtest/gtest.h>

#include "driver.h"
#include "ids.h"

namespace {

// Drives the running editor from outside: a posted command opens its information dialog, whose
// windows are then read, closed and counted through window handles. The fixture gives each test
// its own folder, random game file and editor. The tests check the dialog's owner and lines, that
// closing it leaves the editor's controls and game file as they were, and that repeated openings
// keep no GDI objects.
constexpr char kCaption[] = "paletas: editor de colores de los equipos";

class InfoDialog : public testing::Test {
 protected:
  void SetUp() override {
    fixture_ = driver::random_game_file(12);
    folder_.write("tizal.1", fixture_);
    editor_ = std::make_unique<driver::Editor>(folder_);
  }

  // Posted, because a sent command would not return while the modal dialog is up. Callers check
  // the result for null before using it.
  HWND open() {
    editor_->post_command(IDM_INFO);
    return editor_->find_box(kCaption);
  }

  // The texts and marks a user sees, to compare before and after.
  std::vector<std::string> editor_state() {
    std::vector<std::string> state;
    for (int id : {IDC_TEAM_NUMBER, IDC_TEAM_NAME, IDC_RED_BOX, IDC_GREEN_BOX, IDC_BLUE_BOX})
      state.push_back(editor_->text(id));
    for (int id : {IDC_UNIFORMS, IDC_HAIR_AND_SKIN, IDC_SHIRT, IDC_PANTS, IDC_SOCKS, IDC_COLOUR1,
                   IDC_COLOUR2, IDC_COLOUR3})
      state.push_back(editor_->checked(id) ? "x" : "-");
    return state;
  }

  // Declared before the editor, so it is destroyed after it: members go in reverse order.
  driver::Folder folder_;
  driver::Bytes fixture_;
  std::unique_ptr<driver::Editor> editor_;
};

TEST_F(InfoDialog, OwnedByTheMainWindowWithTheDisplaysLines) {
  HWND dialog = open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(editor_->window(), GetWindow(dialog, GW_OWNER));
  EXPECT_FALSE(IsWindowEnabled(editor_->window()));
  // Wine's display here has more than 8 bits per pixel.
  EXPECT_EQ("El dispositivo no soporta paletas", driver::window_text(GetDlgItem(dialog, 103)));
  EXPECT_EQ("El dispositivo actual tiene m\xe1s de 8 bits por pixel",
            driver::window_text(GetDlgItem(dialog, 104)));
  EXPECT_EQ("El contexto de dispositivo actual es true color",
            driver::window_text(GetDlgItem(dialog, 105)));
  const std::string logical = driver::window_text(GetDlgItem(dialog, 106));
  const std::string prefix = "N\xfamero de colores en paleta l\xf3gica actual: ";
  // Fatal on a mismatch, since the substr below throws when the text is shorter than the prefix.
  ASSERT_EQ(prefix, logical.substr(0, prefix.size()));
  EXPECT_LT(0, std::stoi(logical.substr(prefix.size())));
  EXPECT_EQ("Ok", driver::window_text(GetDlgItem(dialog, IDOK)));
  int texts = 0;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++texts;
  EXPECT_EQ(10, texts);
  driver::dismiss(dialog);
}

TEST_F(InfoDialog, OkEscapeAndTheCloseBoxEachCloseItAndChangeNothing) {
  editor_->click(IDC_PANTS);
  editor_->click(IDC_COLOUR2);
  const auto before = editor_state();
  const struct {
    const char* how;
    void (*close)(HWND);
  } ways[] = {
      {"Ok", [](HWND d) { PostMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); }},
      {"Escape",
       [](HWND d) {
         // The lParam holds repeat count 1 and Escape's scan code 1 in bits 16 to 23; the key-up
         // adds bits 30 and 31, was down and now released.
         PostMessageA(GetDlgItem(d, IDOK), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         PostMessageA(GetDlgItem(d, IDOK), WM_KEYUP, VK_ESCAPE, 0xC0010001);
       }},
      {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    HWND dialog = open();
    ASSERT_NE(nullptr, dialog);
    way.close(dialog);
    EXPECT_TRUE(driver::wait_for([&] { return !IsWindowVisible(dialog); }));
    // The next round's command needs the main window enabled again, so the dialog's disappearance
    // alone is not enough.
    EXPECT_TRUE(driver::wait_for([&] { return IsWindowEnabled(editor_->window()) != 0; }));
  }
  EXPECT_EQ(before, editor_state());
  // Closed before the file is read, so that a write made on exit would show too.
  EXPECT_EQ(0u, editor_->close());
  EXPECT_EQ(fixture_, folder_.read("tizal.1"));
}

TEST_F(InfoDialog, FiftyOpeningsLeaveNoGdiObjectsBehind) {
  DWORD pid = 0;
  GetWindowThreadProcessId(editor_->window(), &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(nullptr, process);
  auto gdi_objects = [&] { return GetGuiResources(process, GR_GDIOBJECTS); };
  if (gdi_objects() == 0) {
    // GTEST_SKIP returns from the test, so the handle is closed first.
    CloseHandle(process);
    GTEST_SKIP() << "Wine does not count GDI objects here";
  }
  // Once first, so that what the system keeps for the dialog class after a first use is counted.
  HWND dialog = open();
  ASSERT_NE(nullptr, dialog);
  driver::dismiss(dialog);
  const DWORD before = gdi_objects();
  for (int i = 0; i < 50; ++i) {
    dialog = open();
    ASSERT_NE(nullptr, dialog) << i;
    driver::dismiss(dialog);
  }
  const DWORD after = gdi_objects();
  CloseHandle(process);
  // One object left per opening would make this differ by 50.
  EXPECT_EQ(before, after);
}

}  // namespace
