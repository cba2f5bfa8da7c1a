// Test doubles for the editor's interfaces: files in memory, controls as a record of what was done.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/controls.h"
#include "kit/file_io.h"
#include "kit/team_names.h"
#include "memory_files.h"

namespace fakes {

// Maps keep the last value set for each control id, so a test reads the final state; the vectors
// keep each call in order.
class RecordingControls : public editor::Controls {
 public:
  std::map<int, std::string> text;
  std::map<int, bool> checked;
  std::map<int, bool> enabled;
  std::vector<editor::Rect> invalidated;
  std::vector<std::string> errors;

  void set_text(int id, const char* t) override { text[id] = t; }
  void set_check(int id, bool c) override { checked[id] = c; }
  void set_enabled(int id, bool e) override { enabled[id] = e; }
  void invalidate(const editor::Rect& rect, bool erase) override {
    EXPECT_TRUE(erase);
    invalidated.push_back(rect);
  }
  // Answers ids 601 to 600 + kTeamCount with team names, so 601 gives team 1; other ids return 0
  // and leave buffer untouched. size must be at least 1.
  int load_string(int id, char* buffer, int size) override {
    const int team = id - 600;
    if (team < 1 || team > kit::kTeamCount) return 0;
    std::strncpy(buffer, kit::team_name(team), size - 1);
    // strncpy writes no terminator when the name has size - 1 or more characters, and strlen below
    // needs one.
    buffer[size - 1] = 0;
    return int(std::strlen(buffer));
  }
  void show_error(const char* t) override { errors.push_back(t); }
};

class RecordingShell : public editor::Shell {
 public:
  int dialogs = 0;
  int destroyed = 0;
  void open_info_dialog() override { ++dialogs; }
  void destroy_window() override { ++destroyed; }
};

}  // namespace fakes
