// The tool's standard output and standard error as the system has them: a console window, or a
// file or a pipe that takes bytes. One implementation a system, side by side: console_posix.cc
// and console_win32.cc.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class Stream { kOutput, kError };

// The columns of the console window that `stream` writes to, which it fills before going on in
// the next row; 0 when it writes to none (a file, a pipe), and always on Linux, whose terminals
// lay out their own lines again when their window changes its width.
size_t console_width(Stream stream);

// Writes UTF-8 `text` to `stream` whole: to a Windows console as the characters they are
// (WriteConsoleW, whatever the console's code page), to anything else as its bytes. False, with
// `error` saying why, when it could not all be written.
bool write_standard(Stream stream, const std::string& text, std::string& error);

}  // namespace platform
