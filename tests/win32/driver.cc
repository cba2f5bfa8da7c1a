/*
 * Starts the programs under test as processes of their own and works them from outside, with
 * window messages, pixels read back from the screen, pipes and files. Whatever takes time in
 * another process is polled through wait_for or waited for with a limit. An Editor keeps the
 * process handles and the main window that its methods act on, and its destructor ends a process
 * still running. Declare a Folder before the Editor that uses it: the editor is then destroyed
 * first and lets go of its files before the folder is removed. Hold and the lock file functions
 * keep a file busy; the last functions make input data from a seed or from given pixels and
 * colours.
 */
#include "driver.h"

#include <sddl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include "editor/main_window.h"
#include "ids.h"

namespace driver {
namespace {

// Goes through EnumWindows as its LPARAM, carrying the question in and the answer out: `found`
// stays null unless a window passes every test.
struct Search {
  DWORD pid;  // 0: any process
  const char* class_name;
  const char* caption;  // null: any
  HWND found;
};

// TRUE asks EnumWindows for the next window and FALSE ends the search at the first match. The
// caption is compared last because reading it sends a message to the other process and waits for
// the answer.
BOOL CALLBACK match_window(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (search->pid != 0 && pid != search->pid) return TRUE;
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != search->class_name) return TRUE;
  // A box just closed stays listed for a while under Wine, and asking it for its text waits;
  // only a shown one counts.
  if (search->caption && !IsWindowVisible(window)) return TRUE;
  if (search->caption && window_text(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

// Looks at top-level windows only, as EnumWindows does not go down into child windows.
HWND find_window(DWORD pid, const char* class_name, const char* caption) {
  Search search{pid, class_name, caption, nullptr};
  EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

Folder::Folder() {
  static int count = 0;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // Wine reuses small process ids: the tick count and a counter keep folders apart.
  path_ = std::string(temp) + "paletas-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(GetTickCount64()) + "-" + std::to_string(++count);
  std::filesystem::create_directories(path_);
}

// With an error code remove_all reports a failure instead of throwing, say for a file that a
// program still holds open. An exception leaving a destructor would end the whole test program.
Folder::~Folder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void Folder::write(const char* name, const Bytes& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A missing file reads as no bytes, the same as an empty one; exists() tells them apart.
Bytes Folder::read(const char* name) const {
  std::ifstream in(file(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool Folder::exists(const char* name) const { return std::filesystem::exists(file(name)); }

// The condition is tried before the clock is looked at, so it runs at least once even with 0
// seconds, and then about every 20 ms. It must bear being called repeatedly, and one that blocks
// can overrun the limit.
bool wait_for(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// WM_GETTEXT is sent outright because GetWindowText does not fetch the text of a control in
// another process. The text is cut to 255 characters, and the call waits until the window's thread
// answers.
std::string window_text(HWND window) {
  char text[256] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// Tries up to three times, a second apart. The command is taken by value because CreateProcessA
// wants a buffer it may write to. An empty folder means the caller's current one. On success the
// caller owns both handles in `process`.
bool start_process(const char* exe, std::string command, const std::string& folder,
                   bool inherit_handles, STARTUPINFOA& startup, PROCESS_INFORMATION& process,
                   DWORD flags) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
    if (CreateProcessA(exe, command.data(), nullptr, nullptr, inherit_handles, flags, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &process))
      return true;
  }
  return false;
}

Editor::Editor(const Folder& folder) : Editor(folder.path(), PALETAS_EDITOR_EXE) {}

Editor::Editor(const std::string& folder, const char* exe) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!start_process(exe, "editor_paletas.exe", folder, false, startup, process_))
    throw std::runtime_error(std::string("cannot start ") + exe + ": error " +
                             std::to_string(GetLastError()));
  // An idle process has not necessarily made its window yet, so the window is still polled for
  // afterwards.
  WaitForInputIdle(process_.hProcess, 10000);
  wait_for(
      [&] { return (window_ = find_window(process_.dwProcessId, editor::kWindowClass, nullptr)); });
  if (!window_) throw std::runtime_error("the editor's window did not appear");
  // Let the first paint happen.
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW);
}

// Takes over an editor that something else started, searching by window class in any process. The
// process handle is opened here with just the rights the other methods need: to wait, to read the
// exit code and to terminate. There is no thread handle, which is why the destructor checks for
// one.
std::unique_ptr<Editor> Editor::started_elsewhere(double seconds) {
  std::unique_ptr<Editor> editor(new Editor());
  PROCESS_INFORMATION& process = editor->process_;
  // A window of an editor that just ended stays listed for a while: only a shown window of a
  // running process counts.
  wait_for(
      [&] {
        HWND window = find_window(0, editor::kWindowClass, nullptr);
        if (!window || !IsWindowVisible(window)) return false;
        GetWindowThreadProcessId(window, &process.dwProcessId);
        process.hProcess =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                        process.dwProcessId);
        // A wait of 0 ms only asks: WAIT_TIMEOUT means the process is still running, while an
        // ended one is signalled at once.
        if (process.hProcess && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
          editor->window_ = window;
          return true;
        }
        // The handle of a process that has ended is given up before the next poll, which would
        // otherwise overwrite it and leak it.
        if (process.hProcess) CloseHandle(process.hProcess);
        process.hProcess = nullptr;
        return false;
      },
      seconds);
  if (!editor->window_) throw std::runtime_error("no editor's window appeared");
  RedrawWindow(editor->window_, nullptr, nullptr, RDW_UPDATENOW);
  return editor;
}

Editor::~Editor() {
  if (running()) {
    TerminateProcess(process_.hProcess, 99);
    // TerminateProcess returns before the process is gone; until then its files may still be open
    // and could not be deleted.
    WaitForSingleObject(process_.hProcess, 5000);
  }
  if (process_.hThread) CloseHandle(process_.hThread);
  if (process_.hProcess) CloseHandle(process_.hProcess);
}

std::string Editor::text(int id) const { return window_text(control(id)); }

bool Editor::checked(int id) const {
  return SendMessageA(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Editor::enabled(int id) const { return IsWindowEnabled(control(id)) != 0; }

void Editor::click(int id) const { SendMessageA(control(id), BM_CLICK, 0, 0); }

// Returns only when the window has handled the command. One that opens a modal box would keep the
// test here until the box closes; post_command returns at once and leaves the test free to find
// the box.
void Editor::command(int id) const { SendMessageA(window_, WM_COMMAND, id, 0); }

void Editor::post_command(int id) const { PostMessageA(window_, WM_COMMAND, id, 0); }

COLORREF Editor::pixel(int x, int y) const {
  HDC dc = GetDC(window_);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window_, dc);
  return colour;
}

std::vector<COLORREF> Editor::capture(int x, int y, int width, int height) const {
  return driver::capture(window_, x, y, width, height);
}

// Copies a part of the window's client area, row by row from the top: with a width of 112, the
// pixel at x 3, y 2 is element 2 * 112 + 3 = 227.
std::vector<COLORREF> capture(HWND window, int x, int y, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap's first row the top one. At 32 bits a pixel the rows have
  // no padding, so the bits can be read as one run.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
  // GDI may put off drawing calls; the copy must be finished before the bits are read directly.
  GdiFlush();
  std::vector<COLORREF> pixels(size_t(width) * height);
  const DWORD* p = static_cast<const DWORD*>(bits);
  // A DIB holds blue in the low byte; a colour reference holds red there.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

// "#32770" is the window class of dialog boxes, message boxes included. Returns null when none
// shows up in time.
HWND Editor::find_box(const char* caption, double seconds) const {
  HWND box = nullptr;
  wait_for([&] { return (box = find_window(process_.dwProcessId, "#32770", caption)); }, seconds);
  return box;
}

// The request is posted, not sent, so that an editor that does not answer costs 10 seconds at
// most. 0xDEAD stands for one that did not end; the destructor then terminates it.
DWORD Editor::close(bool by_menu) {
  if (by_menu)
    PostMessageA(window_, WM_COMMAND, IDM_EXIT, 0);
  else
    PostMessageA(window_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) return 0xDEAD;
  DWORD code = 0xDEAD;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

bool Editor::running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

bool Editor::ended(double seconds) const {
  return WaitForSingleObject(process_.hProcess, DWORD(seconds * 1000)) == WAIT_OBJECT_0;
}

// Gathers standard output and standard error through one pipe, in the order they are written, and
// appends them to `out` without clearing it. Returns the exit code, or 0xDEAD when the program
// cannot be started.
DWORD run_program(const char* exe, const std::string& folder, const std::string& arguments,
                  std::string& out) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end, write_end;
  CreatePipe(&read_end, &write_end, &inherit, 0);
  // The child inherits the write end only; the read end stays with this process.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process = {};
  if (!start_process(exe, "program.exe " + arguments, folder, true, startup, process)) {
    CloseHandle(read_end);
    CloseHandle(write_end);
    return 0xDEAD;
  }
  // ReadFile reports the end of the pipe only when no write end is left open. With this copy still
  // open, the loop below would never finish.
  CloseHandle(write_end);
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
  CloseHandle(read_end);
  // Waiting comes after reading: a program that fills the pipe stops until someone reads it, so
  // the other order could block both.
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0xDEAD;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

std::future<Ran> run_in_background(const char* exe, const std::string& folder,
                                   const std::string& arguments) {
  // The strings are copied into the task, but `exe` only as a pointer, so what it points to must
  // outlive the run. Keep the returned future: destroying it waits for the program to end.
  return std::async(std::launch::async, [=] {
    Ran ran;
    ran.code = run_program(exe, folder, arguments, ran.out);
    return ran;
  });
}

// The programs' lock of a file is a lock file beside it: ".paletas-N.lock", N its file index in
// hexadecimal, that only the user (and those who may write the file) may open; made as the
// programs make it when there is none.
std::string lock_file_of(const std::string& name, HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return "";
  char stem[40];
  // The name comes from the file's index, so two spellings of the same path lead to the same lock.
  // High part 1 and low part 0x2a give ".paletas-000000010000002a.lock".
  std::snprintf(
      stem, sizeof stem, ".paletas-%016llx.lock",
      static_cast<unsigned long long>(uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow));
  // The lock file goes into the file's own folder; a name without a slash gives a bare name, in
  // the current folder.
  const size_t slash = name.find_last_of("\\/");
  return (slash == std::string::npos ? "" : name.substr(0, slash + 1)) + stem;
}

HANDLE open_lock_file(const std::string& name) {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  // TOKEN_USER only points to the user's SID, which is written behind it in the same buffer, hence
  // room for both.
  alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  char* user = nullptr;
  ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user);
  SECURITY_ATTRIBUTES security = {sizeof security, nullptr, FALSE};
  // The descriptor has one entry, full access for this user, and P keeps the folder's own entries
  // from being inherited.
  ConvertStringSecurityDescriptorToSecurityDescriptorA(
      (std::string("D:P(A;;FA;;;") + (user ? user : "") + ")").c_str(), SDDL_REVISION_1,
      &security.lpSecurityDescriptor, nullptr);
  LocalFree(user);
  // Sharing is wide open because exclusion comes from LockFileEx, not from opening the file. The
  // descriptor counts only when this call creates the file.
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &security, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  LocalFree(security.lpSecurityDescriptor);
  return handle;
}

// Opens an existing file with the given sharing and, if asked, also takes its lock. held_ is true
// only when every step asked for succeeded.
Hold::Hold(const std::string& name, DWORD access, DWORD sharing, bool lock) {
  handle_ = CreateFileA(name.c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  held_ = handle_ != INVALID_HANDLE_VALUE;
  if (held_ && lock) {
    lock_ = open_lock_file(lock_file_of(name, handle_));
    // Offset 0 and the largest length cover the file whatever its size, even empty. Without
    // LOCKFILE_FAIL_IMMEDIATELY the call waits for another holder to let go.
    OVERLAPPED whole = {};
    held_ = lock_ != INVALID_HANDLE_VALUE &&
            LockFileEx(lock_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
  }
}

// Closing the lock file's handle drops its lock. The handles are reset, so a second call does
// nothing.
void Hold::release() {
  for (HANDLE* handle : {&lock_, &handle_}) {
    if (*handle != INVALID_HANDLE_VALUE) CloseHandle(*handle);
    *handle = INVALID_HANDLE_VALUE;
  }
  held_ = false;
}

std::string unix_path(const std::string& windows_path) {
  // Wine's own export, absent on Windows.
  using UnixFileName = char*(CDECL*)(const wchar_t*);
  const auto unix_file_name = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (!unix_file_name) return "";
  // Widens byte by byte, which is right for ASCII paths only.
  const std::wstring wide(windows_path.begin(), windows_path.end());
  char* name = unix_file_name(wide.c_str());
  if (!name) return "";
  std::string path = name;
  // Wine allocates the name on the process heap and leaves it to the caller to free.
  HeapFree(GetProcessHeap(), 0, name);
  return path;
}

bool start_unix_shell(const std::string& script) {
  // Wine splits the command line into the Unix program's arguments as Windows does: the script
  // is one argument in double quotes, with its quotes and the backslashes before them escaped.
  std::string quoted = "\"";
  // Backslashes are held back until the next character shows whether they need escaping. Before a
  // quote, one becomes three: a\"b turns into a\\\"b. Before any other character they stay as they
  // are.
  size_t backslashes = 0;
  for (char c : script) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  // Backslashes at the very end come before the closing quote, so they are doubled or they would
  // escape it.
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Z: is the Unix root in Wine's usual setup. Success means only that the shell started: nobody
  // waits for it or sees its exit code.
  if (!start_process("Z:\\bin\\sh", "sh -c " + quoted, "", false, startup, process)) return false;
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  return true;
}

std::string box_text(HWND box) {
  // The message of a message box is its static control of id 0xFFFF, in Wine as in Windows.
  return window_text(GetDlgItem(box, 0xFFFF));
}

void dismiss(HWND box) {
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  // Wine goes on answering IsWindow for another process's destroyed window for about two
  // seconds; it stops being visible at once.
  wait_for([&] { return !IsWindowVisible(box); });
}

// The C++ standard fixes the sequence of mt19937, so a seed gives the same bytes on every run.
Bytes random_game_file(unsigned seed, size_t size) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

Bytes template_image(const std::vector<unsigned char>& indices,
                     const std::vector<COLORREF>& colours) {
  // 1078 is 14 bytes of file header, 40 of bitmap header and 256 colours of 4 bytes; 3472 is 56 *
  // 62 pixels of one byte. 56 is a multiple of 4, so rows need no padding.
  Bytes bytes(1078 + 3472, 0);
  auto put32 = [&](size_t at, unsigned value) {
    // Low byte first: 1078, 0x436, is stored as 36 04 00 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, unsigned(bytes.size()));
  put32(10, 1078);
  put32(14, 40);
  put32(18, 56);
  put32(22, 62);
  bytes[26] = 1;
  bytes[28] = 8;
  put32(34, 3472);
  put32(46, 256);
  // Colours start at 54, after both headers, as blue, green, red and a zero. Entries not given
  // stay black, and those past 256 are ignored.
  for (size_t e = 0; e < colours.size() && e < 256; ++e) {
    bytes[54 + 4 * e] = GetBValue(colours[e]);
    bytes[54 + 4 * e + 1] = GetGValue(colours[e]);
    bytes[54 + 4 * e + 2] = GetRValue(colours[e]);
  }
  for (size_t k = 0; k < indices.size() && k < 3472; ++k) bytes[1077 + k] = indices[k];
  return bytes;
}

}  // namespace driver
