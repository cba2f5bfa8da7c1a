// One setup function a subcommand: its options in a struct of its own, added to its command, and
// the action that runs with them.
#include "cli/subcommands.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/output.h"
#include "kit/colour.h"
#include "kit/game_file.h"
#include "kit/team_names.h"
#include "platform/files.h"
#include "table/clash.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/game_io.h"
#include "table/pack.h"
#include "table/picture.h"
#include "table/selectors.h"

namespace cli {
namespace {

platform::Files& files() {
  static platform::Files system_files;
  return system_files;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw table::Failure(path, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string& path, const std::string& text) {
  if (path.empty() || path == "-") {
    std::cout << text;
    return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw table::Failure(path, "cannot be written");
}

table::Template template_from(const std::string& path) {
  return path.empty() ? table::builtin_template() : table::load_template(files(), path);
}

const char* plural(size_t count) { return count == 1 ? "" : "s"; }

// Applies `words` to FILE, prints each change, and saves unless `dry_run`.
void edit_game(const std::string& path, const std::vector<table::SlotWord>& words, bool dry_run,
               bool backup) {
  kit::TeamTable table = table::load_game(files(), path);
  const std::vector<table::Change> changes = table::apply(table, words);
  print_changes(changes);
  if (changes.empty()) {
    std::printf("no changes\n");
    return;
  }
  if (dry_run) {
    std::printf("%zu slot%s would change; nothing written (dry run)\n", changes.size(),
                plural(changes.size()));
    return;
  }
  table::save_game(files(), path, table, backup);
  std::printf("%zu slot%s changed in %s\n", changes.size(), plural(changes.size()), path.c_str());
}

void add_game_file(CLI::App& command, std::string& path) {
  command.add_option("FILE", path, "Game data file (tizal.1)")->required();
}

void add_backup(CLI::App& command, bool& backup) {
  command.add_flag("--backup", backup, "Copy FILE to FILE.bak before changing it");
}

}  // namespace

Action setup_teams(CLI::App&) {
  return [] {
    for (int team = 1; team <= kit::kTeamCount; ++team)
      std::printf("%2d  %s\n", team, kit::team_name(team));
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
  command.add_option("TEAM", o->teams, "Teams: number, name, range A-B, list or all");
  command.add_flag("--json", o->json, "Print JSON");
  return [o] {
    const kit::TeamTable table = table::load_game(files(), o->path);
    std::vector<int> teams;
    if (o->teams.empty()) teams = table::parse_teams("all");
    for (const std::string& selector : o->teams)
      for (int team : table::parse_teams(selector)) teams.push_back(team);
    if (o->json) {
      nlohmann::ordered_json out = {{"file", o->path}, {"teams", nlohmann::ordered_json::array()}};
      for (int team : teams) {
        nlohmann::ordered_json slots = nlohmann::ordered_json::object();
        for (int slot = 0; slot < kit::kSlotCount; ++slot) {
          const uint16_t word = kit::slot_word(table, team, slot);
          const kit::Components c = kit::decode_word(word);
          slots[kit::kSlots[slot].name] = {{"red", c.red},
                                           {"green", c.green},
                                           {"blue", c.blue},
                                           {"word", kit::word_hex(word)},
                                           {"preview", kit::preview_hex(word)},
                                           {"bit15", c.blue >= kit::kBlueBit15}};
        }
        out["teams"].push_back({{"team", team}, {"name", kit::team_name(team)}, {"slots", slots}});
      }
      std::cout << out.dump(2) << "\n";
      return 0;
    }
    for (int team : teams) {
      std::printf("%d  %s\n", team, kit::team_name(team));
      for (int slot = 0; slot < kit::kSlotCount; ++slot) {
        const uint16_t word = kit::slot_word(table, team, slot);
        std::printf("    %-8s %s  %s\n", kit::kSlots[slot].name, describe_word(word).c_str(),
                    kit::preview_hex(word).c_str());
      }
    }
    return 0;
  };
}

Action setup_set(CLI::App& command) {
  struct Options {
    std::string path, teams, slot, hex;
    std::vector<int> rgb;
    bool backup = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("TEAMS", o->teams, "Number, exact name, range A-B, comma list or all")
      ->required();
  command.add_option("SLOT", o->slot, "hair, footwear, skin1..4, shirt1..3, pants1..3, socks1..3")
      ->required();
  CLI::Option* rgb =
      command.add_option("RGB", o->rgb, "Red, green and blue on 0..31 (blue 0..63)")->expected(3);
  CLI::Option* hex =
      command.add_option("--hex", o->hex, "Colour as RRGGBB, each channel rounded to 0..31");
  rgb->excludes(hex);
  add_backup(command, o->backup);
  command.callback([o] {
    if (o->rgb.empty() && o->hex.empty())
      throw CLI::ValidationError("set", "give R G B or --hex RRGGBB");
  });
  return [o] {
    const auto slot = table::slot_by_name(o->slot);
    if (!slot)
      throw table::Failure("unknown slot \"" + o->slot + "\" (slots are " + table::slot_names() +
                           ")");
    const std::vector<int> teams = table::parse_teams(o->teams);
    kit::Components colour;
    if (!o->hex.empty()) {
      const auto parsed = kit::parse_hex(o->hex);
      if (!parsed) throw table::Failure("--hex takes RRGGBB, not " + o->hex);
      colour = *parsed;
    } else {
      colour = kit::Components(o->rgb[0], o->rgb[1], o->rgb[2]);
      for (int i = 0; i < 3; ++i)
        if (o->rgb[i] < 0 || o->rgb[i] > kit::component_max(kit::kComponentsInOrder[i]))
          throw table::Failure("red and green are 0..31, blue 0..63 (32..63 set bit 15)");
    }
    std::vector<table::SlotWord> words;
    for (int team : teams) words.push_back({team, *slot, kit::encode_word(colour)});
    edit_game(o->path, words, false, o->backup);
    return 0;
  };
}

Action setup_copy(CLI::App& command) {
  struct Options {
    std::string path, from, to, part = "all";
    bool backup = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("FROM", o->from, "Team to copy from")->required();
  command.add_option("TO", o->to, "Teams to copy onto")->required();
  command.add_option("--part", o->part, "uniform, hair-and-skin or all (default)")
      ->check(CLI::IsMember(
          std::vector<std::string>(std::begin(table::kPartNames), std::end(table::kPartNames))));
  add_backup(command, o->backup);
  return [o] {
    table::Part part = table::Part::kAll;
    for (size_t i = 0; i < std::size(table::kPartNames); ++i)
      if (o->part == table::kPartNames[i]) part = table::Part(i);
    const std::vector<int> source = table::parse_teams(o->from);
    if (source.size() != 1) throw table::Failure("copy takes one team to copy from");
    const kit::TeamTable table = table::load_game(files(), o->path);
    edit_game(o->path, table::copy_words(table, source[0], table::parse_teams(o->to), part), false,
              o->backup);
    return 0;
  };
}

Action setup_export(CLI::App& command) {
  struct Options {
    std::string path, out;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("-o,--output", o->out, "Pack file (standard output by default)");
  return [o] {
    write_text(o->out, table::write_pack(table::all_words(table::load_game(files(), o->path))));
    return 0;
  };
}

Action setup_import(CLI::App& command) {
  struct Options {
    std::string path, pack;
    bool dry_run = false, backup = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("PACK", o->pack, "Kit pack (JSON)")->required();
  command.add_flag("--dry-run", o->dry_run, "List the changes and write nothing");
  add_backup(command, o->backup);
  return [o] {
    const std::vector<table::SlotWord> words = table::read_pack(read_text(o->pack), o->pack);
    edit_game(o->path, words, o->dry_run, o->backup);
    return 0;
  };
}

Action setup_diff(CLI::App& command) {
  struct Options {
    std::string first, second, out;
    bool pack = false;
  };
  auto o = std::make_shared<Options>();
  command.add_option("A", o->first, "First game data file")->required();
  command.add_option("B", o->second, "Second game data file")->required();
  command.add_flag("--pack", o->pack, "Write a kit pack of what B changes");
  command.add_option("-o,--output", o->out, "Where --pack writes (standard output by default)");
  return [o] {
    const kit::TeamTable before = table::load_game(files(), o->first);
    const kit::TeamTable after = table::load_game(files(), o->second);
    const std::vector<table::SlotWord> changed = table::changed_words(before, after);
    if (o->pack) {
      write_text(o->out, table::write_pack(changed));
    } else {
      std::vector<table::Change> changes;
      for (const table::SlotWord& w : changed)
        changes.push_back({w.team, w.slot, kit::slot_word(before, w.team, w.slot), w.word});
      print_changes(changes);
    }
    return changed.empty() ? 0 : 1;
  };
}

Action setup_check(CLI::App& command) {
  struct Options {
    std::string path;
    double threshold = table::kDefaultClashThreshold;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command
      .add_option("--threshold", o->threshold,
                  "Colours closer than this clash (0..442, default 48)")
      ->check(CLI::Range(0.0, table::kMaxColourDistance));
  return [o] {
    const kit::TeamTable table = table::load_game(files(), o->path);
    std::printf("%s: %lld bytes, the 89 team records load\n", o->path.c_str(),
                static_cast<long long>(table::file_length(files(), o->path)));
    const std::vector<table::Finding> findings = table::check_table(table, o->threshold);
    for (const table::Finding& f : findings) {
      switch (f.kind) {
        case table::Finding::Kind::kBit15:
          std::printf("bit 15:  %s %-8s %s (the editor shows blue %d)\n",
                      team_label(f.team).c_str(), kit::kSlots[f.slot].name,
                      kit::word_hex(f.word).c_str(), kit::decode_word(f.word).blue);
          break;
        case table::Finding::Kind::kShirtAndPants:
          std::printf("clash:   %s shirt1 and pants1 are %.0f apart\n", team_label(f.team).c_str(),
                      f.distance);
          break;
        case table::Finding::Kind::kShirtsOfTwoKits:
          std::printf("clash:   %s and %s: shirts %.0f apart\n", team_label(f.team).c_str(),
                      team_label(f.other_team).c_str(), f.distance);
          break;
      }
    }
    std::printf("%zu problem%s (colour distance threshold %.0f)\n", findings.size(),
                plural(findings.size()), o->threshold);
    return findings.empty() ? 0 : 1;
  };
}

Action setup_render(CLI::App& command) {
  struct Options {
    std::string path, team, out, template_path;
    int scale = 1;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("TEAM", o->team, "Team number or name")->required();
  command.add_option("-o,--output", o->out, "PNG to write")->required();
  command.add_option("--template", o->template_path,
                     "Template image (the built-in one by default)");
  command.add_option("--scale", o->scale, "Pixels per preview pixel (1..16)")
      ->check(CLI::Range(1, 16));
  return [o] {
    const std::vector<int> team = table::parse_teams(o->team);
    if (team.size() != 1) throw table::Failure("render draws one team");
    const table::Image image = table::render_team(
        template_from(o->template_path), table::load_game(files(), o->path), team[0], o->scale);
    write_text(o->out, table::png_bytes(image));
    return 0;
  };
}

Action setup_sheet(CLI::App& command) {
  struct Options {
    std::string path, out, template_path;
    int columns = 10;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command.add_option("-o,--output", o->out, "PNG to write")->required();
  command.add_option("--template", o->template_path,
                     "Template image (the built-in one by default)");
  command.add_option("--columns", o->columns, "Pictures a row (1..89)")
      ->check(CLI::Range(1, kit::kTeamCount));
  return [o] {
    const table::Image image = table::render_sheet(template_from(o->template_path),
                                                   table::load_game(files(), o->path), o->columns);
    write_text(o->out, table::png_bytes(image));
    return 0;
  };
}

Action setup_demo(CLI::App& command) {
  struct Options {
    std::string dir;
    bool force = false;
  };
  auto o = std::make_shared<Options>();
  command.add_option("DIR", o->dir, "Folder to write into (made when missing)")->required();
  command.add_flag("--force", o->force, "Replace an existing tizal.1");
  return [o] {
    table::write_demo_folder(o->dir, o->force);
    return 0;
  };
}

}  // namespace cli
