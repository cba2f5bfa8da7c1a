// The kit's file interface over the Win32 file API: CreateFile and friends, LockFileEx for the
// lock, and a new file moved into place for whole-file writes. The window editor's names are ANSI
// and go to CreateFileA as they are; the tool's are UTF-8 and go to the wide calls.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/win32_file.h"

namespace platform {
namespace {

std::string utf8_of(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

std::string narrow_of(const std::wstring& text, Names names) {
  if (names == Names::kUtf8) return utf8_of(text.c_str(), int(text.size()));
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
  return out;
}

std::wstring wide_of(const char* text, Names names) {
  const UINT code_page = names == Names::kAnsi ? CP_ACP : CP_UTF8;
  const int size = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
  std::wstring out(size_t(size > 0 ? size : 1), L'\0');
  if (size > 0) MultiByteToWideChar(code_page, 0, text, -1, out.data(), size);
  out.resize(out.size() - 1);
  return out;
}

std::string system_error(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words = length ? utf8_of(text, int(length)) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.' ||
                            words.back() == ' '))
    words.pop_back();
  return words;
}

namespace {

bool is_folder(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

kit::FileId id_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          uint64_t(info.nFileIndexHigh) << 32 | uint64_t(info.nFileIndexLow),
          kit::IdScheme::kVolumeIndex};
}

namespace {

std::string sid_text(PSID sid) {
  char* text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return "";
  std::string out = text;
  LocalFree(text);
  return out;
}

bool is_user(PSID sid) {
  bool same = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
      same = EqualSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, sid) != 0;
    CloseHandle(token);
  }
  return same;
}

// SYSTEM and the administrators, who may write any file and own what elevated programs make.
bool is_admin(const std::string& sid) { return sid == "S-1-5-18" || sid == "S-1-5-32-544"; }

// Whether `sid` is an account the system knows as one: a user, or the system's own. Wine stands
// every other Unix user's files under one well-known SID, anonymous (S-1-5-7), which names no one;
// a SID of an account removed since names none either.
bool is_account(PSID sid, const std::string& text) {
  if (is_admin(text)) return true;
  char name[256], domain[256];
  DWORD name_size = sizeof name, domain_size = sizeof domain;
  SID_NAME_USE use;
  return LookupAccountSidA(nullptr, sid, name, &name_size, domain, &domain_size, &use) &&
         use == SidTypeUser;
}

// A group that takes in every user, or every one who may sign in.
bool is_everyone(const std::string& sid) {
  return sid == "S-1-1-0" || sid == "S-1-5-11" || sid == "S-1-5-32-545" || sid == "S-1-5-4";
}

}  // namespace

bool keepers_of(HANDLE handle, kit::Keepers& keepers) {
  keepers = kit::Keepers();
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT,
                      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                      &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  keepers.owner = sid_text(owner);
  keepers.owner_is_user = is_user(owner);
  keepers.owner_is_account = is_account(owner, keepers.owner);
  keepers.owner_is_admin = is_admin(keepers.owner);
  constexpr DWORD kWriting =
      FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE | GENERIC_ALL | WRITE_DAC | WRITE_OWNER;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const ACE_HEADER* header = static_cast<ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
      continue;
    const ACCESS_ALLOWED_ACE* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    const std::string sid = sid_text(const_cast<DWORD*>(&allowed->SidStart));
    keepers.openers.push_back(sid);
    if (is_everyone(sid)) keepers.others_open = true;
    if (!(allowed->Mask & kWriting)) continue;
    keepers.writers.push_back(sid);
    if (is_everyone(sid)) keepers.others_write = true;
  }
  // No access control list at all lets everyone in.
  if (!dacl) keepers.others_write = keepers.others_open = true;
  LocalFree(descriptor);
  return !keepers.owner.empty();
}

namespace {

class Win32File : public kit::File {
 public:
  // `waited_in_a_call`: a lock file's handle, whose lock is waited for in one call that blocks.
  explicit Win32File(HANDLE handle, bool waited_in_a_call = false)
      : handle_(handle), waited_in_a_call_(waited_in_a_call) {}
  ~Win32File() override { close(); }

  bool seek(uint32_t offset) override {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return check(SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) != 0);
  }

