// What a program keeps of its own in the user's private folder, where no other user may look or
// plant anything: the folder itself, a file's one full name to file things by, and a claim that
// one program at a time holds while it runs. One implementation a system, side by side:
// private_state_posix.cc and private_state_win32.cc.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The user's private folder of the program's state, made when it is missing: paletas under
// $XDG_STATE_HOME (else ~/.local/state) on Linux, under %LOCALAPPDATA% on Windows. On Linux it is
// believed only when it is a folder of the user's own (not a link) that no one else may enter.
// "" with `error` saying why when there is none.
std::string private_folder(std::string& error);

// The full name of the existing file `name`, every link resolved (on Windows as the file system
// spells it): one name for one file, however it was reached. `name` itself when there is none.
std::string full_name(const std::string& name);

// A claim of a name in the private folder, held until it is let go or the program ends however it
// ends (the system lets go of a dead program's lock). Whoever holds it has written a line of text
// into it for the others to read: where it can be found.
class Claim {
 public:
  enum class Taken {
    kTaken,   // held now, with `text` in it
    kHeld,    // another program holds it: held_by() is the text it wrote
    kFailed,  // it cannot be had: error() says why
  };
  Claim() = default;
  ~Claim() { let_go(); }
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;

  Taken take(const std::string& name, const std::string& text);
  // Lets go, removing the name where the system allows it while it is held (Linux).
  void let_go();

  const std::string& held_by() const { return held_by_; }
  const std::string& error() const { return error_; }

 private:
  std::string name_;
  intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 while nothing is held
  std::string held_by_;
  std::string error_;
};

}  // namespace platform
