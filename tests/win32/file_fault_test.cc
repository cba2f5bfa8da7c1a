// File faults around the shipped editor: the game file going away or shrinking while it runs,
// and templates cut short or full of indices above 39.
#include <gtest/gtest.h>

#include "driver.h"
#include "ids.h"

namespace {

constexpr size_t kBlock1 = 296386;

// Dismisses the "Error" box that a save must show, and says whether there was one.
bool save_shows_error(driver::Editor& editor) {
  editor.post_command(IDM_SAVE);
  HWND box = editor.find_box("Error");
  if (!box) return false;
  driver::dismiss(box);
  return true;
}

TEST(FileFaults, GameFileDeletedAfterStartUp) {
  driver::Folder folder;
  const driver::Bytes fixture = driver::random_game_file(21);
  folder.write("tizal.1", fixture);
  driver::Editor editor(folder);
  editor.click(IDC_TEAM_NEXT);  // team 2, shirt first colour
  editor.click(std::stoi(editor.text(IDC_RED_BOX)) < 31 ? IDC_RED_UP : IDC_RED_DOWN);
  const int red = std::stoi(editor.text(IDC_RED_BOX));
  ASSERT_TRUE(DeleteFileA(folder.file("tizal.1").c_str()));

  EXPECT_TRUE(save_shows_error(editor));
  EXPECT_FALSE(folder.exists("tizal.1"));  // never created
  EXPECT_TRUE(editor.running());

  // Back again: the next save writes the edit that stayed in memory.
  folder.write("tizal.1", fixture);
  editor.click(IDC_SAVE);
  EXPECT_EQ(nullptr, editor.find_box("Error", 0.5));
  const driver::Bytes after = folder.read("tizal.1");
  ASSERT_EQ(fixture.size(), after.size());
  EXPECT_EQ(red, after[kBlock1 + 34 + 12] & 0x1F);
  EXPECT_EQ(0u, editor.close());
}

TEST(FileFaults, GameFileReplacedByAShortOneAfterStartUp) {
  driver::Folder folder;
  folder.write("tizal.1", driver::random_game_file(22));
  driver::Editor editor(folder);
  editor.click(IDC_RED_UP);
  const driver::Bytes short_file = driver::random_game_file(23, 300000);
  folder.write("tizal.1", short_file);
  EXPECT_TRUE(save_shows_error(editor));
  EXPECT_EQ(short_file, folder.read("tizal.1"));  // not written into, not lengthened
  EXPECT_TRUE(editor.running());
  EXPECT_EQ(0u, editor.close());
}

// Colour `entry` of a template as the editor takes it: blue, green, red from offset 54 + 4 entry,
// zero where the file ends first.
COLORREF entry_colour(const driver::Bytes& file, int entry) {
  auto at = [&](size_t i) { return i < file.size() ? file[i] : 0; };
  const size_t base = 54 + 4 * size_t(entry);
  return RGB(at(base + 2), at(base + 1), at(base));
}

TEST(FileFaults, TemplatesCutShortOrWithIndicesAboveThirtyNine) {
  std::vector<unsigned char> indices(3472);
  for (size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<unsigned char>(40 + k % 216);
  std::vector<COLORREF> colours;
  for (int e = 0; e < 40; ++e) colours.push_back(RGB(200 - e, 10 + e, 100 + 2 * e));
  const driver::Bytes whole = driver::template_image(indices, colours);
  for (size_t length : {size_t(0), size_t(53), size_t(54), size_t(213), size_t(1077), size_t(1078),
                        size_t(4548), whole.size()}) {
    SCOPED_TRACE(testing::Message() << "mitad.bmp of " << length << " bytes");
    driver::Folder folder;
    const driver::Bytes cut(whole.begin(), whole.begin() + length);
    folder.write("mitad.bmp", cut);
    folder.write("tizal.1", driver::random_game_file(24));
    driver::Editor editor(folder);
    ASSERT_TRUE(editor.running());
    const COLORREF top_left_want =
        1077 + 3416 < length ? entry_colour(cut, 39) : entry_colour(cut, 0);
    ASSERT_TRUE(driver::wait_for([&] { return editor.pixel(84, 93) == top_left_want; }));
    const std::vector<COLORREF> area = editor.capture(84, 93, 112, 124);
    for (int k = 0; k < 3472; ++k) {
      const bool has_index = 1077 + size_t(k) < length;  // every index given is above 39
      const COLORREF want = has_index ? entry_colour(cut, 39) : entry_colour(cut, 0);
      const int x = 2 * (k % 56), y = 122 - 2 * (k / 56);
      ASSERT_EQ(want, area[size_t(y) * 112 + x]) << "position " << k;
    }
    editor.click(IDC_RED_UP);
    editor.click(IDC_TEAM_NEXT);
    EXPECT_TRUE(editor.running());
    EXPECT_EQ(0u, editor.close());
    EXPECT_EQ(cut, folder.read("mitad.bmp"));
  }
}

}  // namespace
