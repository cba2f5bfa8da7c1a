// A private file on Windows: a folder of a name no one can guess in the user's %TEMP%, folder and
// file with a security descriptor that lets only the user in, and a handle kept open on the file
// that shares no deletion while it is in use.
#include <windows.h>
// After windows.h:
#include <bcrypt.h>
#include <sddl.h>

#include <vector>

#include "platform/private_file.h"
#include "platform/win32_file.h"

namespace platform {
namespace {

constexpr wchar_t kPrefix[] = L"paletas-";
constexpr size_t kRandomBytes = 8;
constexpr size_t kFolderName = sizeof kPrefix / sizeof kPrefix[0] - 1 + 2 * kRandomBytes;

std::string failed(const std::wstring& path, const char* what, DWORD code) {
  return narrow_of(path, Names::kUtf8) + ": " + what + " (error " + std::to_string(code) + ")";
}

// The user's %TEMP%, with its closing backslash; "" when there is none.
std::wstring temporary_folder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return L"";
  return std::wstring(path, length);
}

// The running user's SID as text; "" when it cannot be had.
std::wstring user_sid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
  std::vector<unsigned char> buffer(256);
  DWORD needed = 0;
  if (!GetTokenInformation(token, TokenUser, buffer.data(), DWORD(buffer.size()), &needed) &&
      GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(needed);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), DWORD(buffer.size()), &needed))
      buffer.clear();
  }
  CloseHandle(token);
  wchar_t* text = nullptr;
  if (buffer.empty() ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
    return L"";
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

// Security that lets the user alone in, inherited by nothing else: protected from the folder's
// own inheritance (%TEMP% may let administrators and SYSTEM in, and under Wine lets everyone
// read).
class OnlyTheUser {
 public:
  OnlyTheUser(const std::wstring& sid, const wchar_t* rights) {
    const std::wstring text = L"D:P(A;;" + std::wstring(rights) + L";;;" + sid + L")";
    attributes_.nLength = sizeof attributes_;
    attributes_.bInheritHandle = FALSE;
    if (!sid.empty() &&
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(
            text.c_str(), SDDL_REVISION_1, &attributes_.lpSecurityDescriptor, nullptr))
      attributes_.lpSecurityDescriptor = nullptr;
  }
  ~OnlyTheUser() { LocalFree(attributes_.lpSecurityDescriptor); }
  OnlyTheUser(const OnlyTheUser&) = delete;
  OnlyTheUser& operator=(const OnlyTheUser&) = delete;
  SECURITY_ATTRIBUTES* get() { return attributes_.lpSecurityDescriptor ? &attributes_ : nullptr; }

 private:
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace

bool PrivateFile::write(const std::string& name, const std::string& bytes, std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::wstring temporary = temporary_folder();
  unsigned char random[kRandomBytes];
  if (temporary.empty() || !BCRYPT_SUCCESS(BCryptGenRandom(nullptr, random, ULONG(sizeof random),
                                                           BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    error = "no temporary folder";
    return false;
  }
  std::wstring folder = temporary + kPrefix;
  for (unsigned char byte : random) {
    folder += L"0123456789abcdef"[byte >> 4];
    folder += L"0123456789abcdef"[byte & 15];
  }
  const std::wstring sid = user_sid();
  OnlyTheUser folder_security(sid, L"FA");
  OnlyTheUser file_security(sid, L"FRFWSD");
  if (!folder_security.get() || !file_security.get()) {
    error = "the user's own security cannot be made (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  if (!CreateDirectoryW(folder.c_str(), folder_security.get())) {
    error = failed(folder, "cannot be made", GetLastError());
    return false;
  }
  const std::wstring path = folder + L"\\" + wide_of(name.c_str(), Names::kUtf8);
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, file_security.get(),
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE &&
            WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // What marks it in use from now on: reading, as a browser does, is shared; deleting is not.
  HANDLE held = INVALID_HANDLE_VALUE;
  if (ok) {
    held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ok = held != INVALID_HANDLE_VALUE;
  }
  const DWORD code = GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) {
    error = failed(path, "cannot be written", code);
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
    return false;
  }
  path_ = narrow_of(path, Names::kUtf8);
  held_ = reinterpret_cast<intptr_t>(held);
  return true;
}

std::string PrivateFile::path() {
  std::lock_guard<std::mutex> lock(mutex_);
  return path_;
}

void PrivateFile::remove() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path_.empty()) return;
  CloseHandle(reinterpret_cast<HANDLE>(held_));
  const std::wstring path = wide_of(path_.c_str(), Names::kUtf8);
  DeleteFileW(path.c_str());
  RemoveDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str());
  path_.clear();
  held_ = -1;
}

void remove_abandoned_private_files(const std::string& name) {
  const std::wstring temporary = temporary_folder();
  if (temporary.empty()) return;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((temporary + kPrefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring folder = found.cFileName;
    if (folder.size() != kFolderName || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    // A file a running program holds cannot be deleted: that one is left.
    if (DeleteFileW((temporary + folder + L"\\" + wide_of(name.c_str(), Names::kUtf8)).c_str()))
      RemoveDirectoryW((temporary + folder).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace platform
