// Command routing: each menu item and button id runs one action, once. Ids without a row do
// nothing.
#pragma once

#include <iterator>

#include "editor/editor.h"
#include "ids.h"
#include "kit/colour.h"
#include "kit/file_io.h"
#include "kit/game_file.h"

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

namespace command_actions {

template <kit::Component kComponent, int kDirection>
void step(CommandContext& context) {
  step_component(context.editor, context.controls, kComponent, kDirection);
}

// Selections and team steps all take one number after the editor and its controls.
template <void (*kOperation)(Editor&, Controls&, int), int kValue>
void with(CommandContext& context) {
  kOperation(context.editor, context.controls, kValue);
}

inline void open_info(CommandContext& context) { context.shell.open_info_dialog(); }
inline void save(CommandContext& context) {
  save_teams(context.editor, context.controls, context.files, kit::kGameFileName);
}
inline void exit(CommandContext& context) { context.shell.destroy_window(); }
inline void uniforms(CommandContext& context) { set1(context.editor, context.controls); }
inline void hair_and_skin(CommandContext& context) {
  enter_hair_and_skin_mode(context.editor, context.controls);
}

}  // namespace command_actions

inline constexpr Command kCommands[] = {
    {IDM_INFO, command_actions::open_info},
    {IDM_SAVE, command_actions::save},
    {IDM_EXIT, command_actions::exit},
    {IDC_UNIFORMS, command_actions::uniforms},
    {IDC_HAIR_AND_SKIN, command_actions::hair_and_skin},
    {IDC_TEAM_PREVIOUS, command_actions::with<step_team, -1>},
    {IDC_TEAM_NEXT, command_actions::with<step_team, +1>},
    {IDC_SHIRT, command_actions::with<select_garment, 0>},
    {IDC_PANTS, command_actions::with<select_garment, 1>},
    {IDC_SOCKS, command_actions::with<select_garment, 2>},
    {IDC_COLOUR1, command_actions::with<select_colour, 0>},
    {IDC_COLOUR2, command_actions::with<select_colour, 1>},
    {IDC_COLOUR3, command_actions::with<select_colour, 2>},
    {IDC_RED_DOWN, command_actions::step<kit::Component::kRed, -1>},
    {IDC_RED_UP, command_actions::step<kit::Component::kRed, +1>},
    {IDC_BLUE_DOWN, command_actions::step<kit::Component::kBlue, -1>},
    {IDC_BLUE_UP, command_actions::step<kit::Component::kBlue, +1>},
    {IDC_GREEN_UP, command_actions::step<kit::Component::kGreen, +1>},
    {IDC_GREEN_DOWN, command_actions::step<kit::Component::kGreen, -1>},
    {IDC_SKIN1, command_actions::with<select_hair_and_skin_part, 2>},
    {IDC_SKIN2, command_actions::with<select_hair_and_skin_part, 3>},
    {IDC_SKIN3, command_actions::with<select_hair_and_skin_part, 4>},
    {IDC_SKIN4, command_actions::with<select_hair_and_skin_part, 5>},
    {IDC_HAIR, command_actions::with<select_hair_and_skin_part, 0>},
    {IDC_FOOTWEAR, command_actions::with<select_hair_and_skin_part, 1>},
};
static_assert(std::size(kCommands) == 25, "25 menu and button commands");

// Runs the action of `id`; returns false when the id has none.
inline bool run_command(CommandContext& context, int id) {
  for (const Command& command : kCommands) {
    if (command.id == id) {
      command.action(context);
      return true;
    }
  }
  return false;
}

}  // namespace editor
