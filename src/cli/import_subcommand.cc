// paletas import: a kit pack or a kit code checked whole, then its colours set in FILE.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "table/edits.h"
#include "table/kit_code.h"
#include "table/pack.h"

namespace cli {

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

}  // namespace cli
