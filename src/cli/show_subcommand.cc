// paletas show: the colour slots of teams (all by default), as text or JSON.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/kit_options.h"
#include "cli/output.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "formats/json_writer.h"
#include "kit/colour.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/change_json.h"
#include "table/game_io.h"

namespace cli {

// Registers the file, the teams and --json, and returns an action that reads the whole table once
// and then walks the chosen teams, slot by slot. The same walk feeds either a JSON text built in
// memory and printed in one go, or plain lines printed as they are made.
Action setup_show(CLI::App& command) {
  struct Options {
    std::string path;
    std::vector<std::string> teams;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_teams(command, "TEAM", o->teams, "Teams: number, name, range A-B, list or all");
  command.add_flag("--json", o->json, "Print JSON");
  return [o] {
    const std::vector<int> teams =
        teams_of(o->teams.empty() ? std::vector<std::string>{"all"} : o->teams);
    const kit::TeamTable table = read_game(o->path).table;
    if (o->json) {
      // Written as it goes: every slot of every team is a quarter of a megabyte.
      std::string text;
      // Only a size hint: a longer text would still come out whole, at the cost of another
      // allocation.
      text.reserve(teams.size() * kit::kSlotCount * 200);  // a slot takes under 200 bytes
      formats::JsonWriter json(text);
      json.begin_object();
      json.member("file", o->path);
      json.key("teams");
      json.begin_array();
      for (int team : teams) {
        json.begin_object();
        table::write_team(json, team);
        json.key("slots");
        json.begin_object();
        for (int slot = 0; slot < kit::kSlotCount; ++slot) {
          // Slots are members keyed by name, not array items, so the names in kSlots must differ
          // from one another.
          json.key(kit::kSlots[slot].name);
          json.begin_object();
          table::write_word(json, kit::slot_word(table, team, slot));
          json.end_object();
        }
        // Closes "slots", then the team; each begin needs its end in reverse order.
        json.end_object();
        json.end_object();
      }
      json.end_array();
      json.end_object();
      text += '\n';
      out(text);
      return 0;
    }
    for (int team : teams) {
      outf("%d  %s\n", team, kit::team_name(team));
      for (int slot = 0; slot < kit::kSlotCount; ++slot) {
        const uint16_t word = kit::slot_word(table, team, slot);
        // The name is padded to 8 columns; a longer one is not cut but pushes the rest of its line
        // right.
        outf("    %-8s %s  %s\n", kit::kSlots[slot].name, describe_word(word).c_str(),
             kit::preview_hex(word).c_str());
      }
    }
    return 0;
  };
}

}  // namespace cli
