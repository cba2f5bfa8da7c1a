/*
 * Parses the paletas command line and runs the one subcommand it names. run declares the options,
 * and a subcommand's callback only stores an action, which is called once the whole line has been
 * parsed. Actions that take a game file load it into a table in memory and work on 16-bit colour
 * words, addressed by team from 1 and slot from 0. set, copy and import each build a list of
 * PackEntry values and pass it to apply, the one function here that calls save_game. Trouble is
 * thrown as a Failure, which run turns into a message and an exit code.
 */
#include "cli/commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/demo.h"
#include "cli/game.h"
#include "cli/pack.h"
#include "cli/picture.h"
#include "kit/game_file.h"
#include "kit/team_names.h"

namespace cli {
namespace {

constexpr char kVersion[] = "paletas 1.0.0";

// Returns the bytes of the file unchanged, since binary mode does no line-end conversion. An empty
// file gives an empty string; one that cannot be opened throws a Failure.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{path + ": cannot be read"};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An empty path means standard output, as "-" does, because the -o options of export and diff stay
// empty when they are not given.
void write_text(const std::string& path, const std::string& text) {
  if (path.empty() || path == "-") {
    std::cout << text;
    return;
  }
  // Opening truncates an existing file at once, so its old content is gone even if the write then
  // fails.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test, because buffered bytes may reach the disk only here: a full disk would
  // go unnoticed if the stream were tested earlier.
  out.close();
  if (!out) throw Failure{path + ": cannot be written"};
}

// "NN name" padded to one width, counting characters rather than UTF-8 bytes.
std::string team_label(int team) {
  // Room for "89 " and its terminator; the number is right-aligned, so team 7 gives " 7 ".
  char number[8];
  std::snprintf(number, sizeof number, "%2d ", team);
  const char* name = kit::team_name(team);
  // Pads the name to 16 characters, so a name of 10 gets 6 spaces. The subtraction relies on no
  // name being longer than 16.
  return number + std::string(name) + std::string(16 - kit::ansi_length(name), ' ');
}

// Applies `entries` to `table`, prints each change, and saves unless `dry_run`. Returns whether
// anything changed.
bool apply(const std::string& path, kit::TeamTable& table, const std::vector<PackEntry>& entries,
           bool dry_run, bool backup) {
  int changes = 0;
  for (const PackEntry& e : entries) {
    const uint16_t old = kit::slot_word(table, e.team, e.slot);
    // An entry equal to the present word is neither printed nor counted. Importing a pack that was
    // exported from the same unchanged file therefore ends in "no changes", with no save and no
    // backup.
    if (old == e.word) continue;
    ++changes;
    std::printf("%s %-8s %s -> %s\n", team_label(e.team).c_str(), kit::kSlots[e.slot].name,
                describe_word(old).c_str(), describe_word(e.word).c_str());
    // The table in memory is changed in a dry run too; only the save is left out. A later entry
    // for the same slot is compared with the word set here.
    kit::set_slot_word(table, e.team, e.slot, e.word);
  }
  if (changes == 0) {
    std::printf("no changes\n");
    return false;
  }
  // Still returns true, since the result tells whether the entries differ from the table, not
  // whether the file was written.
  if (dry_run) {
    std::printf("%d slot%s would change; nothing written (dry run)\n", changes,
                changes == 1 ? "" : "s");
    return true;
  }
  // Reached only after every entry has been set, so the file is saved once with all the changes.
  save_game(path, table, backup);
  std::printf("%d slot%s changed in %s\n", changes, changes == 1 ? "" : "s", path.c_str());
  return true;
}

int cmd_teams() {
  for (int team = 1; team <= kit::kTeamCount; ++team)
    std::printf("%2d  %s\n", team, kit::team_name(team));
  return 0;
}

// Teams are shown in the order the selectors give them, and a team that two selectors name is
// shown twice. The file is loaded before the selectors are parsed, so an unreadable file is
// reported ahead of a bad team.
int cmd_show(const std::string& path, const std::vector<std::string>& selectors, bool json) {
  const kit::TeamTable table = load_game(path);
  std::vector<int> teams;
  if (selectors.empty()) teams = parse_teams("all");
  for (const std::string& selector : selectors)
    for (int team : parse_teams(selector)) teams.push_back(team);
  if (json) {
    // ordered_json keeps keys in the order they are added, so the slots come out in slot order
    // rather than sorted by name.
    nlohmann::ordered_json out = {{"file", path}, {"teams", nlohmann::ordered_json::array()}};
    for (int team : teams) {
      nlohmann::ordered_json slots = nlohmann::ordered_json::object();
      for (int slot = 0; slot < kit::kSlotCount; ++slot) {
        const uint16_t w = kit::slot_word(table, team, slot);
        // decode_word takes the low byte first: 0x1234 is passed as 0x34, 0x12.
        const kit::Components c = kit::decode_word(uint8_t(w & 0xFF), uint8_t(w >> 8));
        // "0x", four digits and the terminator take 7 bytes; a 16-bit word never needs more than
        // four digits.
        char word[8];
        std::snprintf(word, sizeof word, "0x%04X", w);
        // Blue is decoded with six bits, so a value over 31 is the same thing as bit 15 being set.
        slots[kit::kSlots[slot].name] = {
            {"red", c.red}, {"green", c.green},          {"blue", c.blue},
            {"word", word}, {"preview", preview_hex(w)}, {"bit15", c.blue > 31}};
      }
      out["teams"].push_back({{"team", team}, {"name", kit::team_name(team)}, {"slots", slots}});
    }
    std::cout << out.dump(2) << "\n";
    return 0;
  }
  for (int team : teams) {
    std::printf("%d  %s\n", team, kit::team_name(team));
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const uint16_t w = kit::slot_word(table, team, slot);
      std::printf("    %-8s %s  %s\n", kit::kSlots[slot].name, describe_word(w).c_str(),
                  preview_hex(w).c_str());
    }
  }
  return 0;
}

// What set takes from the command line. The callback in run makes sure that `rgb` or `hex` is
// filled, and the parser refuses both together, so cmd_set has only to test `hex`.
struct SetOptions {
  std::string path, teams, slot, hex;
  std::vector<int> rgb;
  bool backup = false;
};

// Checks the slot, teams and colour before it loads the file, so a mistake in them is reported
// without touching the file. The same word goes to every team, and one whose slot already holds it
// is left out by apply.
int cmd_set(const SetOptions& o) {
  const auto slot = slot_by_name(o.slot);
  if (!slot) throw Failure{"unknown slot \"" + o.slot + "\" (slots are " + slot_names() + ")"};
  const std::vector<int> teams = parse_teams(o.teams);
  int red, green, blue;
  if (!o.hex.empty()) {
    // A leading # is optional: "#FF8000" and "FF8000" are the same colour.
    std::string hex = o.hex[0] == '#' ? o.hex.substr(1) : o.hex;
    unsigned rgb = 0;
    char rest = 0;
    // The %c is there to catch a leftover character: "12345g" has the right length, but sscanf
    // converts both 12345 and g, returns 2 and is refused.
    if (hex.size() != 6 || std::sscanf(hex.c_str(), "%6x%c", &rgb, &rest) != 1)
      throw Failure{"--hex takes RRGGBB, not " + o.hex};
    // The bytes are taken from the top down: FF8000 gives 255 for red, 128 for green and 0 for
    // blue, each then brought to a level.
    red = level_from_8bit(rgb >> 16);
    green = level_from_8bit((rgb >> 8) & 0xFF);
    blue = level_from_8bit(rgb & 0xFF);
  } else {
    // Three values are present here, because the RGB option is declared with expected(3).
    red = o.rgb[0];
    green = o.rgb[1];
    blue = o.rgb[2];
    // Blue may go up to 63 because its sixth bit is bit 15 of the word: blue 32 shifted left by 10
    // is 0x8000.
    if (red < 0 || red > 31 || green < 0 || green > 31 || blue < 0 || blue > 63)
      throw Failure{"red and green are 0..31, blue 0..63 (32..63 set bit 15)"};
  }
  kit::TeamTable table = load_game(o.path);
  std::vector<PackEntry> entries;
  // The components are listed blue, green, red, the reverse of the command line; swapping them
  // would still compile and exchange the colours.
  const uint16_t word = kit::encode_word({uint8_t(blue), uint8_t(green), uint8_t(red)});
  for (int team : teams) entries.push_back({team, *slot, word});
  apply(o.path, table, entries, false, o.backup);
  return 0;
}

// Reads the source words from the table before apply changes anything, so the list is complete
// even when `to` includes the source team. That team's own entries equal what it has, and apply
// passes over them.
int cmd_copy(const std::string& path, const std::string& from, const std::string& to,
             const std::string& part, bool backup) {
  // Slots 0 to 5 are hair, footwear and skin, and those from 6 on are shirt, pants and socks; the
  // two parts meet there without overlap.
  int first = 0, last = kit::kSlotCount - 1;
  if (part == "uniform")
    first = 6;
  else if (part == "hair-and-skin")
    last = 5;
  else if (part != "all")
    throw Failure{"--part is uniform, hair-and-skin or all"};
  const std::vector<int> source = parse_teams(from);
  // A range or list such as 1-3 is refused, since there would be no telling which team's colours
  // to use.
  if (source.size() != 1) throw Failure{"copy takes one team to copy from"};
  kit::TeamTable table = load_game(path);
  std::vector<PackEntry> entries;
  for (int team : parse_teams(to))
    for (int slot = first; slot <= last; ++slot)
      entries.push_back({team, slot, kit::slot_word(table, source[0], slot)});
  apply(path, table, entries, false, backup);
  return 0;
}

// Writes every slot of every team, not just those that differ from some default; the table is
// loaded before the output is opened, so a bad game file leaves an existing pack alone.
int cmd_export(const std::string& path, const std::string& out) {
  write_text(out, write_pack(whole_table(load_game(path))));
  return 0;
}

int cmd_import(const std::string& path, const std::string& pack, bool dry_run, bool backup) {
  // The whole pack is read and checked before the game file is loaded, so a fault at its end still
  // means that none of its colours are set.
  const std::vector<PackEntry> entries = read_pack(read_text(pack), pack);
  kit::TeamTable table = load_game(path);
  apply(path, table, entries, dry_run, backup);
  return 0;
}

// Compares the two tables slot by slot and keeps the words of `b`, so importing the resulting pack
// into `a` gives it the colours of `b`. Only colour slots are compared; files that differ
// elsewhere count as equal.
int cmd_diff(const std::string& a, const std::string& b, bool pack, const std::string& out) {
  const kit::TeamTable left = load_game(a);
  const kit::TeamTable right = load_game(b);
  std::vector<PackEntry> changed;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const uint16_t x = kit::slot_word(left, team, slot), y = kit::slot_word(right, team, slot);
      if (x == y) continue;
      changed.push_back({team, slot, y});
      // With --pack the listing is left out, because the pack itself may go to standard output and
      // has to stay valid JSON.
      if (!pack)
        std::printf("%s %-8s %s -> %s\n", team_label(team).c_str(), kit::kSlots[slot].name,
                    describe_word(x).c_str(), describe_word(y).c_str());
    }
  }
  // A pack is written even when nothing differs; it then has no entries and the exit code is 0.
  if (pack) write_text(out, write_pack(changed));
  return changed.empty() ? 0 : 1;
}

