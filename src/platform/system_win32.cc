// The studio's system services on Windows: BCryptGenRandom, ShellExecuteEx, and the console's
// control handler with a hidden window for the end of the session.
#include <windows.h>
// After windows.h:
#include <bcrypt.h>
#include <shellapi.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/system.h"
#include "platform/win32_file.h"

namespace platform {
namespace {

std::mutex stop_mutex;
std::condition_variable stop_asked;
bool stopping = false;
bool with_the_window = false;  // the stop came with the console's close or the session's end

void ask_to_stop(bool window_goes) {
  {
    std::lock_guard<std::mutex> lock(stop_mutex);
    stopping = true;
    with_the_window = with_the_window || window_goes;
  }
  stop_asked.notify_all();
}

// Windows ends the process as soon as the handler returns from a close, a log-off or a shutdown
// (and a few seconds after it was called in any case): this one never returns from those, so the
// process ends when the program has kept its unsaved changes and returns from main.
BOOL WINAPI on_control(DWORD event) {
  const bool window_goes =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  ask_to_stop(window_goes);
  if (window_goes) Sleep(INFINITE);
  return TRUE;
}

// A console program that loads user32 (as ShellExecute does) is not sent CTRL_LOGOFF_EVENT and
// CTRL_SHUTDOWN_EVENT: Windows tells its windows instead, and ends it once WM_ENDSESSION returns.
LRESULT CALLBACK on_session_message(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_QUERYENDSESSION) return TRUE;
  if (message == WM_ENDSESSION && w) {
    ask_to_stop(true);
    Sleep(INFINITE);
  }
  return DefWindowProcW(window, message, w, l);
}

// A window never shown, on a thread of its own: it only hears of the end of the session. (A
// message-only window would not: the end of the session is told to top-level windows alone.)
void watch_the_session() {
  WNDCLASSW kind{};
  kind.lpfnWndProc = on_session_message;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"paletas_session";
  if (!RegisterClassW(&kind)) return;
  if (!CreateWindowExW(0, kind.lpszClassName, L"paletas", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                       nullptr, kind.hInstance, nullptr))
    return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

}  // namespace

bool secure_random(void* buffer, size_t size) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, static_cast<PUCHAR>(buffer), ULONG(size),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool open_browser(const std::string& target, const std::string& program, std::string& error) {
  const std::wstring file = wide_of((program.empty() ? target : program).c_str(), Names::kUtf8);
  const std::wstring quoted = L"\"" + wide_of(target.c_str(), Names::kUtf8) + L"\"";
  // ShellExecuteEx, for the system's reason in its words where ShellExecute gives a number; and
  // no box of its own: the console says why.
  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof open;
  open.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  open.lpVerb = L"open";
  open.lpFile = file.c_str();
  open.lpParameters = program.empty() ? nullptr : quoted.c_str();
  open.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&open)) return true;
  error = system_error(GetLastError());
  return false;
}

void hold_stop_requests() {
  SetConsoleCtrlHandler(on_control, TRUE);
  std::thread(watch_the_session).detach();
}

void wait_for_stop() {
  std::unique_lock<std::mutex> lock(stop_mutex);
  stop_asked.wait(lock, [] { return stopping; });
}

bool stopped_with_the_window() {
  std::lock_guard<std::mutex> lock(stop_mutex);
  return with_the_window;
}

}  // namespace platform
