// paletas palette and paletas replace: the colours the game's table uses, and one of them made
// into another wherever it stands.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/kit_options.h"
#include "cli/output.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "formats/json_writer.h"
#include "formats/text.h"
#include "kit/colour.h"
#include "table/palette.h"
#include "table/palette_files.h"
#include "table/palette_json.h"
#include "table/selectors.h"

namespace cli {
namespace {

// "#E02020 (0x109C)": the two forms replace takes, as show prints them.
std::string both_forms(uint16_t word) {
  return kit::preview_hex(word) + " (" + kit::word_hex(word) + ")";
}

// FROM or TO: a colour as show and palette print them.
CLI::Option* add_colour(CLI::App& command, const char* name, std::string& colour,
                        const char* help) {
  return command.add_option(name, colour, help)
      ->type_name(kind::kColour)
      ->required()
      ->check(CLI::Validator(
          [](std::string& text) {
            // An empty string tells CLI11 that the value passes. setup_replace relies on this
            // check when it dereferences parse_colour's result without testing it.
            return kit::parse_colour(text) ? std::string()
                                           : "\"" + formats::echoed(text) +
                                                 "\" is not a colour: give #RRGGBB, or a word "
                                                 "0xHHHH, as show and palette print them";
          },
          ""));
}

}  // namespace

// Registers the options at once and returns the work to run after parsing. The options write into
// `o` by reference, and once this returns only the action holds `o`, so the action must be kept
// until the command line has been read. The action reads the table once, then takes one of three
// ways out: a palette file, JSON or plain lines.
Action setup_palette(CLI::App& command) {
  struct Options {
    std::string path, near, format, out = "-";
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  CLI::Option* json =
      command.add_flag("--json", o->json, "Print JSON, with every team and slot each colour is in");
  CLI::Option* near =
      command
          .add_option("--near", o->near,
                      "Group the colours at most N levels apart on each channel (0..31)")
          ->type_name(kind::kNumber)
          ->check(whole_in(0, kit::kLevelMax));
  std::vector<std::string> formats;
  for (const table::PaletteFormatRow& row : table::kPaletteFormats) formats.push_back(row.name);
  CLI::Option* format =
      command
          .add_option("--format", o->format,
                      "Write a palette file: gpl (GIMP), pal (JASC) or hex (one RRGGBB a line)")
          ->type_name("FORMAT")
          ->check(one_of(formats));
  // A palette file holds neither JSON nor groups, so --format refuses both options; --json and
  // --near may still be given together.
  format->excludes(json)->excludes(near);
  // -o without --format is refused, because the JSON and the plain lines go to standard output
  // whatever `out` holds.
  command
      .add_option("-o,--output", o->out,
                  "Where --format writes (standard output by default), or - for standard output")
      ->type_name(kind::kPath)
      ->check(named)
      ->needs(format);
  return [o] {
    const kit::TeamTable table = read_game(o->path).table;
    const std::vector<table::PaletteColour> colours = table::palette(table);
    if (!o->format.empty()) {
      // The name handed to palette_file is the file's own, without its folders: "mods/game.bin"
      // gives "game.bin".
      const std::string name = o->path == "-" ? std::string("standard input")
                                              : std::filesystem::path(o->path).filename().string();
      // FILE is listed as an input so that an -o naming the game file itself is refused rather
      // than replacing it with a palette.
      write_output(o->out,
                   table::palette_file(colours, *table::palette_format_named(o->format), name),
                   {{"FILE", o->path}});
      return 0;
    }
    // Empty text means that --near was not given. "--near 0" is not empty, so it still asks for
    // groups, with a distance of 0.
    const std::vector<std::vector<uint16_t>> groups =
        o->near.empty() ? std::vector<std::vector<uint16_t>>()
                        : table::near_groups(colours, whole(o->near));
    if (o->json) {
      std::string text;
      // 160 << 10 is 163840 bytes, room enough for a text of that size to grow without being
      // moved.
      text.reserve(160 << 10);  // the demo's palette takes 136 KB
      formats::JsonWriter json(text);
      json.begin_object();
      json.member("file", o->path);
      // The optional tells write_palette whether grouping was asked for at all, which an empty
      // `groups` could not say by itself.
      table::write_palette(json, colours,
                           o->near.empty() ? std::nullopt : std::optional<int>(whole(o->near)),
                           groups);
      json.end_object();
      out(text + "\n");
      return 0;
    }
    outf("%s: %zu colour%s in the %d slots of the %d teams\n", o->path.c_str(), colours.size(),
         plural(colours.size()), kit::kTeamCount * kit::kSlotCount, kit::kTeamCount);
    for (const table::PaletteColour& colour : colours)
      outf("%5zu  %s  %s\n", colour.places.size(), kit::preview_hex(colour.word).c_str(),
           describe_word(colour.word).c_str());
    if (o->near.empty()) return 0;
    const int levels = whole(o->near);
    outf("%zu group%s of colours at most %d level%s apart on each channel, the most used first\n",
         groups.size(), plural(groups.size()), levels, plural(size_t(levels)));
    for (const std::vector<uint16_t>& group : groups) {
      // The group's first colour heads the line and the rest follow its colon, as in "A: B, C". A
      // colour alone in its group leaves nothing after the colon. Reading group[0] needs every
      // group to hold at least one colour.
      std::string line = "  " + both_forms(group[0]) + ":";
      for (size_t i = 1; i < group.size(); ++i) line += (i > 1 ? ", " : " ") + both_forms(group[i]);
      out(line + "\n");
    }
    return 0;
  };
}

// Has the same lifetime rule as setup_palette: the returned action keeps the options' storage
// alive. TEAMS may be left out, and then its starting value "all" is what the action parses.
Action setup_replace(CLI::App& command) {
  struct Options : EditOptions {
    std::string from, to, teams = "all";
  };
  auto o = std::make_shared<Options>();
  add_edit_options(command, *o);
  add_colour(command, "FROM", o->from, "Colour to replace: #RRGGBB, or a word 0xHHHH");
  add_colour(command, "TO", o->to, "Colour to put in its place: #RRGGBB, or a word 0xHHHH");
  add_teams(command, "TEAMS", o->teams, "Teams to replace it in (all by default)");
  return [o] {
    // Both colours and the teams are parsed before edit_game is called, so the callback has only
    // table work to do.
    const uint16_t from = *kit::parse_colour(o->from), to = *kit::parse_colour(o->to);
    const std::vector<int> teams = table::parse_teams(o->teams);
    // Set by the callback through its reference capture, so it can be read only after edit_game
    // has returned.
    size_t found = 0;
    // The slots are those that have FROM on disk under the lock, not in an earlier read.
    const int code = edit_game(*o, [&](kit::TeamTable& table) {
      const std::vector<table::SlotWord> words = table::replace_words(table, {from}, to, teams);
      found = words.size();
      table::apply(table, words);
    });
    // Finding nothing adds this message but leaves the exit code as edit_game gave it.
    if (found == 0) out(both_forms(from) + " is in no slot of the teams chosen\n");
    return code;
  };
}

}  // namespace cli