  bool read(void* buffer, uint32_t size, uint32_t* done) override {
    DWORD n = 0;
    const BOOL ok = ReadFile(handle_, buffer, size, &n, nullptr);
    *done = n;
    return check(ok != 0);
  }

  bool write(const void* data, uint32_t size, uint32_t* done) override {
    DWORD n = 0;
    const BOOL ok = WriteFile(handle_, data, size, &n, nullptr);
    *done = n;
    return check(ok != 0);
  }

  // Asked through the file position, which needs no access beyond what the handle was opened
  // with (a handle opened for writing cannot read attributes).
  int64_t length() override {
    LARGE_INTEGER zero, end, back;
    zero.QuadPart = 0;
    if (!check(SetFilePointerEx(handle_, zero, &back, FILE_CURRENT) != 0)) return -1;
    if (!check(SetFilePointerEx(handle_, zero, &end, FILE_END) != 0)) return -1;
    SetFilePointerEx(handle_, back, nullptr, FILE_BEGIN);
    return end.QuadPart;
  }

  bool close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return check(CloseHandle(handle) != 0);
  }

  bool lock(kit::LockKind kind, double seconds) override {
    if (waited_in_a_call_) return lock_waiting(kind, seconds);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY |
                        (kind == kit::LockKind::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    OVERLAPPED whole = {};
    while (!LockFileEx(handle_, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
      if (GetLastError() != ERROR_LOCK_VIOLATION) return check(false);
      if (std::chrono::steady_clock::now() >= end) {
        error_ = "Locked by another program";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  bool flush() override { return check(FlushFileBuffers(handle_) != 0); }

  bool identify(kit::FileId& id) override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!check(GetFileInformationByHandle(handle_, &info) != 0)) return false;
    id = id_of(info);
    return true;
  }

  int64_t links() override {
    BY_HANDLE_FILE_INFORMATION info;
    return check(GetFileInformationByHandle(handle_, &info) != 0) ? int64_t(info.nNumberOfLinks)
                                                                  : -1;
  }

  bool keepers(kit::Keepers& keepers) override { return keepers_of(handle_, keepers); }

  std::string error() const override { return error_; }

 private:
  bool check(bool ok) {
    if (!ok) error_ = system_error(GetLastError());
    return ok;
  }

  // The lock asked for once, in a call that blocks until it is granted, on a thread of its own that
  // the deadline leaves to go on alone. (Wine does not wait for a lock asked for through an
  // overlapped handle: it says so and returns at once, holding nothing.) That thread asks through a
  // duplicate of the handle, the same file object and so the same lock, and closes it when the
  // call returns; a lock it is granted after the caller gave up it lets go of at once.
  bool lock_waiting(kit::LockKind kind, double seconds) {
    const DWORD flags = kind == kit::LockKind::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    OVERLAPPED whole = {};
    if (LockFileEx(handle_, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION) return check(false);
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle_, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      return check(false);
    struct Wait {
      std::mutex mutex;
      std::condition_variable ended;
      bool over = false, granted = false, abandoned = false;
      DWORD code = 0;
    };
    const auto wait = std::make_shared<Wait>();
    try {
      std::thread([wait, copy, flags] {
        OVERLAPPED whole = {};
        const bool granted = LockFileEx(copy, flags, 0, MAXDWORD, MAXDWORD, &whole) != 0;
        const DWORD code = granted ? 0 : GetLastError();
        std::lock_guard<std::mutex> lock(wait->mutex);
        if (granted && wait->abandoned) {
          OVERLAPPED again = {};
          UnlockFileEx(copy, 0, MAXDWORD, MAXDWORD, &again);
        }
        CloseHandle(copy);
        wait->over = true;
        wait->granted = granted;
        wait->code = code;
        wait->ended.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      CloseHandle(copy);
      error_ = "no thread to wait for the lock";
      return false;
    }
    std::unique_lock<std::mutex> lock(wait->mutex);
    wait->ended.wait_for(lock, std::chrono::duration<double>(seconds > 0 ? seconds : 0),
                         [&] { return wait->over; });
    if (wait->over && wait->granted) return true;
    if (wait->over && wait->code != ERROR_LOCK_VIOLATION) {
      error_ = system_error(wait->code);
      return false;
    }
    wait->abandoned = true;
    error_ = "Locked by another program";
    return false;
  }

  HANDLE handle_;
  bool waited_in_a_call_;
  std::string error_;
};

}  // namespace

std::unique_ptr<kit::File> win32_file(HANDLE handle, bool lock_file) {
  return std::make_unique<Win32File>(handle, lock_file);
}

namespace {

bool write_all(HANDLE handle, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const DWORD chunk = DWORD(bytes.size() - at > (1u << 30) ? (1u << 30) : bytes.size() - at);
    DWORD n = 0;
    if (!WriteFile(handle, bytes.data() + at, chunk, &n, nullptr)) return false;
    if (n == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    at += n;
  }
  return true;
}

// A name beside `target` that nothing else takes, ".NAME.PID-N-T.tmp", with the part taken from
// NAME shortened (never between the halves of a surrogate pair) so that the whole fits in the 255
// UTF-16 units a name may have.
std::wstring temporary_name(const std::wstring& target) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  std::wstring base = target.substr(folder.size());
  const std::wstring tail = L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(++counter) + L"-" +
                            std::to_wstring(GetTickCount64() % 100000) + L".tmp";
  constexpr size_t kMostInAName = 255;
  size_t room = kMostInAName - 1 - tail.size();
  if (base.size() > room) {
    if (room > 0 && base[room] >= 0xDC00 && base[room] <= 0xDFFF) --room;
    base.resize(room);
  }
  return folder + L"." + base + tail;
}

}  // namespace

thread_local std::string Files::error_;
thread_local bool Files::busy_ = false;
thread_local bool Files::read_only_ = false;

thread_local unsigned long Files::error_code_ = 0;

void Files::note_failure(unsigned long code) {
  error_code_ = code;
  error_.clear();
}

std::string Files::error() const { return error_code_ ? system_error(DWORD(error_code_)) : error_; }

std::unique_ptr<kit::File> Files::open_existing(const char* name, kit::Access access) {
  const DWORD rights = access == kit::Access::kRead    ? GENERIC_READ
                       : access == kit::Access::kWrite ? GENERIC_WRITE
                                                       : GENERIC_READ | GENERIC_WRITE;
  const std::wstring wide = wide_of(name, names_);
  busy_ = read_only_ = false;
  if (is_folder(wide)) {
    error_code_ = 0;
    error_ = "Is a directory";
    return nullptr;
  }
  // Windows refuses to write a file marked read-only to every user, administrators too; Wine
  // lets root write it: it is refused here alike.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (access != kit::Access::kRead && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    read_only_ = true;
    note_failure(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Others may read and write meanwhile: the locks, not the sharing mode, say who goes first,
  // and a reader and a writer of ours never refuse each other an open.
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE handle =
      names_ == Names::kAnsi
          ? CreateFileA(name, rights, sharing, nullptr, OPEN_EXISTING, 0, nullptr)
          : CreateFileW(wide.c_str(), rights, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  // Taken before anything else: reaching this thread's own error and flag can itself reset it.
  const DWORD code = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (handle == INVALID_HANDLE_VALUE) {
    busy_ = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
    note_failure(code);
    return nullptr;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    error_code_ = 0;
    error_ = "Is a device or a pipe, not a file";
    return nullptr;
  }
  return std::make_unique<Win32File>(handle);
}

// The new file gets the permissions that the folder gives every file made in it (its inherited
// access control list); those of `like`, or of the file replaced, are not copied.
kit::WriteResult Files::write_file(const char* name, const std::string& bytes, kit::Replace replace,
                                   const char*) {
  using kit::WriteResult;
  const std::wstring target = wide_of(name, names_);
  const bool exists = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (exists && replace == kit::Replace::kNever) {
    note_failure(ERROR_FILE_EXISTS);
    return WriteResult::kNameTaken;
  }
  if (is_folder(target)) {
    error_code_ = 0;
    error_ = "Is a directory";
    return replace == kit::Replace::kFile ? WriteResult::kNameTaken : WriteResult::kFailed;
  }
  // A device (NUL, CON) or a pipe: write into it, as a shell's redirection would; but never with
  // Replace::kFile, which opens nothing at the name and replaces it only as a file is replaced.
  const HANDLE existing =
      replace == kit::Replace::kFile
          ? INVALID_HANDLE_VALUE
          : CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (GetFileType(existing) != FILE_TYPE_DISK) {
      const bool written = write_all(existing, bytes);
      if (!written) note_failure(GetLastError());
      CloseHandle(existing);
      return written ? WriteResult::kWritten : WriteResult::kFailed;
    }
    CloseHandle(existing);
  }

  std::wstring temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = temporary_name(target);
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure(GetLastError());
    return WriteResult::kFailed;
  }
  bool ok = write_all(handle, bytes) && FlushFileBuffers(handle);
  DWORD code = ok ? 0 : GetLastError();
  if (!CloseHandle(handle) && ok) {
    ok = false;
    code = GetLastError();
  }
  const DWORD flags =
      MOVEFILE_WRITE_THROUGH | (replace != kit::Replace::kNever ? MOVEFILE_REPLACE_EXISTING : 0);
  if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    note_failure(code);
    const bool taken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
    return taken ? WriteResult::kNameTaken : WriteResult::kFailed;
  }
  return WriteResult::kWritten;
}

// Those who may write the file `like` may open its lock, and no one else: the user, and each one
// its access control list lets write it.
kit::WriteResult Files::make_lock_file(const char* name, const char* like) {
  kit::Keepers keepers;
  const HANDLE of = CreateFileW(wide_of(like, names_).c_str(), READ_CONTROL,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (of == INVALID_HANDLE_VALUE) {
    note_failure(GetLastError());
    return kit::WriteResult::kFailed;
  }
  const bool told = keepers_of(of, keepers);
  CloseHandle(of);
  HANDLE token = nullptr;
  std::string user;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
      user = sid_text(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
    CloseHandle(token);
  }
  if (!told || user.empty()) {
    note_failure(ERROR_ACCESS_DENIED);
    return kit::WriteResult::kFailed;
  }
  std::string text = "D:P(A;;FA;;;" + user + ")";
  for (const std::string& writer : keepers.writers)
    if (writer != user) text += "(A;;FRFW;;;" + writer + ")";
  SECURITY_ATTRIBUTES security = {sizeof security, nullptr, FALSE};
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
          text.c_str(), SDDL_REVISION_1, &security.lpSecurityDescriptor, nullptr)) {
    note_failure(GetLastError());
    return kit::WriteResult::kFailed;
  }
  const HANDLE handle = CreateFileW(wide_of(name, names_).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &security, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
  const DWORD code = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  LocalFree(security.lpSecurityDescriptor);
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure(code);
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? kit::WriteResult::kNameTaken
                                                                     : kit::WriteResult::kFailed;
  }
  CloseHandle(handle);
  return kit::WriteResult::kWritten;
}

bool Files::remove(const char* name) {
  const std::wstring wide = wide_of(name, names_);
  if (is_folder(wide)) {
    error_code_ = 0;
    error_ = "Is a directory";
    return false;
  }
  if (DeleteFileW(wide.c_str())) return true;
  note_failure(GetLastError());
  return false;
}

bool Files::status(const char* name, kit::FileStatus& status) {
  const std::wstring wide = wide_of(name, names_);
  const HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  if (!known) note_failure(GetLastError());
  CloseHandle(handle);
  if (!known) return false;
  status.id = id_of(info);
  status.size = int64_t(uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  status.modified = int64_t(uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 |
                            info.ftLastWriteTime.dwLowDateTime);
  // FILETIME counts 100 ns steps from 1601: 11644473600 s before 1970.
  status.written_at = status.modified / 10000000 - 11644473600LL;
  return true;
}

std::string Files::folder_of(const char* name) {
  const std::string path = name;
  const size_t end = path.find_last_of("\\/:");
  return end == std::string::npos ? "" : path.substr(0, end + 1);
}

bool Files::make_folders(const char* name) {
  const std::wstring path = wide_of(name, names_);
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != L'\\' && path[at] != L'/') continue;
    const std::wstring part = path.substr(0, at);
    if (part.size() == 2 && part[1] == L':') continue;  // a drive
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      note_failure(GetLastError());
      return false;
    }
  }
  if (!is_folder(path)) {
    note_failure(ERROR_DIRECTORY);
    return false;
  }
  return true;
}

}  // namespace platform
