// Command routing: each menu item and button id runs one action, once. Ids without a row do
// nothing.
#pragma once

#include <array>

#include "editor/editor.h"

namespace editor {

// What a command may ask of the program around the editor.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void open_info_dialog() = 0;  // returns when the dialog is closed
  virtual void destroy_window() = 0;
};

struct CommandContext {
  Editor& editor;
  Controls& controls;
  kit::FileSystem& files;
  Shell& shell;
};

struct Command {
  int id;
  void (*action)(CommandContext&);
};

inline constexpr int kCommandCount = 25;
extern const std::array<Command, kCommandCount> kCommands;

// Runs the action of `id`; returns false when the id has none.
bool run_command(CommandContext& context, int id);

}  // namespace editor
