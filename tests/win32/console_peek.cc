// console_peek.exe PID text|key|ctrl-c: what a test does to the console of another process, which
// it cannot do from its own (a process has one console at most, and the test's must stay as it
// is): prints the console's text to standard output, types a key into it, or presses Ctrl+C in
// it. A window program, so that no console is made for it before it attaches.
#include <windows.h>

#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc != 3) return 2;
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
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::string line(size_t(info.dwSize.X), ' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterA(screen, line.data(), DWORD(line.size()), {0, row}, &read);
      const bool full = line.back() != ' ';
      line.resize(line.find_last_not_of(' ') + 1);
      text += full ? line : line + "\n";
    }
    DWORD written = 0;
    WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr);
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
  } else {
    status = 2;
  }
  FreeConsole();
  return status;
}
