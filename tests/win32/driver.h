// Drives the shipped editor_paletas.exe from outside, as a user would: starts it in a folder of
// fixture files, finds its window, presses its buttons and reads back what it shows.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace driver {

using Bytes = std::vector<unsigned char>;

// A fresh folder under the temporary folder, removed with everything in it at the end.
class Folder {
 public:
  Folder();
  ~Folder();
  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "\\" + name; }
  void write(const char* name, const Bytes& bytes) const;
  Bytes read(const char* name) const;
  bool exists(const char* name) const;

 private:
  std::string path_;
};

// Polls `done` until it holds or `seconds` pass; true when it held.
bool wait_for(const std::function<bool()>& done, double seconds = 30.0);

class Editor {
 public:
  // Starts the exe with `folder` as its working directory and waits for its main window.
  explicit Editor(const Folder& folder);
  Editor(const std::string& folder, const char* exe);
  // The editor that another program started (under a Unix tracer, say): the window of the
  // editor's class that appears within `seconds`, whichever process it is in.
  static std::unique_ptr<Editor> started_elsewhere(double seconds);
  ~Editor();  // ends the process if a test left it running

  HWND window() const { return window_; }
  HWND control(int id) const { return GetDlgItem(window_, id); }
  std::string text(int id) const;
  bool checked(int id) const;
  bool enabled(int id) const;
  void click(int id) const;            // BM_CLICK, as a mouse click
  void command(int id) const;          // WM_COMMAND as the menu sends it, waiting for it
  void post_command(int id) const;     // WM_COMMAND without waiting (for commands that open boxes)
  COLORREF pixel(int x, int y) const;  // client coordinates
  // The client area's pixels in the rectangle, row by row, as colour references.
  std::vector<COLORREF> capture(int x, int y, int width, int height) const;
  // The box of this process with caption `caption` (class #32770), or null after `seconds`.
  HWND find_box(const char* caption, double seconds = 30.0) const;
  // Closes the window with WM_CLOSE, or "&Salir" when `by_menu`, and returns the exit code.
  DWORD close(bool by_menu = false);
  bool running() const;
  // Waits up to `seconds` for the process to end; true when it did.
  bool ended(double seconds) const;

 private:
  Editor() = default;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// Pixels of `window`'s client area in the rectangle, row by row, as colour references.
std::vector<COLORREF> capture(HWND window, int x, int y, int width, int height);

// Starts `exe` with the command line `command` in `folder` ("": this one), with CreateProcess's
// `flags`. Wine has been seen to refuse a start once in a while (on a freshly made prefix): a
// program that truly cannot start fails all three tries, a second apart.
bool start_process(const char* exe, std::string command, const std::string& folder,
                   bool inherit_handles, STARTUPINFOA& startup, PROCESS_INFORMATION& process,
                   DWORD flags = 0);

// Runs `exe` with `arguments` in `folder`; returns its exit code and puts what it wrote to its
// standard output and error in `out`.
DWORD run_program(const char* exe, const std::string& folder, const std::string& arguments,
                  std::string& out);

// The exit code and the output of a program run in the background.
struct Ran {
  DWORD code;
  std::string out;
};
std::future<Ran> run_in_background(const char* exe, const std::string& folder,
                                   const std::string& arguments);

// Another program's hold on a file while this lives or until release(): the file open with
// `access` and `sharing`, and when `lock` its lock held as the programs take it, whole and
// exclusively with LockFileEx of the lock file beside it.
class Hold {
 public:
  Hold(const std::string& name, DWORD access, DWORD sharing, bool lock);
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() { release(); }
  bool held() const { return held_; }
  void release();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE lock_ = INVALID_HANDLE_VALUE;
  bool held_ = false;
};

// The Unix path of a Windows path as Wine maps it, through the prefix's drive links ("" when it
// has none).
std::string unix_path(const std::string& windows_path);

// Starts `script` under the Unix /bin/sh. Wine starts a Unix program through CreateProcess but
// gives back no handle that can be waited on and no exit code: the script must leave its own
// traces.
bool start_unix_shell(const std::string& script);

// Text of a window of another process.
std::string window_text(HWND window);
// The message of a message box of another process.
std::string box_text(HWND box);

// Clicks the first button of a message box or dialog and waits for it to go.
void dismiss(HWND box);

// A game data file of 300246 bytes (or `size`) of seeded random bytes.
Bytes random_game_file(unsigned seed, size_t size = 300246);

// A template image: the usual BMP layout, with index `indices[k]` read at position k by the editor.
Bytes template_image(const std::vector<unsigned char>& indices,
                     const std::vector<COLORREF>& colours /* 40 entries */);

}  // namespace driver
