// The Windows release as a user gets it: the zip unpacked into an empty folder (by the test's
// fixture), a demo tizal.1 added, and both programs started from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver.h"
#include "editor/main_window.h"
#include "ids.h"
#include "version.h"

namespace {

// Checks an unpacked release folder in one pass: first the files on disk, then the command-line
// program, then the editor. The version compiled into the test is compared with what the command
// line prints and with the version resource of both executables, so a program left over from
// another build fails here.
const std::string kFolder = PALETAS_RELEASE_DIR;

// Every failure on the way gives an empty string, which the caller's comparison then reports
// against the expected version.
std::string file_version(const std::string& exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  std::vector<char> info(size);
  if (!size || !GetFileVersionInfoA(exe.c_str(), 0, size, info.data())) return "";
  char* value = nullptr;
  UINT length = 0;
  // The block name is US English (0409) with code page 1252 (04E4, in hexadecimal). The returned
  // pointer leads into info, so the text is copied out before that buffer goes.
  if (!VerQueryValueA(info.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                      reinterpret_cast<void**>(&value), &length))
    return "";
  // The length includes the closing null: "1.2" comes back as 4, and 3 characters are kept.
  return std::string(value, length ? length - 1 : 0);
}

TEST(Release, TheUnpackedZipRunsBothProgramsWithOneVersion) {
  for (const char* name :
       {"editor_paletas.exe", "paletas.exe", "mitad.bmp", "LEEME.txt", "README.txt", "LICENSE.txt"})
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((kFolder + "\\" + name).c_str())) << name;
  for (const char* text : {"LEEME.txt", "README.txt", "LICENSE.txt"}) {
    std::ifstream in(kFolder + "\\" + text, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t lines = 0, crlf = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      lines += bytes[i] == '\n';
      crlf += bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r';
    }
    EXPECT_LT(10u, lines) << text;
    EXPECT_EQ(lines, crlf) << text << " has line ends other than CRLF";
  }

  const std::string cli = kFolder + "\\paletas.exe";
  std::string out;
  ASSERT_EQ(0u, driver::run_program(cli.c_str(), kFolder, "demo .", out)) << out;
  // The release's own template, named as Windows writes a path.
  EXPECT_NE(std::string::npos, out.find("kept .\\mitad.bmp, which was there already")) << out;
  out.clear();
  EXPECT_EQ(0u, driver::run_program(cli.c_str(), kFolder, "--version", out));
  EXPECT_EQ(std::string("paletas ") + PALETAS_VERSION + "\n", out);
  for (const char* exe : {"editor_paletas.exe", "paletas.exe"})
    EXPECT_EQ(PALETAS_VERSION, file_version(kFolder + "\\" + exe)) << exe;

  driver::Editor editor(kFolder, (kFolder + "\\editor_paletas.exe").c_str());
  EXPECT_EQ(editor::kWindowTitle, driver::window_text(editor.window()));
  EXPECT_EQ("Italia 1", editor.text(IDC_TEAM_NAME));
  EXPECT_EQ(0u, editor.close());
}

// Notepad of every Windows the editor runs on reads a text as UTF-8 when it starts with the byte
// order mark, and otherwise in the system's ANSI code page, whichever that is: each text is
// plain ASCII, or UTF-8 that starts with the mark.
TEST(Release, TheTextsReadRightInNotepad) {
  const struct {
    const char* text;
    const wchar_t* says;  // words of it with their accents, as Notepad is to show them
  } texts[] = {
      {"LEEME.txt", L"Instalaci\u00f3n"},
      {"README.txt", L"Installing"},
      {"LICENSE.txt", L"MIT"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    std::ifstream in(kFolder + "\\" + t.text, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const bool marked = bytes.rfind("\xef\xbb\xbf", 0) == 0;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    ASSERT_TRUE(marked || ascii) << "neither ASCII nor marked as UTF-8";
    const std::string body = marked ? bytes.substr(3) : bytes;
    EXPECT_EQ(std::string::npos, body.find("\xef\xbb\xbf")) << "a second mark";
    // As Notepad decodes it: every byte part of a whole character.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, body.data(),
                                         int(body.size()), nullptr, 0);
    ASSERT_LT(0, size) << "not UTF-8 throughout";
    std::wstring shown(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, body.data(), int(body.size()), shown.data(), size);
    EXPECT_NE(std::wstring::npos, shown.find(t.says));
  }
  std::ifstream in(kFolder + "\\LEEME.txt", std::ios::binary);
  const std::string leeme((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(std::string::npos, leeme.find("l\xc3\xadnea de \xc3\xb3rdenes")) << "línea de órdenes";
}

}  // namespace
