// What the studio asks of the operating system besides files: secret random bytes, a browser,
// and the signal to stop. One implementation a system, side by side: system_posix.cc and
// system_win32.cc.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// `size` bytes from the system's secure random source (getrandom or /dev/urandom on Linux,
// BCryptGenRandom on Windows). False when it cannot give them.
bool secure_random(void* buffer, size_t size);

// Opens `url` in the user's default browser without waiting for it (xdg-open, ShellExecute).
// False, with `error` saying why, when it could not be started.
bool open_browser(const std::string& url, std::string& error);

// From now on, a request to stop (Ctrl+C or SIGTERM on Linux; Ctrl+C, Ctrl+Break or closing the
// console on Windows) no longer ends the program but wakes wait_for_stop. Call it before the
// program starts any thread.
void hold_stop_requests();

// Returns once the program is asked to stop.
void wait_for_stop();

}  // namespace platform
