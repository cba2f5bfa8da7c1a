// A file that only this user can read, for a secret handed to another program of the user's (the
// studio's sign-in page, which a browser opens): one implementation a system, side by side,
// private_file_posix.cc and private_file_win32.cc.
//
// It lives in a folder of its own with a name no one can guess: under $XDG_RUNTIME_DIR (else
// $TMPDIR, else /tmp) with modes 0700 and 0600 on Linux; in the user's %TEMP% on Windows, folder
// and file with a security descriptor that lets the user alone in (under Wine, which makes Unix
// modes of it, neither gives anything to others). While the PrivateFile that made it lives, it is
// marked in use (its folder locked on Linux; on Windows a handle open that shares no deletion),
// so that remove_abandoned_private_files, in the next program, removes only what a program that
// was killed left behind.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

class PrivateFile {
 public:
  PrivateFile() = default;
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;
  ~PrivateFile() { remove(); }

  // Makes the file `name` of `bytes`; false with `error` saying why, and nothing left.
  bool write(const std::string& name, const std::string& bytes, std::string& error);
  // Its path; "" before write() and after remove().
  std::string path();
  // Removes the file and its folder now, from any thread; once gone, nothing.
  void remove();

 private:
  std::mutex mutex_;
  std::string path_;
  intptr_t held_ = -1;  // what marks it in use: a descriptor of its folder, or a file's handle
};

// Removes each file `name` that a PrivateFile made and that no running program holds any more
// (its program was killed, or ended with its console window under Wine), and its folder.
void remove_abandoned_private_files(const std::string& name);

}  // namespace platform
