/*
 * Binds menu and button ids to the editor's operations. A row holds an id and a plain function
 * pointer, made from a captureless lambda or a template instance, so the CommandContext is all an
 * action receives. run_command scans the rows and hands its context to the match, which reaches
 * editor, controls, files or shell through it.
 */
#include "editor/commands.h"

#include "ids.h"
#include "kit/game_file.h"

namespace editor {
namespace {

// Component and direction are template arguments because Command::action has no parameter for
// them: IDC_RED_UP's row steps kRed by +1.
template <Component kComponent, int kDirection>
void step(CommandContext& x) {
  step_component(x.editor, x.controls, kComponent, kDirection);
}

// Selections and team steps all take one number after the editor and its controls.
template <void (*kOperation)(Editor&, Controls&, int), int kValue>
void with(CommandContext& x) {
  kOperation(x.editor, x.controls, kValue);
}

}  // namespace

// Row order is free, but ids must stay unique, since the first match wins. Part numbers follow the
// slots, not the labels: hair 0, footwear 1, so IDC_SKIN1 passes 2.
const std::array<Command, kCommandCount> kCommands = {{
    {IDM_INFO, [](CommandContext& x) { x.shell.open_info_dialog(); }},
    {IDM_SAVE,
     [](CommandContext& x) { save_teams(x.editor, x.controls, x.files, kit::kGameFileName); }},
    {IDM_EXIT, [](CommandContext& x) { x.shell.destroy_window(); }},
    {IDC_UNIFORMS, [](CommandContext& x) { set1(x.editor, x.controls); }},
    {IDC_HAIR_AND_SKIN, [](CommandContext& x) { enter_hair_and_skin_mode(x.editor, x.controls); }},
    {IDC_TEAM_PREVIOUS, with<step_team, -1>},
    {IDC_TEAM_NEXT, with<step_team, +1>},
    {IDC_SHIRT, with<select_garment, 0>},
    {IDC_PANTS, with<select_garment, 1>},
    {IDC_SOCKS, with<select_garment, 2>},
    {IDC_COLOUR1, with<select_colour, 0>},
    {IDC_COLOUR2, with<select_colour, 1>},
    {IDC_COLOUR3, with<select_colour, 2>},
    {IDC_RED_DOWN, step<Component::kRed, -1>},
    {IDC_RED_UP, step<Component::kRed, +1>},
    {IDC_BLUE_DOWN, step<Component::kBlue, -1>},
    {IDC_BLUE_UP, step<Component::kBlue, +1>},
    {IDC_GREEN_UP, step<Component::kGreen, +1>},
    {IDC_GREEN_DOWN, step<Component::kGreen, -1>},
    {IDC_SKIN1, with<select_hair_and_skin_part, 2>},
    {IDC_SKIN2, with<select_hair_and_skin_part, 3>},
    {IDC_SKIN3, with<select_hair_and_skin_part, 4>},
    {IDC_SKIN4, with<select_hair_and_skin_part, 5>},
    {IDC_HAIR, with<select_hair_and_skin_part, 0>},
    {IDC_FOOTWEAR, with<select_hair_and_skin_part, 1>},
}};

bool run_command(CommandContext& context, int id) {
  for (const Command& command : kCommands) {
    if (command.id == id) {
      // True means an action ran, not that it succeeded: a failed save also ends here.
      command.action(context);
      return true;
    }
  }
  return false;
}

}  // namespace editor
