// Standard output and error on Windows. A console is given characters (WriteConsoleW), never
// bytes to decode: bytes go through its code page, which is seldom UTF-8, and a character whose
// bytes arrive in two writes shows as two wrong ones. A file or a pipe gets the UTF-8 bytes.
#include <windows.h>

#include <algorithm>

#include "platform/console.h"
#include "platform/win32_file.h"

namespace platform {
namespace {

HANDLE handle_of(Stream stream) {
  return GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Consoles of old took at most 64 KiB a call: the characters go in pieces well below that, never
// between the two halves of a surrogate pair.
constexpr size_t kPiece = 8192;

bool write_to_console(HANDLE console, const std::string& text, std::string& error) {
  // Bytes that are not UTF-8 (a file's name may hold any) become U+FFFD.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(std::max(size, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
  for (size_t done = 0; done < wide.size();) {
    size_t piece = std::min(kPiece, wide.size() - done);
    if (done + piece < wide.size() && IS_HIGH_SURROGATE(wide[done + piece - 1])) --piece;
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + done, DWORD(piece), &written, nullptr) ||
        written == 0) {
      error = system_error(GetLastError());
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

size_t console_width(Stream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_of(stream), &info) || info.dwSize.X <= 0) return 0;
  return size_t(info.dwSize.X);
}

bool write_standard(Stream stream, const std::string& text, std::string& error) {
  const HANDLE handle = handle_of(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    error = system_error(ERROR_INVALID_HANDLE);
    return false;
  }
  if (is_console(handle)) return write_to_console(handle, text, error);
  for (size_t done = 0; done < text.size();) {
    DWORD written = 0;
    const DWORD piece = DWORD(std::min<size_t>(text.size() - done, 1 << 20));
    if (!WriteFile(handle, text.data() + done, piece, &written, nullptr) || written == 0) {
      error = system_error(GetLastError());
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace platform
