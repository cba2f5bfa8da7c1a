// The user's private state on Windows: a folder under %LOCALAPPDATA% (below the user's profile,
// which only the user and the system's administrators may enter), a name through
// GetFinalPathNameByHandle, and a claim held with LockFileEx.
#include <windows.h>

#include <cwchar>

#include "platform/private_state.h"
#include "platform/win32_file.h"

namespace platform {
namespace {

// The claim's lock is on one byte far past its text, so that the text stays readable: Windows
// keeps others from reading a locked range.
constexpr DWORD kLockedByteHigh = 0x40000000;

std::wstring wide(const std::string& text) { return wide_of(text.c_str(), Names::kUtf8); }
std::string narrow(const std::wstring& text) { return narrow_of(text, Names::kUtf8); }

std::string reason(DWORD code) { return "error " + std::to_string(code); }

}  // namespace

std::string private_folder(std::string& error) {
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  std::wstring base(length, L'\0');
  if (length == 0 || GetEnvironmentVariableW(L"LOCALAPPDATA", &base[0], length) != length - 1) {
    error = "%LOCALAPPDATA% is not set";
    return "";
  }
  base.resize(length - 1);
  while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  const std::wstring folder = base + L"\\paletas";
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = narrow(folder) + ": cannot be made (" + reason(GetLastError()) + ")";
    return "";
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    error = narrow(folder) + ": is not a folder";
    return "";
  }
  return narrow(folder);
}

std::string full_name(const std::string& name) {
  const HANDLE handle = CreateFileW(wide(name).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return name;
  wchar_t buffer[32768];
  const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (length == 0 || length >= 32768) return name;
  std::wstring path(buffer, length);
  // "\\?\C:\..." and "\\?\UNC\server\...": the prefix that lifts the length limit is not part of
  // the name people know.
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    path = L"\\\\" + path.substr(8);
  else if (path.compare(0, 4, L"\\\\?\\") == 0)
    path = path.substr(4);
  return narrow(path);
}

Claim::Taken Claim::take(const std::string& name, const std::string& text) {
  let_go();
  held_by_.clear();
  const HANDLE handle = CreateFileW(wide(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_ = name + ": " + reason(GetLastError());
    return Taken::kFailed;
  }
  OVERLAPPED at = {};
  at.OffsetHigh = kLockedByteHigh;
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
      char said[512];
      DWORD n = 0;
      if (ReadFile(handle, said, sizeof said, &n, nullptr)) held_by_.assign(said, n);
      while (!held_by_.empty() && (held_by_.back() == '\n' || held_by_.back() == '\r'))
        held_by_.pop_back();
      CloseHandle(handle);
      return Taken::kHeld;
    }
    CloseHandle(handle);
    error_ = name + ": " + reason(code);
    return Taken::kFailed;
  }
  const std::string line = text + "\r\n";
  DWORD written = 0;
  if (!SetEndOfFile(handle) ||
      !WriteFile(handle, line.data(), DWORD(line.size()), &written, nullptr) ||
      written != line.size()) {
    error_ = name + ": " + reason(GetLastError());
    CloseHandle(handle);
    return Taken::kFailed;
  }
  name_ = name;
  handle_ = reinterpret_cast<intptr_t>(handle);
  return Taken::kTaken;
}

void Claim::let_go() {
  if (handle_ == -1) return;
  // The file stays: removing a name others may hold open would make their next open fail.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

}  // namespace platform
