// browser_stub.exe TARGET: what the studio starts as its browser (PALETAS_BROWSER) in the tests:
// it appends TARGET, a line, to the file PALETAS_BROWSER_LOG names, and ends. A window program,
// as a browser is, so that no console is made for it.
#include <windows.h>
// After windows.h:
#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  wchar_t log[MAX_PATH] = L"";
  if (!arguments || count < 2 || !GetEnvironmentVariableW(L"PALETAS_BROWSER_LOG", log, MAX_PATH))
    return 2;
  char target[4 * MAX_PATH] = "";
  WideCharToMultiByte(CP_UTF8, 0, arguments[1], -1, target, sizeof target, nullptr, nullptr);
  const HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, target, DWORD(lstrlenA(target)), &written, nullptr);
  WriteFile(file, "\n", 1, &written, nullptr);
  CloseHandle(file);
  return 0;
}
