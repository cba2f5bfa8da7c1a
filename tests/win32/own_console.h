// A program in a console of its own, as Explorer starts one (CREATE_NEW_CONSOLE), and what a test
// does to that console through console_peek.exe: read its text, type a key, press Ctrl+C, set its
// width.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver.h"

namespace driver {

// `text` with each run of white space made one space: a console's words, wherever its rows broke
// them.
inline std::string flat(const std::string& text) {
  std::string words;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!space)
      words += c;
    else if (!words.empty() && words.back() != ' ')
      words += ' ';
  }
  return words;
}

// The characters of the longest line of UTF-8 `text`. console_peek gives a row filled to its last
// column as a line that goes on in the next one, so a line as long as the rows means a word cut.
inline size_t longest_line(const std::string& text) {
  size_t longest = 0, length = 0;
  for (unsigned char c : text) {
    if (c == '\n')
      length = 0;
    else if ((c & 0xC0) != 0x80)
      longest = std::max(longest, ++length);
  }
  return longest;
}

// The tool, or cmd.exe, in a console of its own, as Explorer starts a program; ended at the end
// of the test if it is still running.
class OwnConsole {
 public:
  OwnConsole(const char* exe, const std::string& command, const driver::Folder& folder) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    started_ = driver::start_process(exe, command, folder.path(), false, startup, process_,
                                     CREATE_NEW_CONSOLE);
  }
  ~OwnConsole() {
    if (started_ && !ended(0)) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    if (started_) {
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
  }
  bool started() const { return started_; }
  bool ended(double seconds) const {
    return WaitForSingleObject(process_.hProcess, DWORD(seconds * 1000)) == WAIT_OBJECT_0;
  }
  DWORD exit_code() const {
    DWORD code = 0xDEAD;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  // The console's window, once its title says the tool has made up its mind: no other program
  // may join the console before, or the tool would take it for one it shares.
  bool titled(const char* title, double seconds) const {
    return driver::wait_for(
        [&] {
          const HWND window = FindWindowA(nullptr, title);
          return window && IsWindowVisible(window);
        },
        seconds);
  }
  // Ends it as a kill does.
  void kill() const {
    TerminateProcess(process_.hProcess, 99);
    ended(30.0);
  }
  // Through console_peek.exe: the console's text, a key typed into it, Ctrl+C pressed in it.
  std::string text() const { return peek("text"); }
  bool type_a_key() const { return peek_status("key") == 0; }
  bool press_ctrl_c() const { return peek_status("ctrl-c") == 0; }
  bool set_columns(int columns) const {
    return peek_status("columns " + std::to_string(columns)) == 0;
  }
  // Its window, the rows the window shows, the first of them, and the row of the cursor.
  struct Layout {
    HWND window = nullptr;
    int rows = 0, top = 0, cursor = 0;
  };
  Layout layout() const {
    Layout layout;
    unsigned long long window = 0;
    if (std::sscanf(peek("layout").c_str(), "%llu %d %d %d", &window, &layout.rows, &layout.top,
                    &layout.cursor) == 4)
      layout.window = reinterpret_cast<HWND>(uintptr_t(window));
    return layout;
  }

 private:
  std::string peek(const std::string& what) const {
    std::string out;
    driver::run_program(PALETAS_CONSOLE_PEEK_EXE, "",
                        std::to_string(process_.dwProcessId) + " " + what, out);
    return out;
  }
  DWORD peek_status(const std::string& what) const {
    std::string out;
    return driver::run_program(PALETAS_CONSOLE_PEEK_EXE, "",
                               std::to_string(process_.dwProcessId) + " " + what, out);
  }

  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

}  // namespace driver