// Straight-line distance between two colours, measured on their preview levels rather than on the
// raw components, so it compares the colours as the preview draws them.
double distance(uint16_t a, uint16_t b) {
  const kit::Components x = kit::decode_word(uint8_t(a & 0xFF), uint8_t(a >> 8));
  const kit::Components y = kit::decode_word(uint8_t(b & 0xFF), uint8_t(b >> 8));
  const double dr = kit::preview_level(x.red) - kit::preview_level(y.red);
  const double dg = kit::preview_level(x.green) - kit::preview_level(y.green);
  const double db = kit::preview_level(x.blue) - kit::preview_level(y.blue);
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// Looks for three things: words with bit 15 set, a team whose first shirt and first pants colours
// are close, and paired teams whose first shirt colours are close. Returns 1 if there is any
// problem, after listing them all.
int cmd_check(const std::string& path, double threshold) {
  const kit::TeamTable table = load_game(path);
  std::ifstream size_probe(path, std::ios::binary | std::ios::ate);
  // Printed after load_game has succeeded, which is what lets it say that the records load.
  std::printf("%s: %lld bytes, the 89 team records load\n", path.c_str(),
              static_cast<long long>(size_probe.tellg()));
  int problems = 0;
  // Slot numbers of shirt1 and pants1, three apart because shirt1 to shirt3 come in between.
  constexpr int kShirt = 6, kPants = 9;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const uint16_t w = kit::slot_word(table, team, slot);
      // Each slot counts as a problem of its own. Shifting by 10 keeps bit 15 in the blue shown:
      // 0x8400 gives 33, where the lower five bits alone would give 1.
      if (w & 0x8000) {
        ++problems;
        std::printf("bit 15:  %s %-8s 0x%04X (the editor shows blue %d)\n",
                    team_label(team).c_str(), kit::kSlots[slot].name, w, w >> 10);
      }
    }
    const double d =
        distance(kit::slot_word(table, team, kShirt), kit::slot_word(table, team, kPants));
    // Strictly less, so a distance equal to the threshold is no clash, and with threshold 0 even
    // two identical colours pass.
    if (d < threshold) {
      ++problems;
      std::printf("clash:   %s shirt1 and pants1 are %.0f apart\n", team_label(team).c_str(), d);
    }
  }
  // Compares the first shirt colours of two teams and adds to the same `problems` count as the
  // loop above.
  auto kits = [&](int first, int second) {
    const double d =
        distance(kit::slot_word(table, first, kShirt), kit::slot_word(table, second, kShirt));
    if (d < threshold) {
      ++problems;
      std::printf("clash:   %s and %s: shirts %.0f apart\n", team_label(first).c_str(),
                  team_label(second).c_str(), d);
    }
  };
  // The pairs are 1 with 37 up to 35 with 71; teams 36 and 72 have no partner here.
  for (int team = 1; team <= 35; ++team) kits(team, team + 36);
  // These pairs are 73 with 80 up to 79 with 86, so teams 87 to 89 are not compared with another
  // team.
  for (int team = 73; team <= 79; ++team) kits(team, team + 7);
  std::printf("%d problem%s (colour distance threshold %.0f)\n", problems, problems == 1 ? "" : "s",
              threshold);
  return problems ? 1 : 0;
}

