// Test doubles for the editor's interfaces: files in memory, controls as a record of what was done.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/controls.h"
#include "ids.h"
#include "kit/file_io.h"
#include "kit/team_names.h"
#include "memory_files.h"

namespace fakes {

// The maps keep just the last value set for an id, and an id never set has no entry; the vectors
// keep each call in order.
class RecordingControls : public editor::Controls {
 public:
  std::map<int, std::string> text;
  std::map<int, bool> checked;
  std::map<int, bool> enabled;
  std::vector<editor::Rect> invalidated;
  std::vector<std::string> errors;

  void set_text(int id, const char* value) override { text[id] = value; }
  void set_check(int id, bool value) override { checked[id] = value; }
  void set_enabled(int id, bool value) override { enabled[id] = value; }
  void invalidate(const editor::Rect& rect, bool erase) override {
    // A false erase fails the test but does not stop it, so the rectangle is still recorded.
    EXPECT_TRUE(erase);
    invalidated.push_back(rect);
  }
  int load_string(int id, char* buffer, int size) override {
    const int team = id - IDS_TEAM_NAME_BASE;
    // Team numbers start at 1, so the base id itself gives 0 and leaves the buffer untouched.
    if (team < 1 || team > kit::kTeamCount) return 0;
    std::strncpy(buffer, kit::team_name(team), size - 1);
    // strncpy adds no terminator to a name it cuts: with size 4, "abcdef" becomes "abc" and 3 is
    // returned.
    buffer[size - 1] = 0;
    return int(std::strlen(buffer));
  }
  void show_error(const char* message) override { errors.push_back(message); }
};

// Calls are only counted, so a test can carry on after destroy_window.
class RecordingShell : public editor::Shell {
 public:
  int dialogs = 0;
  int destroyed = 0;
  void open_info_dialog() override { ++dialogs; }
  void destroy_window() override { ++destroyed; }
};

}  // namespace fakes
