// The preview picture of the shipped editor, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"
#include "ids.h"

namespace {

// The drawn area, inclusive, written out rather than taken from the program: these tests check
// the geometry itself.
constexpr int kLeft = 84, kTop = 93, kRight = 195, kBottom = 216;

COLORREF template_colour(int entry) { return RGB(entry * 6, 255 - entry * 5, (entry * 37) % 256); }

std::vector<COLORREF> template_colours() {
  std::vector<COLORREF> colours;
  for (int e = 0; e < 40; ++e) colours.push_back(template_colour(e));
  return colours;
}

// Top-left pixel of index position k's block.
POINT block(int k) { return {84 + 2 * (k % 56), 215 - 2 * (k / 56)}; }

// Positions that hold the shirt's first colour (entry 13): the bottom row, the two rightmost
// columns and the middle, away from the corners.
const int kShirtPositions[] = {10,           54,           56 + 55,     56 * 30 + 55,
                               56 * 31 + 54, 56 * 60 + 55, 56 * 20 + 20};

class Preview : public testing::Test {
 protected:
  void SetUp() override {
    indices_.assign(3472, 0);
    for (int k = 0; k < 3472; ++k)
      indices_[k] = static_cast<unsigned char>(k % 7 + 1);  // entries 1..7
    indices_[0] = 2;
    indices_[55] = 3;
    indices_[56 * 61] = 4;
    indices_[3471] = 5;
    indices_[100] = 200;
    indices_[101] = 40;
    indices_[102] = 255;
    for (int k : kShirtPositions) indices_[k] = 13;
    folder_.write("mitad.bmp", driver::template_image(indices_, template_colours()));
    folder_.write("tizal.1", driver::random_game_file(4));
    editor_ = std::make_unique<driver::Editor>(folder_);
  }

  COLORREF at_block(int k) {
    const POINT p = block(k);
    return editor_->pixel(p.x, p.y);
  }

  std::vector<unsigned char> indices_;
  driver::Folder folder_;
  std::unique_ptr<driver::Editor> editor_;
};

TEST_F(Preview, CornersIndicesAboveThirtyNineAndTheEdgesOfTheArea) {
  ASSERT_TRUE(driver::wait_for([&] { return at_block(0) == template_colour(2); }));
  EXPECT_EQ(template_colour(2), editor_->pixel(kLeft, kBottom));
  EXPECT_EQ(template_colour(2), editor_->pixel(kLeft + 1, kBottom - 1));
  EXPECT_EQ(template_colour(3), editor_->pixel(kRight, kBottom));
  EXPECT_EQ(template_colour(4), editor_->pixel(kLeft, kTop));
  EXPECT_EQ(template_colour(5), editor_->pixel(kRight, kTop));
  EXPECT_EQ(template_colour(5), editor_->pixel(kRight - 1, kTop + 1));
  for (int k : {100, 101, 102}) EXPECT_EQ(template_colour(39), at_block(k)) << k;

  const COLORREF background = GetSysColor(COLOR_BACKGROUND);
  // Left of the area, y 140 lies between the garment buttons.
  for (int y : {kTop, 140, kBottom}) {
    EXPECT_EQ(background, editor_->pixel(kLeft - 1, y)) << y;
    EXPECT_EQ(background, editor_->pixel(kRight + 1, y)) << y;
  }
  for (int x : {kLeft, 150, kRight}) {
    EXPECT_EQ(background, editor_->pixel(x, kTop - 1)) << x;
    EXPECT_EQ(background, editor_->pixel(x, kBottom + 1)) << x;
  }
}

TEST_F(Preview, ARedStepRepaintsEveryBlockOfTheEntryEvenAtTheEdges) {
  ASSERT_TRUE(driver::wait_for([&] { return at_block(0) == template_colour(2); }));
  const COLORREF before = at_block(54);
  const int red = std::stoi(editor_->text(IDC_RED_BOX));
  editor_->click(red < 31 ? IDC_RED_UP : IDC_RED_DOWN);
  const int new_red = std::stoi(editor_->text(IDC_RED_BOX));
  const int green = std::stoi(editor_->text(IDC_GREEN_BOX));
  const int blue = std::stoi(editor_->text(IDC_BLUE_BOX));
  const COLORREF want = RGB(new_red * 8, green * 8, (blue * 8) & 0xFF);
  ASSERT_NE(before, want);
  ASSERT_TRUE(driver::wait_for([&] { return at_block(54) == want; }));
  for (int k : kShirtPositions) {
    const POINT p = block(k);
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(want, editor_->pixel(p.x + dx, p.y + dy)) << k;
  }
  EXPECT_EQ(template_colour(2), at_block(0));
}

TEST(PreviewWithoutTemplate, TheWholeAreaIsTheColourOfEntryZero) {
  driver::Folder folder;
  folder.write("tizal.1", driver::random_game_file(5));
  driver::Editor editor(folder);
  // A paint may be under way when the area is read (the background erased, the frame not yet
  // put): the area is read again until it is whole, and what it held last is reported.
  std::vector<COLORREF> area;
  const auto all_black = [&] {
    area = editor.capture(kLeft, kTop, 112, 124);
    return std::all_of(area.begin(), area.end(), [](COLORREF c) { return c == RGB(0, 0, 0); });
  };
  const auto first_other = [&] {
    return std::find_if(area.begin(), area.end(), [](COLORREF c) { return c != RGB(0, 0, 0); }) -
           area.begin();
  };
  ASSERT_TRUE(driver::wait_for(all_black)) << "pixel " << first_other();
  editor.click(IDC_RED_UP);
  editor.click(IDC_TEAM_NEXT);
  // The clicks' repaint is had before the area is read again, so that it is the new picture.
  UpdateWindow(editor.window());
  ASSERT_TRUE(driver::wait_for(all_black)) << "pixel " << first_other();
}

}  // namespace
