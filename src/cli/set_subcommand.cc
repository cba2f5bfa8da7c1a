// paletas set: one colour slot set on one or many teams, from its levels or a hex colour.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/kit_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "formats/text.h"
#include "kit/colour.h"
#include "table/edits.h"
#include "table/selectors.h"

namespace cli {

// Registers the options of a one-slot change and returns the action that makes it. Parsing fills
// one shared Options; the action then turns its text into a slot number, a colour and one SlotWord
// per team, and edit_game does the locking, writing and reporting.
Action setup_set(CLI::App& command) {
  struct Options : EditOptions {
    std::string teams, slot, hex;
    std::vector<std::string> rgb;
  };
  // CLI11 keeps references to these fields until it parses, after this function has returned, so
  // both lambdas share ownership of them.
  auto o = std::make_shared<Options>();
  add_edit_options(command, *o);
  add_teams(command, "TEAMS", o->teams, "Number, name, range A-B, comma list or all")->required();
  add_slot(command, o->slot)->required();
  CLI::Option* rgb = add_levels(command, o->rgb);
  CLI::Option* hex =
      command
          .add_option("--hex", o->hex,
                      "Colour as RRGGBB or #RRGGBB, each channel rounded to its nearest level")
          ->type_name("RRGGBB")
          ->check(CLI::Validator(
              [](std::string& text) {
                return kit::parse_hex(text)
                           ? std::string()
                           : "takes six hex digits RRGGBB, not " + formats::echoed(text);
              },
              ""));
  rgb->excludes(hex);
  command.callback([o] {
    // excludes() refuses the two forms together but not the lack of both, which is caught here as
    // a usage error.
    if (o->rgb.empty() && o->hex.empty())
      throw CLI::ValidationError("set", "give R G B or --hex RRGGBB");
  });
  return [o] {
    const int slot = slot_of(o->slot);
    // The dereference relies on the --hex validator having parsed the same text already.
    const kit::Components colour = o->hex.empty() ? levels_of(o->rgb) : *kit::parse_hex(o->hex);
    std::vector<table::SlotWord> words;
    for (int team : table::parse_teams(o->teams))
      words.push_back({team, slot, kit::encode_word(colour)});
    return edit_game(*o, [&](kit::TeamTable& table) { table::apply(table, words); });
  };
}

}  // namespace cli
