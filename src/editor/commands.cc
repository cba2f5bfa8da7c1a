#include "editor/commands.h"

#include "ids.h"
#include "kit/game_file.h"

namespace editor {
namespace {

template <Component kComponent, int kDirection>
void step(CommandContext& x) {
  step_component(x.editor, x.controls, kComponent, kDirection);
}
template <int kGarment>
void garment(CommandContext& x) {
  select_garment(x.editor, x.controls, kGarment);
}
template <int kColour>
void colour(CommandContext& x) {
  select_colour(x.editor, x.controls, kColour);
}
template <int kPart>
void part(CommandContext& x) {
  select_hair_and_skin_part(x.editor, x.controls, kPart);
}
template <int kDirection>
void team(CommandContext& x) {
  step_team(x.editor, x.controls, kDirection);
}

}  // namespace

const std::array<Command, kCommandCount> kCommands = {{
    {IDM_INFO, [](CommandContext& x) { x.shell.open_info_dialog(); }},
    {IDM_SAVE, [](CommandContext& x) {
       save_teams(x.editor, x.controls, x.files, kit::kGameFileName);
     }},
    {IDM_EXIT, [](CommandContext& x) { x.shell.destroy_window(); }},
    {IDC_UNIFORMS, [](CommandContext& x) { set1(x.editor, x.controls); }},
    {IDC_HAIR_AND_SKIN, [](CommandContext& x) { enter_hair_and_skin_mode(x.editor, x.controls); }},
    {IDC_TEAM_PREVIOUS, team<-1>},
    {IDC_TEAM_NEXT, team<+1>},
    {IDC_SHIRT, garment<0>},
    {IDC_PANTS, garment<1>},
    {IDC_SOCKS, garment<2>},
    {IDC_COLOUR1, colour<0>},
    {IDC_COLOUR2, colour<1>},
    {IDC_COLOUR3, colour<2>},
    {IDC_RED_DOWN, step<Component::kRed, -1>},
    {IDC_RED_UP, step<Component::kRed, +1>},
    {IDC_BLUE_DOWN, step<Component::kBlue, -1>},
    {IDC_BLUE_UP, step<Component::kBlue, +1>},
    {IDC_GREEN_UP, step<Component::kGreen, +1>},
    {IDC_GREEN_DOWN, step<Component::kGreen, -1>},
    {IDC_SKIN1, part<2>},
    {IDC_SKIN2, part<3>},
    {IDC_SKIN3, part<4>},
    {IDC_SKIN4, part<5>},
    {IDC_HAIR, part<0>},
    {IDC_FOOTWEAR, part<1>},
}};

bool run_command(CommandContext& context, int id) {
  for (const Command& command : kCommands) {
    if (command.id == id) {
      command.action(context);
      return true;
    }
  }
  return false;
}

}  // namespace editor
