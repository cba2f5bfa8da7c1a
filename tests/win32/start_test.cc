#include <gtest/gtest.h>

#include "driver.h"
#include "ids.h"

namespace {

TEST(Start, OpensInAnEmptyFolderAndEndsWithZero) {
  driver::Folder folder;
  driver::Editor editor(folder);
  EXPECT_EQ("Editor Paletas tizal2", driver::window_text(editor.window()));
  EXPECT_EQ("Italia 1", editor.text(IDC_TEAM_NAME));
  EXPECT_EQ("01", editor.text(IDC_TEAM_NUMBER));
  EXPECT_EQ(0u, editor.close());
  EXPECT_FALSE(folder.exists("tizal.1"));
}

}  // namespace
