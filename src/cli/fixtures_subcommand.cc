// paletas fixtures: a group's fixtures, home and away, the kit each side wears and why, and with
// -o the grid of them as a picture.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/kit_options.h"
#include "cli/output.h"
#include "cli/rule_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "kit/team_names.h"
#include "table/change_json.h"
#include "table/fixture_grid.h"
#include "table/fixture_json.h"
#include "table/fixtures.h"

namespace cli {
namespace {

// What the away side wears, for a line: "other: 38 Holanda 2".
std::string worn(const table::Fixture& f) {
  // The choice's value is the index into the names, so the two must keep the same order.
  const std::string choice = table::kKitChoiceNames[int(f.choice)];
  // A mixed kit is the one choice that takes its parts from two places: the shirt has its own
  // label, and the label of the pants speaks for the socks too.
  if (f.choice == table::KitChoice::kMixed)
    return choice + ": the shirt of " + team_label(f.away_wears.shirt) + ", pants and socks of " +
           team_label(f.away_wears.pants);
  return choice + ": " + team_label(f.away_wears.shirt);
}

// The visions in which what the away side wears clashes, for a flagged fixture: " (deutan,
// protan)", or "" with one vision.
std::string clashing_in(const table::Fixture& f) {
  // With a single vision there is nothing to tell apart, so the words stay as short as they were.
  // With three visions of which one clashes, only that one is named.
  if (f.apart.size() < 2) return "";
  std::string visions;
  for (const table::Apart& apart : f.apart)
    if (apart.clash) visions += (visions.empty() ? "" : ", ") + table::vision_name(apart.vision);
  return " (" + visions + ")";
}

}  // namespace

Action setup_fixtures(CLI::App& command) {
  struct Options {
    std::string path, out, template_path;
    std::vector<std::string> teams;
    RuleOptions rule;
    bool json = false;
  };
  // Shared by the parser, the check after parsing and the action, all of which outlive this call.
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_teams(command, "TEAMS", o->teams,
            "The group's teams: numbers, names, ranges A-B, lists or all; a second kit stands for "
            "its side")
      ->required();
  add_rule_options(command, o->rule);
  command.add_flag("--json", o->json, "Print the fixtures as JSON");
  add_output(command, o->out,
             "PNG of the grid to write (rows home, columns away), or - for standard output");
  add_template(command, o->template_path);
  // CLI11 calls this once the subcommand's arguments are parsed, so options that contradict each
  // other are refused as a usage error, before the action reads a file.
  command.callback([o] {
    check_rule_options(o->rule);
    // A picture and JSON in one stream could be read as neither. With -o naming a file both are
    // given: the picture there, the JSON on standard output.
    if (o->out == "-" && o->json)
      throw CLI::ValidationError("--json", "is standard output's, and so is -o -");
  });
  return [o] {
    const std::vector<int> sides = table::group_sides(teams_of(o->teams));
    const table::Rule rule = rule_of(o->rule);
    const table::Game game = read_game(o->path);
    const std::vector<table::Fixture> fixtures = table::group_fixtures(game.table, sides, rule);
    // Each comparison adds 0 or 1. The count ends up in the last line, and whether it is zero
    // decides the exit code on all three ways out.
    size_t flagged = 0;
    for (const table::Fixture& f : fixtures) flagged += f.choice == table::KitChoice::kNone;
    // The picture comes before any text, so a template that cannot be read or an output that
    // cannot be written throws with nothing printed about the fixtures.
    if (!o->out.empty()) {
      const table::Template base = read_template(o->template_path);
      // Both files read are named as inputs, so that -o can replace neither the game file nor the
      // template.
      write_output(o->out, table::fixtures_png(base, game.table, sides, fixtures, rule),
                   {{"FILE", o->path}, {"--template", o->template_path}});
      // Standard output now holds the PNG's bytes, and a line of text after them would become part
      // of the picture.
      if (o->out == "-") return flagged ? 1 : 0;
    }
    if (o->json) {
      // Made as arrays from the start, so that a list with nothing in it is still a list to
      // whoever reads the JSON.
      Json group = Json::array(), all = Json::array();
      for (int side : sides) group.push_back(Json(table::team_json(side)));
      for (const table::Fixture& f : fixtures) all.push_back(Json(table::fixture_json(f)));
      out(json_text({{"file", o->path},
                     {"bytes", game.length},
                     {"measure", table::kMeasureNames[int(rule.measure)]},
                     {"threshold", rule.threshold},
                     {"vision", table::visions_name(rule.visions)},
                     {"sides", group},
                     {"fixtures", all}}));
      return flagged ? 1 : 0;
    }
    std::string named;
    for (int side : sides)
      named += (named.empty() ? "" : ", ") + std::to_string(side) + " " + kit::team_name(side);
    outf("%s: %zu sides: %s\n", o->path.c_str(), sides.size(), named.c_str());
    for (const table::Fixture& f : fixtures) {
      std::string line = team_label(f.home) + " v " + team_label(f.away) + ": ";
      // Three outcomes: a choice that clears the home kit, none but one changed colour that would,
      // or neither. The fix is looked into only after the test that there is one.
      if (f.choice != table::KitChoice::kNone) {
        line += worn(f);
      } else if (f.fix) {
        // The change is only proposed: the table was read as a constant and this subcommand never
        // writes it back.
        line += "none, no choice clears the home kit" + clashing_in(f) +
                "; least change: " + team_label(f.fix->team) + " " + kit::kSlots[f.fix->slot].name +
                " " + describe_word(f.fix->before) + " -> " + describe_word(f.fix->after);
      } else {
        line += "none, no choice clears the home kit" + clashing_in(f) + ", nor would one colour";
      }
      // The last label's padding is no column of anything.
      out(line.substr(0, line.find_last_not_of(' ') + 1) + "\n");
    }
    // The vision said even when none was asked for: a new subcommand has no output of before
    // to keep.
    outf("%zu fixtures, %zu that no choice clears (%s)\n", fixtures.size(), flagged,
         rule_words(o->rule, rule, true).c_str());
    // 1 says that the run went through but some fixture has no clear choice, so a script can tell
    // without reading the text.
    return flagged ? 1 : 0;
  };
}

}  // namespace cli
