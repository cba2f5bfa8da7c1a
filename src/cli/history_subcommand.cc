// paletas history: the saves that FILE's history keeps (kit/history.h), each with its time, its
// program and what it changed, numbered as restore takes them.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/kit_options.h"
#include "cli/output.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "formats/json_writer.h"
#include "kit/history.h"
#include "table/saves.h"
#include "table/selectors.h"

namespace cli {
namespace {

// The history's bound, as the tool says it.
std::string bound() {
  // The shift turns bytes into whole MiB, dropping a remainder: 5,242,880 bytes would read as 5
  // MiB.
  return "every save of the last " + std::to_string(kit::kHistoryFullDays) +
         " days, then one a day; at most " + std::to_string(kit::kHistoryMostBytes >> 20) + " MiB";
}

void print_save(const table::Save& save) {
  const size_t count = save.changes.size();
  // The number is the save's own, not its place in the list printed, so it still holds when TEAMS
  // has left other saves out. The strings made here live until the call ends, which is as long as
  // outf needs their characters.
  outf("save %zu  %s  %s%s, %zu word%s\n", save.number, table::time_text(save.time, false).c_str(),
       save.program.empty() ? "a program" : save.program.c_str(),
       save.day ? " (the saves of a day, joined)" : "", count, plural(count));
  // Slot names are padded to eight columns, the length of "footwear", so that the colours of a
  // save line up.
  for (const table::Change& change : save.changes)
    outf("    %s %-8s %s -> %s\n", team_label(change.team).c_str(), kit::kSlots[change.slot].name,
         describe_word(change.before).c_str(), describe_word(change.after).c_str());
}

}  // namespace

Action setup_history(CLI::App& command) {
  struct Options {
    std::string path, teams;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_teams(command, "TEAMS", o->teams, "Only the saves that changed these teams (all by default)");
  command.add_flag("--json", o->json, "Print JSON: the saves, each with its changes");
  return [o] {
    // Refused before anything is loaded, because the history is looked up by the file's name and a
    // stream has none.
    if (o->path == "-")
      throw table::Failure("-", "standard input has no history: give FILE by its name");
    // Kept whole beside the filtered list below, as the heading counts the saves there are and not
    // just those shown.
    const table::Saves all = table::load_saves(system_files(), o->path);
    const std::vector<table::Save> saves =
        o->teams.empty() ? all.saves
                         : table::saves_of_teams(all.saves, table::parse_teams(o->teams));
    if (o->json) {
      // Written as it goes: a history of 10,000 saves is 20,000 changes.
      std::string text;
      // Room for about 600 bytes a save, so 10,000 saves reserve some 6 MB at once instead of
      // growing step by step. It is an estimate and no limit: a longer text still grows.
      text.reserve(saves.size() * 600);
      formats::JsonWriter json(text);
      json.begin_object();
      json.member("file", o->path);
      if (all.history.empty())
        json.plain_member("history", "null");
      else
        json.member("history", all.history);
      // The key and the array that write_saves adds belong together, so nothing may be written
      // between them.
      json.key("saves");
      table::write_saves(json, saves);
      json.end_object();
      text += '\n';
      out(text);
      return 0;
    }
    // Tested only after the JSON branch, which gives a whole object, with a null history, even
    // when nothing was recorded.
    if (all.history.empty()) {
      outf("%s: no save recorded yet\n", o->path.c_str());
      return 0;
    }
    const size_t kept = all.saves.size();
    if (o->teams.empty())
      outf("%s: %zu save%s kept in %s (%s)\n", o->path.c_str(), kept, plural(kept),
           all.history.c_str(), bound().c_str());
    else
      outf("%s: %zu of the %zu save%s kept in %s changed these teams\n", o->path.c_str(),
           saves.size(), kept, plural(kept), all.history.c_str());
    for (const table::Save& save : saves) print_save(save);
    return 0;
  };
}

}  // namespace cli
