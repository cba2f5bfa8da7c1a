// What stands beside a file on Windows, for finding its journal: where a reparse point (a
// symbolic link, a junction) leads, the names of a folder, and a name opened without following
// it, the handle opened being what is looked at.
#include <windows.h>

#include "platform/files.h"
#include "platform/win32_file.h"

namespace platform {

// What a name leads to is asked of the file opened by it: the system's final path of it, through
// reparse points (a symbolic link, a junction) and, under Wine, the Unix symbolic links that it
// does not show as reparse points but follows all the same. Where that is the name itself, but
// for case, the name is kept as it was given.
std::string Files::real_name(const char* name) {
  const std::wstring wide = wide_of(name, names_);
  const HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return name;
  std::wstring path(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), 0);
  if (size >= path.size()) {
    path.resize(size + 1);
    size = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), 0);
  }
  CloseHandle(handle);
  if (size == 0 || size >= path.size()) return name;
  path.resize(size);
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    path = L"\\" + path.substr(7);
  else if (path.compare(0, 4, L"\\\\?\\") == 0)
    path = path.substr(4);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
  }
  if (length > 0 && length < full.size() &&
      CompareStringOrdinal(full.c_str(), int(length), path.c_str(), int(path.size()), TRUE) ==
          CSTR_EQUAL)
    return name;
  return narrow_of(path, names_);
}

// The system matches the pattern without regard to case, and against short names too: the long
// name is looked at again.
bool Files::list_folder(const char* folder, const char* ending, std::vector<std::string>& names) {
  const std::wstring tail = wide_of(ending, names_);
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW((wide_of(folder, names_) + L"*" + tail).c_str(), FindExInfoBasic, &found,
                       FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return true;
    note_failure(code);
    return false;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L".." || name.size() < tail.size()) continue;
    if (CompareStringOrdinal(name.c_str() + name.size() - tail.size(), int(tail.size()),
                             tail.c_str(), int(tail.size()), TRUE) == CSTR_EQUAL)
      names.push_back(narrow_of(name, names_));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

int64_t Files::names_in_folder(const char* folder, const kit::FileId& id) {
  const std::wstring in = wide_of(folder, names_);
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW((in + L"*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    note_failure(GetLastError());
    return -1;
  }
  int64_t count = 0;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    const HANDLE handle = CreateFileW((in + found.cFileName).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) continue;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info) && id_of(info) == id) ++count;
    CloseHandle(handle);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

std::unique_ptr<kit::File> Files::open_lock_file(const char* name, kit::Kind& kind) {
  return open_itself(name, kind, kit::Access::kReadWrite, true);
}

bool Files::keepers_at(const char* name, kit::Keepers& keepers) {
  const HANDLE handle =
      CreateFileW(wide_of(name, names_).c_str(), READ_CONTROL,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure(GetLastError());
    return false;
  }
  const bool told = keepers_of(handle, keepers);
  CloseHandle(handle);
  return told;
}

std::unique_ptr<kit::File> Files::open_unfollowed(const char* name, kit::Kind& kind,
                                                  kit::Access access) {
  return open_itself(name, kind, access, false);
}

std::unique_ptr<kit::File> Files::open_itself(const char* name, kit::Kind& kind, kit::Access access,
                                              bool lock_file) {
  const std::wstring wide = wide_of(name, names_);
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    kind = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? kit::Kind::kMissing
                                                                        : kit::Kind::kUnreadable;
    note_failure(code);
    return nullptr;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    const HANDLE target = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, sharing, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    kind = target == INVALID_HANDLE_VALUE ? kit::Kind::kDanglingLink : kit::Kind::kLink;
    if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
    return nullptr;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    kind = kit::Kind::kFolder;
    return nullptr;
  }
  // What the handle holds is what is checked: a link or a folder swapped in since is not taken.
  const DWORD rights = access == kit::Access::kRead    ? GENERIC_READ
                       : access == kit::Access::kWrite ? GENERIC_WRITE
                                                       : GENERIC_READ | GENERIC_WRITE;
  const HANDLE handle = CreateFileW(wide.c_str(), rights, sharing, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    kind = code == ERROR_FILE_NOT_FOUND ? kit::Kind::kMissing : kit::Kind::kUnreadable;
    note_failure(code);
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    kind = type == FILE_TYPE_PIPE                             ? kit::Kind::kPipe
           : type != FILE_TYPE_DISK                           ? kit::Kind::kDevice
           : info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? kit::Kind::kFolder
                                                              : kit::Kind::kLink;
    CloseHandle(handle);
    return nullptr;
  }
  kind = kit::Kind::kFile;
  return win32_file(handle, lock_file);
}

}  // namespace platform
