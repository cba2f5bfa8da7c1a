// The studio's system services on Windows: BCryptGenRandom, ShellExecute, and the console's
// control handler.
#include <windows.h>
// After windows.h:
#include <bcrypt.h>
#include <shellapi.h>

#include <condition_variable>
#include <mutex>

#include "platform/system.h"

namespace platform {
namespace {

std::mutex stop_mutex;
std::condition_variable stop_asked;
bool stopping = false;

// Ctrl+C, Ctrl+Break, closing the console, logging off: wakes wait_for_stop, then waits, since
// Windows ends the process when this returns from a close.
BOOL WINAPI on_control(DWORD) {
  {
    std::lock_guard<std::mutex> lock(stop_mutex);
    stopping = true;
  }
  stop_asked.notify_all();
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

bool secure_random(void* buffer, size_t size) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, static_cast<PUCHAR>(buffer), ULONG(size),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool open_browser(const std::string& url, std::string& error) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, nullptr, 0);
  std::wstring wide(size_t(size > 0 ? size : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, wide.data(), size);
  const INT_PTR result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return true;
  error = "ShellExecute failed with " + std::to_string(result);
  return false;
}

void hold_stop_requests() { SetConsoleCtrlHandler(on_control, TRUE); }

void wait_for_stop() {
  std::unique_lock<std::mutex> lock(stop_mutex);
  stop_asked.wait(lock, [] { return stopping; });
}

}  // namespace platform
