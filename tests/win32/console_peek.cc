// console_peek.exe PID text|layout|key|ctrl-c|columns N: what a test does to the console of
// another process, which it cannot do from its own (a process has one console at most, and the
// test's must stay as it is): prints the console's text to standard output (UTF-8) or its layout
// (its window's handle, the rows the window shows, the first of them and the cursor's row), types
// a key into it, presses Ctrl+C in it, or makes its rows N columns wide. A window program, so that
// no console is made for it before it attaches.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc != 3 && __argc != 4) return 2;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);  // the test's pipe, taken before attaching
  // Wine gives even a window program the console of the one that started it, when it had one:
  // that goes first, since a process is attached to one console at most.
  FreeConsole();
  if (!AttachConsole(DWORD(std::strtoul(__argv[1], nullptr, 10)))) return 3;
  const std::string what = __argv[2];
  int status = 0;
  if (what == "text") {
    const HANDLE screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return 4;
    // Row by row, each without its trailing blanks; a full row is taken as a line that goes on
    // in the next.
    std::wstring text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(size_t(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen, line.data(), DWORD(line.size()), {0, row}, &read);
      const bool full = line.back() != L' ';
      line.resize(line.find_last_not_of(L' ') + 1);
      text += full ? line : line + L"\n";
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(out, utf8.data(), DWORD(utf8.size()), &written, nullptr);
  } else if (what == "layout") {
    const HANDLE screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return 4;
    const std::string layout = std::to_string(reinterpret_cast<uintptr_t>(GetConsoleWindow())) +
                               " " + std::to_string(info.srWindow.Bottom - info.srWindow.Top + 1) +
                               " " + std::to_string(info.srWindow.Top) + " " +
                               std::to_string(info.dwCursorPosition.Y);
    DWORD written = 0;
    WriteFile(out, layout.data(), DWORD(layout.size()), &written, nullptr);
  } else if (what == "key") {
    const HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD key[2] = {};
    for (int i = 0; i < 2; ++i) {
      key[i].EventType = KEY_EVENT;
      key[i].Event.KeyEvent.bKeyDown = i == 0;
      key[i].Event.KeyEvent.wRepeatCount = 1;
      key[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
      key[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
    }
    DWORD written = 0;
    status = WriteConsoleInputW(input, key, 2, &written) && written == 2 ? 0 : 5;
  } else if (what == "ctrl-c") {
    // Every program of the console hears it, this one too, which is to go on.
    SetConsoleCtrlHandler(nullptr, TRUE);
    status = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) ? 0 : 6;
    Sleep(500);  // the event is delivered while this one is still attached
  } else if (what == "columns" && __argc == 4) {
    // The window first: it may be no wider than its rows.
    const HANDLE screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    const SHORT columns = SHORT(std::strtol(__argv[3], nullptr, 10));
    status = 7;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
      SMALL_RECT window = info.srWindow;
      window.Right = SHORT(window.Left + columns - 1);
      SetConsoleWindowInfo(screen, TRUE, &window);
      if (SetConsoleScreenBufferSize(screen, {columns, info.dwSize.Y}) &&
          GetConsoleScreenBufferInfo(screen, &info) && info.dwSize.X == columns)
        status = 0;
    }
  } else {
    status = 2;
  }
  FreeConsole();
  return status;
}
