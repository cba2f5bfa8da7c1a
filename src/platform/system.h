// What the studio asks of the operating system besides files: secret random bytes, a browser and
// the signal to stop (a file only the user can read is private_file.h's). One implementation a
// system, side by side: system_posix.cc and system_win32.cc.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// `size` bytes from the system's secure random source (getrandom or /dev/urandom on Linux,
// BCryptGenRandom on Windows). False when it cannot give them.
bool secure_random(void* buffer, size_t size);

// Opens `target`, a file or an address, with `program` without waiting for it; with the system's
// own way to open it in the user's browser when `program` is empty (xdg-open, ShellExecute).
// False, with `error` saying why, when it could not be started.
bool open_browser(const std::string& target, const std::string& program, std::string& error);

// From now on, a request to stop no longer ends the program but wakes wait_for_stop: on Linux
// Ctrl+C, SIGTERM and the terminal's hangup (SIGHUP, when its window is closed); on Windows
// Ctrl+C, Ctrl+Break, closing the console, logging off and shutting down. For the last three
// Windows ends the process as soon as it is told the request was dealt with, so it is never told:
// the process ends when the program returns from main, having kept what it must. Call it before
// the program starts any thread.
void hold_stop_requests();

// Returns once the program is asked to stop.
void wait_for_stop();

// Whether the stop wait_for_stop returned for came with the end of the window the program runs
// in (on Linux the terminal's hangup; on Windows closing the console, logging off, shutting
// down): then what the program says next can no longer be read, and nobody is there to wait for.
bool stopped_with_the_window();

}  // namespace platform
