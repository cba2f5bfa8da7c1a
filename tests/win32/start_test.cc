// The shipped editor starts, shows its window, controls, menu and resources, and ends cleanly.
#include <gtest/gtest.h>

#include <cstdio>

#include "driver.h"
#include "editor/main_window.h"
#include "ids.h"

namespace {

// Starts the editor as a separate process and inspects its windows through Win32 calls, then reads
// the menu, strings, icon and dialog straight from the executable. The start-up tests each build a
// folder, open the editor on it, and require exit code 0. This struct is one row of the window
// check: x and y are client coordinates of the main window, while width and height are the
// control's outer size.
struct ExpectedControl {
  int id;
  const char* class_name;
  const char* text;  // null: set during start-up from the data
  int x, y, width, height;
};

// The main window's children as a user sees them, in creation order. Written out here on purpose,
// apart from the program's own control table, so that a wrong row there shows as a difference.
const ExpectedControl kExpected[] = {
    {191, "Button", "<--", 100, 285, 16, 16},
    {196, "Button", "<--", 100, 310, 16, 16},
    {193, "Button", "<--", 100, 335, 16, 16},
    {192, "Button", "+->", 181, 285, 16, 16},
    {195, "Button", "+->", 181, 310, 16, 16},
    {194, "Button", "+->", 181, 335, 16, 16},
    {208, "Static", "01", 50, 5, 30, 24},
    {111, "Static", "Italia 1", 80, 5, 120, 24},
    {184, "Button", "+->", 201, 5, 24, 24},
    {183, "Button", "<--", 25, 5, 24, 24},
    {181, "Button", "Uniformes", 65, 52, 75, 22},
    {182, "Button", "Pelo y piel", 142, 52, 75, 22},
    {185, "Button", "Shirt", 24, 114, 60, 22},
    {186, "Button", "Pants", 24, 147, 60, 22},
    {187, "Button", "Socks", 24, 180, 60, 22},
    {188, "Button", "Color1", 52, 240, 55, 20},
    {189, "Button", "Color2", 108, 240, 55, 20},
    {190, "Button", "Color3", 164, 240, 55, 20},
    {205, "Static", nullptr, 68, 283, 22, 18},
    {206, "Static", nullptr, 68, 308, 22, 18},
    {207, "Static", nullptr, 68, 332, 22, 18},
    {-1, "Static", "R", 48, 283, 20, 18},
    {-1, "Static", "G", 48, 308, 20, 18},
    {-1, "Static", "B", 48, 332, 20, 18},
    {-1, "Static", nullptr, 192, 411, 120, 18},
    {113, "Button", "Guardar en archivo", 75, 371, 110, 22},
    {305, "Button", "Pelo", 206, 100, 70, 18},
    {301, "Button", "Piel 1", 206, 119, 70, 18},
    {302, "Button", "Piel 2", 206, 138, 70, 18},
    {303, "Button", "Piel 3", 206, 157, 70, 18},
    {304, "Button", "Piel 4", 206, 176, 70, 18},
    {306, "Button", "Calzado", 206, 195, 70, 18},
};

// The buffer starts zeroed, so a failed call gives an empty string; a name longer than 63
// characters would be cut.
std::string class_of(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

TEST(Start, WindowAndAllThirtyTwoControlsWithBothFiles) {
  // Declared before the editor, so it is destroyed after it.
  driver::Folder folder;
  folder.write("tizal.1", driver::random_game_file(1));
  folder.write("mitad.bmp", driver::template_image({}, {}));
  driver::Editor editor(folder);
  EXPECT_EQ(editor::kWindowTitle, driver::window_text(editor.window()));
  EXPECT_EQ(editor::kWindowClass, class_of(editor.window()));
  RECT outer;
  GetWindowRect(editor.window(), &outer);
  // The window rectangle covers frame, caption and menu too, so 320 x 480 is the outer size,
  // larger than the client area.
  EXPECT_EQ(320, outer.right - outer.left);
  EXPECT_EQ(480, outer.bottom - outer.top);

  std::vector<HWND> children;
  // Walks the direct children from the top of the Z order downwards; children of a control would
  // not be listed.
  for (HWND child = GetWindow(editor.window(), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  // Must stop the test on a mismatch: the loop below indexes kExpected by child number, and a 33rd
  // child would read past its 32 rows.
  ASSERT_EQ(32u, children.size());
  // Children are listed in creation order.
  for (size_t i = 0; i < children.size(); ++i) {
    const ExpectedControl& want = kExpected[i];
    // Adds the control's position, counted from 1, and its id to a failure message, since the
    // checks below are the same for all rows.
    SCOPED_TRACE(testing::Message() << "control " << i + 1 << " id " << want.id);
    HWND child = children[i];
    // A control made with id -1 may report it as the 16-bit value 65535; both forms are brought to
    // -1 before comparing.
    EXPECT_EQ(want.id, GetDlgCtrlID(child) == 0xFFFF ? -1 : int(GetDlgCtrlID(child)));
    // Window class names are not case-sensitive in Windows, so the comparison ignores case.
    EXPECT_STRCASEEQ(want.class_name, class_of(child).c_str());
    if (want.text) {
      EXPECT_EQ(want.text, driver::window_text(child));
    }
    RECT r;
    GetWindowRect(child, &r);
    // GetWindowRect answers in screen coordinates. Converting the corner takes out the window's
    // place on the desktop, its frame and its menu; width and height are differences and need no
    // conversion.
    POINT top_left = {r.left, r.top};
    ScreenToClient(editor.window(), &top_left);
    EXPECT_EQ(want.x, top_left.x);
    EXPECT_EQ(want.y, top_left.y);
    EXPECT_EQ(want.width, r.right - r.left);
    EXPECT_EQ(want.height, r.bottom - r.top);
  }
  EXPECT_EQ(0u, editor.close());
}

TEST(Start, ExitCodeIsZeroAfterTheMenuAndTheCloseBoxAndNothingIsWritten) {
  // Each way of closing gets a fresh folder and a fresh process, so the first round can't
  // influence the second.
  for (bool by_menu : {true, false}) {
    driver::Folder folder;
    const driver::Bytes fixture = driver::random_game_file(2);
    folder.write("tizal.1", fixture);
    driver::Editor editor(folder);
    // The clicks fall on both sides of a team change, so the editor has been used on two teams,
    // without a save, when it is closed.
    editor.click(IDC_RED_UP);
    editor.click(IDC_TEAM_NEXT);
    editor.click(IDC_BLUE_DOWN);
    EXPECT_EQ(0u, editor.close(by_menu)) << (by_menu ? "&Salir" : "WM_CLOSE");
    // Read only after close has returned, and compared byte for byte with what was written before
    // the start.
    EXPECT_EQ(fixture, folder.read("tizal.1"));
    EXPECT_FALSE(folder.exists("mitad.bmp"));
  }
}

// With neither file present the editor must still come up on team 1 with the red box at 0, and
// must not create tizal.1 on its own.
TEST(Start, OpensInAnEmptyFolderAndEndsWithZero) {
  driver::Folder folder;
  driver::Editor editor(folder);
  EXPECT_EQ(editor::kWindowTitle, driver::window_text(editor.window()));
  EXPECT_EQ("Italia 1", editor.text(IDC_TEAM_NAME));
  EXPECT_EQ("01", editor.text(IDC_TEAM_NUMBER));
  EXPECT_EQ("0", editor.text(IDC_RED_BOX));
  EXPECT_EQ(0u, editor.close());
  EXPECT_FALSE(folder.exists("tizal.1"));
}

// Menu, string table, icon and dialog, read from the exe itself: another process's menu cannot
// be read from its window.
class Resources : public testing::Test {
 protected:
  void SetUp() override {
    // As a data file, the executable is mapped without running its code, and the handle serves for
    // resource lookups. A failure here is fatal in SetUp, so the test body is skipped.
    module_ = LoadLibraryExA(PALETAS_EDITOR_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module_);
  }
  void TearDown() override { FreeLibrary(module_); }
  HMODULE module_ = nullptr;
};

TEST_F(Resources, MenuHasOnePopUpWithFiveEntries) {
  HMENU menu = LoadMenuA(module_, "Menu");
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(1, GetMenuItemCount(menu));
  char text[64];
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ("Opciones", text);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_EQ(5, GetMenuItemCount(popup));
  // Rows stand in menu order, and a null text marks a separator.
  const struct {
    UINT id;
    const char* text;
  } items[] = {{IDM_SAVE, "&Guardar al archivo"},
               {0, nullptr},
               {IDM_INFO, "&Informaci\xf3n"},
               {0, nullptr},
               {IDM_EXIT, "&Salir"}};
  for (int i = 0; i < 5; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    // Only the members named in the mask are filled in, so the type, id and state read below must
    // all be requested here.
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoA(popup, i, TRUE, &info));
    if (!items[i].text) {
      EXPECT_TRUE(info.fType & MFT_SEPARATOR) << i;
      continue;
    }
    EXPECT_EQ(0u, info.fState & (MFS_CHECKED | MFS_GRAYED)) << i;
    EXPECT_EQ(items[i].id, info.wID);
    // By position, because i is a place in the popup and not a command id.
    GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(items[i].text, text);
  }
  DestroyMenu(menu);
}

TEST_F(Resources, TeamNamesInTheAnsiCodePage) {
  // The literals for Espa\xf1a are split because a hex escape takes in every hex digit that
  // follows, and "a" is one; "n" or "l" after an escape ends it without help.
  const struct {
    int team;
    const char* name;
  } names[] = {{1, "Italia 1"},
               {6,
                "Espa\xf1"
                "a 1"},
               {11, "B\xe9lgica 1"},
               {20, "Jap\xf3n 1"},
               {21, "Camer\xfan 1"},
               {25, "M\xe9xico 1"},
               {42,
                "Espa\xf1"
                "a 2"},
               {61, "M\xe9xico 2"},
               {36, "Training Ch.m."},
               {70, "Africa 12"},
               {72, "Rival Tr.Ch.m."},
               {89, "Arbitro3"}};
  for (const auto& n : names) {
    char text[64] = {};
    // The return value is the number of characters copied, so 0 means a missing or empty string.
    EXPECT_LT(0, LoadStringA(module_, IDS_TEAM_NAME_BASE + n.team, text, sizeof text));
    EXPECT_STREQ(n.name, text);
  }
  for (int team = 1; team <= 89; ++team) {
    char text[64] = {};
    EXPECT_LT(0, LoadStringA(module_, IDS_TEAM_NAME_BASE + team, text, sizeof text)) << team;
  }
  char text[8];
  // The id just past the last team must be absent, which fixes the table's end at 89.
  EXPECT_EQ(0, LoadStringA(module_, IDS_TEAM_NAME_BASE + 90, text, sizeof text));
}

TEST_F(Resources, IconIsOne32By32ImageOf256ColoursAndTheDialogExists) {
  HRSRC group = FindResourceA(module_, "Icono", RT_GROUP_ICON);
  ASSERT_NE(nullptr, group);
  // The directory is read as little-endian bytes: a 6-byte header with the image count at offset
  // 4, then the first entry at offset 6. Its bit count lies 6 bytes into the entry, so bytes 12
  // and 13 holding 08 00 give 8.
  const BYTE* dir = static_cast<const BYTE*>(LockResource(LoadResource(module_, group)));
  ASSERT_EQ(1, dir[4] | dir[5] << 8);                                    // images
  EXPECT_EQ(32, dir[6]);                                                 // width
  EXPECT_EQ(32, dir[7]);                                                 // height
  EXPECT_EQ(8, dir[6 + 6] | dir[6 + 7] << 8);                            // bits per pixel
  const WORD us_english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033
  EXPECT_NE(nullptr, FindResourceExA(module_, RT_DIALOG, "DlgInfo", us_english));
  EXPECT_NE(nullptr, FindResourceExA(module_, RT_MENU, "Menu", us_english));
  EXPECT_NE(nullptr, FindResourceExA(module_, RT_GROUP_ICON, "Icono", us_english));
  // Strings 601..616 make up block 38 of the string table.
  EXPECT_NE(nullptr,
            FindResourceExA(module_, RT_STRING, MAKEINTRESOURCEA((IDS_TEAM_NAME_BASE + 1) / 16 + 1),
                            us_english));
}

}  // namespace
