// One setup function a subcommand (check, palette and studio have files of their own): its options
// in a struct of its own, added to its command, and the action that runs with them. Actions call
// the table operations, print through cli/io.h and return the exit code; failures are thrown as
// table::Failure and reported by run().
#include "cli/subcommands.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/run.h"
#include "cli/subcommand_parts.h"
#include "formats/json_writer.h"
#include "formats/numbers.h"
#include "formats/png.h"
#include "formats/text.h"
#include "kit/colour.h"
#include "kit/team_names.h"
#include "table/change_json.h"
#include "table/clash.h"
#include "table/demo.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/game_io.h"
#include "table/kit_code.h"
#include "table/pack.h"
#include "table/picture.h"
#include "table/selectors.h"

namespace cli {
namespace {

// Teams of several selectors, each team once, in the order first named.
std::vector<int> teams_of(const std::vector<std::string>& selectors) {
  std::vector<int> teams;
  std::vector<bool> taken(kit::kTeamCount + 1, false);
  for (const std::string& selector : selectors) {
    for (int team : table::parse_teams(selector)) {
      if (!taken[team]) teams.push_back(team);
      taken[team] = true;
    }
  }
  return teams;
}

int one_team(const std::string& selector, const char* what) {
  const std::vector<int> teams = table::parse_teams(selector);
  if (teams.size() != 1)
    throw table::Failure(std::string(what) + " takes one team, not " + formats::echoed(selector));
  return teams[0];
}

void add_template(CLI::App& command, std::string& path) {
  command
      .add_option("--template", path,
                  "Template image (the built-in one by default), or - for standard input")
      ->type_name(kind::kPath)
      ->check(named);
}

CLI::Option* add_output(CLI::App& command, std::string& path, const char* help) {
  return command.add_option("-o,--output", path, help)->type_name(kind::kPath)->check(named);
}

}  // namespace

const char* exit_codes(ExitStyle style) {
  switch (style) {
    case ExitStyle::kPlain:
      break;
    case ExitStyle::kFindings:
      return "Exit status: 0 nothing found, 1 found, 2 trouble or a wrong command line.";
    case ExitStyle::kFindingsWhenDryRun:
      return "Exit status: 0 done, 1 failed, 2 a wrong command line; with --dry-run 0 nothing "
             "to change, 1 changes pending, 2 trouble.";
    case ExitStyle::kFindingsUnlessFix:
      return "Exit status: 0 nothing found, 1 found, 2 trouble or a wrong command line; with "
             "--fix 0 done, 1 failed, 2 a wrong command line, and with --fix --dry-run 0 nothing "
             "to change, 1 changes pending, 2 trouble.";
  }
  return "Exit status: 0 done, 1 failed, 2 a wrong command line.";
}

Action setup_teams(CLI::App& command) {
  auto json = std::make_shared<bool>(false);
  command.add_flag("--json", *json, "Print JSON");
  return [json] {
    if (*json) {
      Json teams = Json::array();
      for (int team = 1; team <= kit::kTeamCount; ++team) teams.push_back(table::team_json(team));
      out(json_text(teams));
      return 0;
    }
    for (int team = 1; team <= kit::kTeamCount; ++team)
      outf("%2d  %s\n", team, kit::team_name(team));
    return 0;
  };
}

Action setup_show(CLI::App& command) {
  struct Options {
    std::string path;
    std::vector<std::string> teams;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("TEAM", o->teams, "Teams: number, name, range A-B, list or all")
      ->type_name(kind::kTeams);
  command.add_flag("--json", o->json, "Print JSON");
  return [o] {
    const std::vector<int> teams =
        teams_of(o->teams.empty() ? std::vector<std::string>{"all"} : o->teams);
    const kit::TeamTable table = read_game(o->path).table;
    if (o->json) {
      // Written as it goes: every slot of every team is a quarter of a megabyte.
      std::string text;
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
          json.key(kit::kSlots[slot].name);
          json.begin_object();
          table::write_word(json, kit::slot_word(table, team, slot));
          json.end_object();
        }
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
        outf("    %-8s %s  %s\n", kit::kSlots[slot].name, describe_word(word).c_str(),
             kit::preview_hex(word).c_str());
      }
    }
    return 0;
  };
}

