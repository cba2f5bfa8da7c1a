// paletas.exe runs under Windows too.
#include <gtest/gtest.h>

#include <memory>

#include "driver.h"

namespace {

DWORD run_cli(const driver::Folder& folder, const std::string& arguments, std::string& out) {
  return driver::run_program(PALETAS_CLI_EXE, folder.path(), arguments, out);
}

TEST(CliSmoke, TeamsDemoAndShowRunOnWindows) {
  driver::Folder folder;
  std::string out;
  EXPECT_EQ(0u, run_cli(folder, "teams", out));
  EXPECT_NE(std::string::npos, out.find("Espa\xc3\xb1"
                                        "a 1"))
      << out;
  EXPECT_NE(std::string::npos, out.find("89  Arbitro3")) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "demo .", out)) << out;
  EXPECT_EQ(300246u, folder.read("tizal.1").size());
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "set tizal.1 1 shirt1 31 0 0", out)) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "show tizal.1 1", out));
  EXPECT_NE(std::string::npos, out.find("shirt1   r 31 g  0 b  0 (0x001F)")) << out;
}

// The fix, the palette and a replace, through the Windows file system's lock and save.
TEST(CliSmoke, CheckFixPaletteAndReplaceRunOnWindows) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, run_cli(folder, "demo .", out));
  out.clear();
  ASSERT_EQ(0u, run_cli(folder, "set tizal.1 7 pants1 --hex 209040", out)) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "check tizal.1 --fix", out)) << out;
  EXPECT_NE(std::string::npos, out.find(" 7 Irlanda 1        pants1 ")) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "check tizal.1", out)) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "replace tizal.1 #F0F0F0 0x8000 1", out)) << out;
  EXPECT_NE(std::string::npos, out.find("6 slots changed in tizal.1")) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "palette tizal.1", out));
  EXPECT_NE(std::string::npos, out.find("    6  #000000  r  0 g  0 b 32 (0x8000) bit 15")) << out;
}

// The demo says what it made as Windows writes a path, however its folder was given.
TEST(CliSmoke, TheDemoNamesWhatItMadeAsWindowsWritesAPath) {
  const struct {
    const char* folder;
    const char* made;
  } cases[] = {
      {".", "made .\\tizal.1\nmade .\\mitad.bmp\n"},
      {"juego", "made juego\\tizal.1\nmade juego\\mitad.bmp\n"},
      {"mis/juegos/", "made mis\\juegos\\tizal.1\nmade mis\\juegos\\mitad.bmp\n"},
      {"otro\\", "made otro\\tizal.1\nmade otro\\mitad.bmp\n"},
  };
  for (const auto& c : cases) {
    driver::Folder folder;
    std::string out;
    EXPECT_EQ(0u, run_cli(folder, std::string("demo ") + c.folder, out));
    EXPECT_EQ(c.made, out) << c.folder;
  }
}

TEST(CliSmoke, ANameTypedInTheConsolesCodePageArrivesWhole) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, run_cli(folder, "demo .", out));
  out.clear();
  // What cmd.exe passes for "España 1" typed on a Western keyboard: CP1252 bytes, which the
  // system widens; the tool reads the wide command line.
  EXPECT_EQ(0u, run_cli(folder,
                        "show tizal.1 \"Espa\xf1"
                        "a 1\"",
                        out))
      << out;
  EXPECT_NE(std::string::npos, out.find("6  Espa\xc3\xb1"
                                        "a 1"))
      << out;
}