// Picks the usage line out of the help text and puts the program name in front when it is missing:
// "Usage: show FILE" becomes "Usage: paletas show FILE", since "Usage: " is 7 characters long. If
// no line starts that way, the answer points to --help.
std::string usage_of(const CLI::App* app) {
  const std::string help = app->help();
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("Usage: ", 0) == 0)
      return line.rfind("Usage: paletas", 0) == 0 ? line : "Usage: paletas " + line.substr(7);
  return "Usage: paletas --help";
}

}  // namespace

// Returns the process exit code: that of the action, 2 for a command line that does not parse, and
// otherwise as the handlers at the end decide. The option variables are locals that both parser
// and actions use by reference, which works because the action is called before run returns.
int run(int argc, char** argv) {
  CLI::App app{"paletas: the kit colours of the game's 89 teams, in its data file tizal.1"};
  app.name("paletas");
  app.set_version_flag("--version", kVersion);
  // Exactly one subcommand, so `action` has been set by the time parsing succeeds.
  app.require_subcommand(1);
  std::function<int()> action;

  app.add_subcommand("teams", "List the 89 team numbers and names")->callback([&] {
    action = [] { return cmd_teams(); };
  });

  std::string show_path;
  std::vector<std::string> show_teams;
  bool show_json = false;
  CLI::App* s = app.add_subcommand("show", "Show the colour slots of teams (all by default)");
  s->add_option("FILE", show_path, "Game data file (tizal.1)")->required();
  s->add_option("TEAM", show_teams, "Teams: number, name, range A-B, list or all");
  s->add_flag("--json", show_json, "Print JSON");
  s->callback([&] { action = [&] { return cmd_show(show_path, show_teams, show_json); }; });

  SetOptions set_options;
  CLI::App* set = app.add_subcommand("set", "Set one colour slot on one or many teams");
  set->add_option("FILE", set_options.path, "Game data file")->required();
  set->add_option("TEAMS", set_options.teams, "Number, exact name, range A-B, comma list or all")
      ->required();
  set->add_option("SLOT", set_options.slot,
                  "hair, footwear, skin1..4, shirt1..3, pants1..3, socks1..3")
      ->required();
  CLI::Option* rgb =
      set->add_option("RGB", set_options.rgb, "Red, green and blue on 0..31 (blue 0..63)")
          ->expected(3);
  CLI::Option* hex =
      set->add_option("--hex", set_options.hex, "Colour as RRGGBB, each channel rounded to 0..31");
  // Either form gives the whole colour, so the parser refuses a line that has both.
  rgb->excludes(hex);
  set->add_flag("--backup", set_options.backup, "Copy FILE to FILE.bak before changing it");
  set->callback([&] {
    // Neither option can be marked required, because the other may stand in for it. Thrown while
    // parsing, this ends as a usage message with exit code 2.
    if (set_options.rgb.empty() && set_options.hex.empty())
      throw CLI::ValidationError("set", "give R G B or --hex RRGGBB");
    action = [&] { return cmd_set(set_options); };
  });

  std::string copy_path, copy_from, copy_to, copy_part = "all";
  bool copy_backup = false;
  CLI::App* copy = app.add_subcommand("copy", "Copy one team's colours onto others");
  copy->add_option("FILE", copy_path, "Game data file")->required();
  copy->add_option("FROM", copy_from, "Team to copy from")->required();
  copy->add_option("TO", copy_to, "Teams to copy onto")->required();
  copy->add_option("--part", copy_part, "uniform, hair-and-skin or all (default)")
      ->check(CLI::IsMember({"uniform", "hair-and-skin", "all"}));
  copy->add_flag("--backup", copy_backup, "Copy FILE to FILE.bak before changing it");
  copy->callback([&] {
    action = [&] { return cmd_copy(copy_path, copy_from, copy_to, copy_part, copy_backup); };
  });

  std::string export_path, export_out;
  CLI::App* exp = app.add_subcommand("export", "Write every team's colours as a kit pack");
  exp->add_option("FILE", export_path, "Game data file")->required();
  exp->add_option("-o,--output", export_out, "Pack file (standard output by default)");
  exp->callback([&] { action = [&] { return cmd_export(export_path, export_out); }; });

  std::string import_path, import_pack;
  bool dry_run = false, import_backup = false;
  CLI::App* imp = app.add_subcommand("import", "Check a kit pack whole, then set its colours");
  imp->add_option("FILE", import_path, "Game data file")->required();
  imp->add_option("PACK", import_pack, "Kit pack (JSON)")->required();
  imp->add_flag("--dry-run", dry_run, "List the changes and write nothing");
  imp->add_flag("--backup", import_backup, "Copy FILE to FILE.bak before changing it");
  imp->callback([&] {
    action = [&] { return cmd_import(import_path, import_pack, dry_run, import_backup); };
  });

  std::string diff_a, diff_b, diff_out;
  bool diff_pack = false;
  CLI::App* dif = app.add_subcommand(
      "diff", "Slots whose colours differ; exit 0 equal, 1 different, 2 trouble");
  dif->add_option("A", diff_a, "First game data file")->required();
  dif->add_option("B", diff_b, "Second game data file")->required();
  dif->add_flag("--pack", diff_pack, "Write a kit pack of what B changes");
  dif->add_option("-o,--output", diff_out, "Where --pack writes (standard output by default)");
  dif->callback([&] { action = [&] { return cmd_diff(diff_a, diff_b, diff_pack, diff_out); }; });

  std::string check_path;
  double threshold = 48;
  CLI::App* chk =
      app.add_subcommand("check", "Look for bit 15 and kit clashes; exit 1 on a problem");
  chk->add_option("FILE", check_path, "Game data file")->required();
  chk->add_option("--threshold", threshold, "Colours closer than this clash (0..442, default 48)")
      ->check(CLI::Range(0.0, 442.0));
  chk->callback([&] { action = [&] { return cmd_check(check_path, threshold); }; });

  std::string render_path, render_team_spec, render_out, render_template;
  int scale = 1;
  CLI::App* ren = app.add_subcommand("render", "Draw one team's preview as a PNG");
  ren->add_option("FILE", render_path, "Game data file")->required();
  ren->add_option("TEAM", render_team_spec, "Team number or name")->required();
  ren->add_option("-o,--output", render_out, "PNG to write")->required();
  ren->add_option("--template", render_template, "Template image (the built-in one by default)");
  ren->add_option("--scale", scale, "Pixels per preview pixel (1..16)")->check(CLI::Range(1, 16));
  ren->callback([&] {
    action = [&] {
      // The team is checked first, so a range is refused before the template or the game file is
      // loaded.
      const std::vector<int> team = parse_teams(render_team_spec);
      if (team.size() != 1) throw Failure{"render draws one team"};
      write_png(render_team(load_template(render_template), load_game(render_path), team[0], scale),
                render_out);
      return 0;
    };
  });

  std::string sheet_path, sheet_out, sheet_template;
  int columns = 10;
  CLI::App* sh = app.add_subcommand("sheet", "Draw all 89 teams in a grid as a PNG");
  sh->add_option("FILE", sheet_path, "Game data file")->required();
  sh->add_option("-o,--output", sheet_out, "PNG to write")->required();
  sh->add_option("--template", sheet_template, "Template image (the built-in one by default)");
  sh->add_option("--columns", columns, "Pictures a row (1..89)")->check(CLI::Range(1, 89));
  sh->callback([&] {
    action = [&] {
      write_png(render_sheet(load_template(sheet_template), load_game(sheet_path), columns),
                sheet_out);
      return 0;
    };
  });

  std::string demo_dir;
  bool force = false;
  CLI::App* demo = app.add_subcommand("demo", "Make a demo game folder: tizal.1 and mitad.bmp");
  demo->add_option("DIR", demo_dir, "Folder to write into (made when missing)")->required();
  demo->add_flag("--force", force, "Replace an existing tizal.1");
  demo->callback([&] {
    action = [&] {
      std::string error;
      // write_demo_folder reports trouble through its result and `error`; it is made a Failure
      // here so that it takes the same way out as the others.
      if (!write_demo_folder(demo_dir, force, error)) throw Failure{error};
      return 0;
    };
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    const CLI::App* where = &app;
    // Ends on the chosen subcommand, so the usage shown is that of the command being typed; if
    // none was recognised, it stays the program's own.
    for (const CLI::App* sub : app.get_subcommands()) where = sub;
    std::cerr << "paletas: " << e.what() << "\n" << usage_of(where) << "\n";
    return 2;
  }
  try {
    // Called outside the try block of the parser, so that an error in the work is not answered
    // with a usage line.
    return action();
  } catch (const Failure& failure) {
    std::cerr << "paletas: " << failure.message << "\n";
    // diff keeps the exit codes of diff(1): 1 means the files differ, so trouble is 2.
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    // The chosen subcommand is compared by pointer with the one kept from add_subcommand. A
    // missing file thus gives 2 for diff and 1 for show.
    return std::find(chosen.begin(), chosen.end(), dif) != chosen.end() ? 2 : 1;
  } catch (const std::exception& e) {
    // Nothing is written after a failure, so whatever went wrong, the files are as they were.
    std::cerr << "paletas: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace cli