Action setup_set(CLI::App& command) {
  struct Options : EditOptions {
    std::string teams, slot, hex;
    std::vector<std::string> rgb;
  };
  auto o = std::make_shared<Options>();
  add_edit_options(command, *o);
  command.add_option("TEAMS", o->teams, "Number, name, range A-B, comma list or all")
      ->type_name(kind::kTeams)
      ->required();
  command.add_option("SLOT", o->slot, "hair, footwear, skin1..4, shirt1..3, pants1..3, socks1..3")
      ->required()
      ->type_name(kind::kSlot);
  CLI::Option* rgb =
      command.add_option("RGB", o->rgb, "Red and green 0..31, blue 0..63 (32..63 set bit 15)")
          ->expected(3)
          ->type_name(kind::kNumber);
  CLI::Option* hex =
      command
          .add_option("--hex", o->hex,
                      "Colour as RRGGBB or #RRGGBB, each channel rounded to its nearest level")
          ->type_name("RRGGBB");
  rgb->excludes(hex);
  command.callback([o] {
    if (o->rgb.empty() && o->hex.empty())
      throw CLI::ValidationError("set", "give R G B or --hex RRGGBB");
  });
  return [o] {
    const auto slot = table::slot_by_name(o->slot);
    if (!slot)
      throw table::Failure("unknown slot \"" + formats::echoed(o->slot) + "\"" +
                           table::slot_guess(o->slot) + " (slots are " + table::slot_names() + ")");
    const std::vector<int> teams = table::parse_teams(o->teams);
    kit::Components colour;
    if (!o->hex.empty()) {
      const auto parsed = kit::parse_hex(o->hex);
      if (!parsed)
        throw table::Failure("--hex takes six hex digits RRGGBB, not " + formats::echoed(o->hex));
      colour = *parsed;
    } else {
      int levels[3];
      for (int i = 0; i < 3; ++i) {
        const kit::Component c = kit::kComponentsInOrder[i];
        const formats::WholeNumber n = formats::read_whole(o->rgb[i], 0, kit::component_max(c));
        if (n.fault != formats::NumberFault::kNone)
          throw table::Failure(formats::number_fault(kit::component_name(c), o->rgb[i], 0,
                                                     kit::component_max(c), n.fault) +
                               (c == kit::Component::kBlue ? " (32..63 set bit 15)" : ""));
        levels[i] = int(n.value);
      }
      colour = kit::Components(levels[0], levels[1], levels[2]);
    }
    std::vector<table::SlotWord> words;
    for (int team : teams) words.push_back({team, *slot, kit::encode_word(colour)});
    return edit_game(*o, [&](kit::TeamTable& table) { table::apply(table, words); });
  };
}

Action setup_copy(CLI::App& command) {
  struct Options : EditOptions {
    std::string from, to, part = "all";
  };
  auto o = std::make_shared<Options>();
  add_edit_options(command, *o);
  command.add_option("FROM", o->from, "Team to copy from")->type_name(kind::kTeam)->required();
  command.add_option("TO", o->to, "Teams to copy onto")->type_name(kind::kTeams)->required();
  // A part is a set of slots, and each slot one on its own.
  command
      .add_option("--part", o->part,
                  "uniform, hair-and-skin, all (default), shirt, pants, socks, or one slot")
      ->type_name(kind::kPart)
      ->check(CLI::Validator(
          [](std::string& text) {
            return table::slots_named(text)
                       ? std::string()
                       : "\"" + formats::echoed(text) +
                             "\" is not one of uniform, hair-and-skin, all, shirt, pants, socks "
                             "or a slot" +
                             table::slot_guess(text) + " (" + table::slot_names() + ")";
          },
          ""));
  return [o] {
    const table::SlotRange slots = *table::slots_named(o->part);
    const int from = one_team(o->from, "copy");
    const std::vector<int> to = table::parse_teams(o->to);
    // The colours copied are those on disk under the lock, not an earlier read.
    return edit_game(*o, [&](kit::TeamTable& table) {
      table::apply(table, table::copy_words(table, from, to, slots));
    });
  };
}

