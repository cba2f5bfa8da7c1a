// A whole run of the studio, from loading FILE to the last word on stopping: the server, the
// browser opened through a sign-in page only the user can read, the packs earlier runs left
// offered back, the pack kept on disk after each change, and on a request to stop (see
// platform::hold_stop_requests) the unsaved changes kept in a pack beside FILE. What the user is
// to be told goes out through callbacks: this prints nothing.
//
// One studio serves a file at a time: a run holds a claim on FILE in the user's private folder
// for its whole length (pack_places.h), with its address in it, and a second run on the same file
// (through whatever name) does not start but says where the first one is. So two runs never take
// each other's packs, nor write one pack name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table/failure.h"

namespace studio {

struct RunOptions {
  std::string path;           // FILE
  std::string template_path;  // "" for mitad.bmp beside FILE
  int port = 0;               // 0 for any free one
  bool open = true;           // open the user's browser on the page
  std::string browser;        // the program that opens it; "" for the system's own
  bool backup = false;        // copy FILE before the first save
};

// A pack an earlier run left, found on starting.
struct LastRunFound {
  std::string file;  // where it is kept
  int64_t time = 0;  // when it was last written, in seconds since 1970
  size_t teams = 0;  // the teams it would change or ask about, offered back on the page; with
                     // none, FILE holds its colours already and the pack is removed
};

struct RunEvents {
  std::function<void(const std::string& place, const std::string& text)> note;  // on loading
  // The address to open by hand, with the token: the first thing to tell.
  std::function<void(const std::string& address)> serving;
  std::function<void(const LastRunFound& found)> last_run_found;  // each, newest first
  std::function<void(const std::string& text)> warning;
  // Once the browser was asked to open the page: whether it did (when not, after the warning).
  std::function<void(bool opened)> browser;
};

// How the run ended.
struct Ending {
  size_t teams = 0;           // teams whose changes were not saved
  std::string file;           // the pack they are kept in
  bool offered_next = false;  // it is the running pack, which the next run offers back
  // When no pack could be written: why, and the pack itself, to be kept some other way.
  std::optional<table::Failure> failure;
  std::string pack;
  // The packs earlier runs left that were neither brought back nor dropped: the next run offers
  // them again.
  std::vector<std::string> earlier;
};

// Runs the studio until it is asked to stop. Throws table::Failure when it cannot start (FILE
// unreadable, the port taken, a named template unreadable, another studio serving FILE).
Ending run(const RunOptions& options, const RunEvents& events);

}  // namespace studio
