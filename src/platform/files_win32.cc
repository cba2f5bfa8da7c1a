#include <windows.h>

#include "platform/files.h"

namespace platform {
namespace {

class Win32File : public kit::File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { close(); }

  bool seek(uint32_t offset) override {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) != 0;
  }

  bool read(void* buffer, uint32_t size, uint32_t* done) override {
    DWORD n = 0;
    const BOOL ok = ReadFile(handle_, buffer, size, &n, nullptr);
    *done = n;
    return ok != 0;
  }

  bool write(const void* data, uint32_t size, uint32_t* done) override {
    DWORD n = 0;
    const BOOL ok = WriteFile(handle_, data, size, &n, nullptr);
    *done = n;
    return ok != 0;
  }

  // Asked through the file position, which needs no access beyond what the handle was opened
  // with (a handle opened for writing cannot read attributes).
  int64_t length() override {
    LARGE_INTEGER zero, end, back;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(handle_, zero, &back, FILE_CURRENT)) return -1;
    if (!SetFilePointerEx(handle_, zero, &end, FILE_END)) return -1;
    SetFilePointerEx(handle_, back, nullptr, FILE_BEGIN);
    return end.QuadPart;
  }

  bool close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<kit::File> Files::open_existing(const char* name, kit::Access access) {
  const DWORD rights = access == kit::Access::kRead ? GENERIC_READ : GENERIC_WRITE;
  const HANDLE handle =
      CreateFileA(name, rights, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(handle);
}

}  // namespace platform
