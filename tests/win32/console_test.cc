// The release's paletas.exe in a console window, as cmd.exe shows its words: whole, with their
// accents (the very picture that `type` of the same UTF-8 text shows), and broken at words to the
// console's width, whatever its code page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "own_console.h"

namespace {

const std::string kCmd = "C:\\windows\\system32\\cmd.exe";
const std::string kPause = "Press any key to continue...";

std::string backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The release's own, as a modder unpacks it.
const std::string kTool = backslashed(PALETAS_RELEASE_DIR "\\paletas.exe");

std::string run_tool(const driver::Folder& folder, const std::string& arguments, DWORD& code) {
  std::string out;
  code = driver::run_program(kTool.c_str(), folder.path(), arguments, out);
  return out;
}

// A demo game folder.
void demo(const driver::Folder& folder) {
  DWORD code = 0;
  const std::string out = run_tool(folder, "demo .", code);
  ASSERT_EQ(0u, code) << out;
}

// The console's text once `done` holds of it; what it held last when `seconds` passed.
std::string text_once(const driver::OwnConsole& console,
                      const std::function<bool(const std::string&)>& done, double seconds = 30.0) {
  std::string text;
  driver::wait_for([&] { return done(text = console.text()); }, seconds);
  return text;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The words of a text in their order: what a console shows of it, however its rows break.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool holds_in_order(const std::vector<std::string>& whole, const std::vector<std::string>& part) {
  for (size_t at = 0; at + part.size() <= whole.size(); ++at)
    if (std::equal(part.begin(), part.end(), whole.begin() + long(at))) return true;
  return false;
}

TEST(Console, TheToolsWordsShowWholeWithTheirAccents) {
  driver::Folder folder;
  ASSERT_NO_FATAL_FAILURE(demo(folder));
  // What the tool writes into a file, UTF-8: the console is to show these very characters, the
  // standard output's and the standard error's.
  DWORD code = 0;
  const std::string shown = run_tool(folder, "show tizal.1 11", code);
  ASSERT_EQ(0u, code);
  const std::string refused = run_tool(folder, "show tizal.1 japon", code);
  ASSERT_EQ(2u, code);
  ASSERT_NE(std::string::npos, shown.find("11  B\xc3\xa9lgica 1\n")) << shown;
  ASSERT_NE(std::string::npos, refused.find("\"Jap\xc3\xb3n 1\" or \"Jap\xc3\xb3n 2\"")) << refused;
  // The console's code page is cmd.exe's own (437 here), not UTF-8.
  driver::OwnConsole shell(
      kCmd.c_str(),
      "cmd.exe /c " + kTool + " show tizal.1 11 & " + kTool + " show tizal.1 japon & pause",
      folder);
  ASSERT_TRUE(shell.started());
  const std::string text = text_once(
      shell, [](const std::string& text) { return text.find(kPause) != std::string::npos; });
  EXPECT_EQ(0u, text.find(shown)) << text;
  EXPECT_TRUE(holds_in_order(words_of(text), words_of(refused))) << text;
  EXPECT_GT(80u, driver::longest_line(text)) << text;
  ASSERT_TRUE(shell.type_a_key());
  EXPECT_TRUE(shell.ended(30.0));
}

// Lines longer than the console is wide go on in the next row at a space, for any width the
// console is given: the same words as in a file, none cut.
TEST(Console, LinesBreakAtWordsToTheConsolesWidth) {
  const struct {
    int columns;
    const char* arguments;
  } cases[] = {
      {80, "--help"},
      {50, "--help"},
      {50, "studio --help"},
      {36, "show tizal.1 japon"},
  };
  driver::Folder folder;
  ASSERT_NO_FATAL_FAILURE(demo(folder));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arguments << " in " << c.columns << " columns");
    DWORD code = 0;
    const std::string in_a_file = run_tool(folder, c.arguments, code);
    ASSERT_LT(size_t(c.columns), driver::longest_line(in_a_file)) << "nothing to break:\n"
                                                                  << in_a_file;
    // Made as wide as the case wants while the first pause waits, before the tool runs.
    driver::OwnConsole shell(
        kCmd.c_str(), "cmd.exe /c pause & " + kTool + " " + c.arguments + " & pause", folder);
    ASSERT_TRUE(shell.started());
    text_once(shell, [](const std::string& text) { return count_of(text, kPause) == 1; });
    ASSERT_TRUE(shell.set_columns(c.columns));
    ASSERT_TRUE(shell.type_a_key());
    std::string text =
        text_once(shell, [](const std::string& text) { return count_of(text, kPause) == 2; });
    ASSERT_EQ(2u, count_of(text, kPause)) << text;
    text = text.substr(text.find(kPause) + kPause.size());
    text = text.substr(0, text.find(kPause));
    EXPECT_EQ(words_of(in_a_file), words_of(text)) << text;
    EXPECT_GT(size_t(c.columns), driver::longest_line(text)) << text;
    ASSERT_TRUE(shell.type_a_key());
    EXPECT_TRUE(shell.ended(30.0));
  }
}

// The console window's picture of its first `rows` rows.
std::vector<COLORREF> first_rows(const driver::OwnConsole& console, int rows) {
  const driver::OwnConsole::Layout layout = console.layout();
  RECT client = {};
  if (!layout.window || layout.rows < rows || !GetClientRect(layout.window, &client)) return {};
  const int row_height = (client.bottom - client.top) / layout.rows;
  return driver::capture(layout.window, 0, 0, client.right - client.left, row_height * rows);
}

// What the console shows of the tool's words is what `type` shows of the same UTF-8 text in the
// same console, pixel for pixel, accents and all.
TEST(Console, TheToolShowsWhatTypeShowsOfTheSameText) {
  driver::Folder folder;
  ASSERT_NO_FATAL_FAILURE(demo(folder));
  DWORD code = 0;
  const std::string shown = run_tool(folder, "show tizal.1 11", code);
  ASSERT_EQ(0u, code);
  std::ofstream(folder.file("shown.txt"), std::ios::binary) << shown;
  const int rows = int(count_of(shown, "\n"));
  // The tool first, in cmd.exe's own code page; then the window is cleared and `type` shows the
  // same text through the code page of UTF-8. Each is followed by a word of its own, below the
  // rows compared, that says which is shown.
  driver::OwnConsole shell(kCmd.c_str(),
                           "cmd.exe /c " + kTool +
                               " show tizal.1 11 & echo tool & pause & cls & chcp 65001 > nul & "
                               "type shown.txt & echo typed & pause",
                           folder);
  ASSERT_TRUE(shell.started());
  const auto shows = [](const std::string& last) {
    return [last](const std::string& text) {
      return text.find("\n" + last + "\n" + kPause) != std::string::npos;
    };
  };
  const std::string text = text_once(shell, shows("tool"));
  ASSERT_EQ(0u, text.find(shown)) << text;
  const std::vector<COLORREF> tool = first_rows(shell, rows);
  ASSERT_TRUE(shell.type_a_key());
  ASSERT_EQ(0u, text_once(shell, shows("typed")).find(shown));
  const std::vector<COLORREF> typed = first_rows(shell, rows);
  ASSERT_FALSE(tool.empty());
  // Text, not an empty window.
  EXPECT_NE(tool.end(), std::find_if(tool.begin(), tool.end(),
                                     [&](COLORREF pixel) { return pixel != tool.front(); }));
  EXPECT_TRUE(tool == typed) << "the tool's rows and type's differ";
  ASSERT_TRUE(shell.type_a_key());
  EXPECT_TRUE(shell.ended(30.0));
}

}  // namespace
