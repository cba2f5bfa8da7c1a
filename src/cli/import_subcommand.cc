// paletas import: a kit pack or a kit code checked whole, then its colours set in FILE.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "kit/colour.h"
#include "kit/team_names.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/kit_code.h"
#include "table/pack.h"
#include "table/pack_bases.h"

namespace cli {

namespace {

std::string colour_text(uint16_t word) {
  return kit::preview_hex(word) + " (" + kit::word_hex(word) + ")";
}

// The refusal of a pack whose bases show that another program changed slots it changes too: the
// count, each slot with both colours, and how to choose.
table::Failure conflicting(const std::string& path, const std::string& source,
                           const std::vector<table::BaseConflict>& conflicts) {
  const size_t count = conflicts.size();
  const std::string colours = count == 1 ? "a colour" : std::to_string(count) + " colours";
  table::Failure failure(faults::Code::kImportConflict, path,
                         "another program changed " + colours + " of " + path +
                             " since the pack was made, and the pack changes " +
                             (count == 1 ? "it" : "them") + " too; nothing written",
                         {{"file", path}, {"count", int64_t(count)}});
  std::vector<table::Failure> lines;
  for (const table::BaseConflict& c : conflicts)
    lines.emplace_back(source, "team " + std::to_string(c.team) + " (" + kit::team_name(c.team) +
                                   ") " + kit::kSlots[c.slot].name + ": the file holds " +
                                   colour_text(c.file) + ", the pack " + colour_text(c.pack));
  lines.emplace_back(
      "import again with --overwrite to set the pack's colours there too, or with "
      "--keep-file to keep the file's there and import the rest");
  failure.add_others(std::move(lines), 0);
  return failure;
}

}  // namespace

Action setup_import(CLI::App& command) {
  struct Options : EditOptions {
    std::string pack;
    bool overwrite = false;
    bool keep_file = false;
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
  CLI::Option* overwrite = command.add_flag(
      "--overwrite", o->overwrite,
      "Where another program changed a slot since the pack's base, set the pack's colour");
  command
      .add_flag("--keep-file", o->keep_file,
                "Where another program changed a slot since the pack's base, keep the file's "
                "colour and import the rest")
      ->excludes(overwrite);
  return [o] {
    // A code given on the command line is its own text; a file or standard input may hold a pack
    // or, anywhere in a text, a code.
    const std::string source = o->pack == "-" ? std::string("standard input") : o->pack;
    const table::Pack pack = table::find_code(o->pack) == 0
                                 ? table::Pack{table::read_code(o->pack, "CODE"), {}}
                                 : table::read_whole_pack_or_code(read_pack_text(o->pack), source);
    const table::OnConflict on = o->overwrite   ? table::OnConflict::kPack
                                 : o->keep_file ? table::OnConflict::kFile
                                                : table::OnConflict::kRefuse;
    // Measured against the file as it stands under the lock, so that a save of another program's
    // just before is seen.
    return edit_game(*o, [&](kit::TeamTable& table) {
      const std::vector<table::BaseConflict> conflicts = table::apply_pack(table, pack, on);
      if (!conflicts.empty()) throw conflicting(o->path, source, conflicts);
    });
  };
}

}  // namespace cli