// Another program's hold on the file: a lock, or an open that lets nobody else write (a sharing
// violation for every other open for writing). Either is waited for five seconds: one let go
// after three is waited out, one kept longer gets its message and nothing written.
TEST(CliSmoke, AFileLockedOrHeldOpenByAnotherProgramIsWaitedForFiveSeconds) {
  const struct {
    const char* what;
    DWORD access, sharing;
    bool lock;
    const char* message;
  } holds[] = {
      {"locked", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true,
       "tizal.1: is held by another program; waited 5 seconds; nothing written"},
      {"held open", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, false,
       "tizal.1: is held open by another program that lets nobody else write it"},
  };
  for (const auto& hold : holds) {
    SCOPED_TRACE(hold.what);
    driver::Folder folder;
    std::string out;
    ASSERT_EQ(0u, run_cli(folder, "demo .", out));
    const driver::Bytes before = folder.read("tizal.1");
    {
      driver::Hold other(folder.file("tizal.1"), hold.access, hold.sharing, hold.lock);
      ASSERT_TRUE(other.held());
      out.clear();
      EXPECT_EQ(1u, run_cli(folder, "set tizal.1 1 hair 1 2 3", out));
      EXPECT_NE(std::string::npos, out.find(hold.message)) << out;
      EXPECT_EQ(before, folder.read("tizal.1"));
    }
    driver::Hold other(folder.file("tizal.1"), hold.access, hold.sharing, hold.lock);
    ASSERT_TRUE(other.held());
    auto tool =
        driver::run_in_background(PALETAS_CLI_EXE, folder.path(), "set tizal.1 1 hair 1 2 3");
    EXPECT_EQ(std::future_status::timeout, tool.wait_for(std::chrono::seconds(3)));
    other.release();
    const driver::Ran ran = tool.get();
    EXPECT_EQ(0u, ran.code) << ran.out;
    const driver::Bytes after = folder.read("tizal.1");
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(0x0C41, after[296386] | after[296387] << 8);  // team 1's hair: 1 | 2 << 5 | 3 << 10
  }
}

// A file another program holds open letting nobody else read it, and one marked read-only, are
// said in the terms of what was tried; nothing is written either way.
TEST(CliSmoke, AFileHeldOrReadOnlyIsSaidInTheTermsOfWhatWasTried) {
  const struct {
    const char* what;
    DWORD sharing;  // of another program's hold, when it holds the file
    bool read_only;
    const char* arguments;
    DWORD exit;
    const char* message;
  } cases[] = {
      {"held to read", 0, false, "show tizal.1 1", 1,
       "paletas: tizal.1: is held open by another program that lets nobody else read it"},
      {"held to save", FILE_SHARE_READ, false, "set tizal.1 1 hair 1 2 3", 1,
       "paletas: tizal.1: is held open by another program that lets nobody else write it"},
      {"read-only, to save", 0, true, "set tizal.1 1 hair 1 2 3", 1,
       "paletas: tizal.1: is read-only; nothing written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    driver::Folder folder;
    std::string out;
    ASSERT_EQ(0u, run_cli(folder, "demo .", out));
    const driver::Bytes before = folder.read("tizal.1");
    const std::string file = folder.file("tizal.1");
    std::unique_ptr<driver::Hold> other;
    if (c.read_only)
      ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    else
      other = std::make_unique<driver::Hold>(file, GENERIC_READ | GENERIC_WRITE, c.sharing, false);
    out.clear();
    EXPECT_EQ(c.exit, run_cli(folder, c.arguments, out));
    EXPECT_NE(std::string::npos, out.find(c.message)) << out;
    other.reset();
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(before, folder.read("tizal.1"));
  }
}

// The tool shares the console it was started from; the code page it sets for its own UTF-8 output
// must not stay behind for what runs in that console next.
TEST(CliSmoke, TheConsolesOutputCodePageIsPutBackHoweverTheToolEnds) {
  // Started without a usable console (ctest runs Wine with none), the test makes one for the tool
  // to share.
  if (GetConsoleOutputCP() == 0) {
    FreeConsole();
    AllocConsole();
  }
  const UINT own = GetConsoleOutputCP();
  if (!SetConsoleOutputCP(850) || GetConsoleOutputCP() != 850)
    GTEST_SKIP() << "no console whose code page can be set";
  driver::Folder folder;
  const struct {
    const char* arguments;
    DWORD exit;
  } cases[] = {
      {"teams", 0},
      {"show missing.1", 1},
      {"frobnicate", 2},
      {"--version", 0},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(c.exit, run_cli(folder, c.arguments, out)) << c.arguments << ": " << out;
    EXPECT_EQ(850u, GetConsoleOutputCP()) << c.arguments;
  }
  SetConsoleOutputCP(own);
}

}  // namespace