Action setup_export(CLI::App& command) {
  struct Options {
    std::string path, teams = "all", out = "-";
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("TEAMS", o->teams, "Teams to export (all by default)")
      ->type_name(kind::kTeams);
  add_output(command, o->out, "Pack file, or - for standard output (the default)");
  return [o] {
    const std::vector<int> teams = table::parse_teams(o->teams);
    std::vector<bool> chosen(kit::kTeamCount + 1, false);
    for (int team : teams) chosen[team] = true;
    std::vector<table::SlotWord> words;
    for (const table::SlotWord& word : table::all_words(read_game(o->path).table))
      if (chosen[word.team]) words.push_back(word);
    write_output(o->out, table::write_pack(words), {{"FILE", o->path}});
    return 0;
  };
}

Action setup_import(CLI::App& command) {
  struct Options : EditOptions {
    std::string pack;
  };
  auto o = std::make_shared<Options>();
  add_edit_options(command, *o);
  command
      .add_option("PACK", o->pack,
                  "Kit pack (JSON), a kit code (PALETAS1-...), or - for standard input holding "
                  "either, a code anywhere in a text")
      ->required()
      ->type_name(kind::kPath)
      ->check(named);
  return [o] {
    // A code given on the command line is its own text; a file or standard input may hold a pack
    // or, anywhere in a text, a code.
    const std::vector<table::SlotWord> words =
        table::find_code(o->pack) == 0
            ? table::read_code(o->pack, "CODE")
            : table::read_pack_or_code(read_pack_text(o->pack),
                                       o->pack == "-" ? std::string("standard input") : o->pack);
    return edit_game(*o, [&](kit::TeamTable& table) { table::apply(table, words); });
  };
}

Action setup_diff(CLI::App& command) {
  struct Options {
    std::string first, second, out = "-";
    bool pack = false, json = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->first, "A");
  add_game_file(command, o->second, "B");
  CLI::Option* pack = command.add_flag("--pack", o->pack, "Write a kit pack of what B changes");
  add_output(command, o->out, "Where --pack writes (standard output by default)")->needs(pack);
  command.add_flag("--json", o->json, "Print the differences as JSON")->excludes(pack);
  return [o] {
    const kit::TeamTable before = read_game(o->first).table;
    const kit::TeamTable after = read_game(o->second).table;
    const std::vector<table::Change> changes = table::changes_between(before, after);
    if (o->pack)
      write_output(o->out, table::write_pack(table::new_words(changes)),
                   {{"A", o->first}, {"B", o->second}});
    else if (o->json)
      out(json_text(
          Json{{"a", o->first}, {"b", o->second}, {"changes", table::changes_json(changes)}}));
    else
      print_changes(changes);
    return changes.empty() ? 0 : 1;
  };
}

Action setup_render(CLI::App& command) {
  struct Options {
    std::string path, team, out, template_path, scale = "1";
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("TEAM", o->team, "Team number or name")->type_name(kind::kTeam)->required();
  add_output(command, o->out, "PNG to write, or - for standard output")->required();
  add_template(command, o->template_path);
  command.add_option("--scale", o->scale, "Pixels per preview pixel (1..16)")
      ->type_name(kind::kNumber)
      ->check(whole_in(1, 16));
  return [o] {
    const int team = one_team(o->team, "render");
    const table::Template base = read_template(o->template_path);
    write_output(o->out, table::team_png(base, read_game(o->path).table, team, whole(o->scale)),
                 {{"FILE", o->path}, {"--template", o->template_path}});
    return 0;
  };
}

Action setup_sheet(CLI::App& command) {
  struct Options {
    std::string path, out, template_path, columns = "10";
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_output(command, o->out, "PNG to write, or - for standard output")->required();
  add_template(command, o->template_path);
  command.add_option("--columns", o->columns, "Pictures a row (1..89)")
      ->type_name(kind::kNumber)
      ->check(whole_in(1, kit::kTeamCount));
  return [o] {
    const table::Template base = read_template(o->template_path);
    write_output(o->out, table::sheet_png(base, read_game(o->path).table, whole(o->columns)),
                 {{"FILE", o->path}, {"--template", o->template_path}});
    return 0;
  };
}

Action setup_demo(CLI::App& command) {
  struct Options {
    std::string dir;
    bool force = false;
  };
  auto o = std::make_shared<Options>();
  command.add_option("DIR", o->dir, "Folder to write into (made when missing)")
      ->required()
      ->type_name(kind::kFolder)
      ->check([](const std::string& dir) { return dir.empty() ? "DIR is empty" : ""; });
  command.add_flag("--force", o->force, "Replace an existing tizal.1 and mitad.bmp");
  return [o] {
    const table::DemoFolder folder = table::write_demo_folder(system_files(), o->dir, o->force);
    for (const std::string& name : folder.made) out("made " + name + "\n");
    for (const std::string& name : folder.kept) out("kept " + name + ", which was there already\n");
    return 0;
  };
}

}  // namespace cli
