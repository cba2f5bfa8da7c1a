/*
 * Holds the pieces the subcommands build their command lines from, and the one path by which they
 * change a game file. Validators judge an option's text while the command line is parsed, so the
 * actions can convert it later without checking again. A change goes through edit_game, which
 * hands the edit to table::update_game and passes the result to report_update for the messages and
 * the exit code; failures are thrown past both to run().
 */
#include "cli/subcommand_parts.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <stdexcept>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/subcommands.h"
#include "formats/numbers.h"
#include "formats/text.h"
#include "table/game_io.h"

namespace cli {

// Zero takes the s as well: "0 slots", "1 slot", "2 slots".
const char* plural(size_t count) { return count == 1 ? "" : "s"; }

CLI::Validator whole_in(int64_t min, int64_t max) {
  // CLI11 reads an empty string as accepted and anything else as the error message. The second
  // argument is the description: whole_in(0, 65535) shows as 0..65535.
  return CLI::Validator(
      [min, max](std::string& text) {
        const formats::WholeNumber n = formats::read_whole(text, min, max);
        return n.fault == formats::NumberFault::kNone
                   ? std::string()
                   : formats::number_fault("the value", text, min, max, n.fault);
      },
      std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator one_of(const std::vector<std::string>& names) {
  std::string set;
  for (const std::string& name : names) set += (set.empty() ? "" : ",") + name;
  // The lambda holds its own copies of names and set, since the validator outlives this call. For
  // the names a and b the set is "a,b" and the description "{a,b}".
  return CLI::Validator(
      [names, set](std::string& text) {
        for (const std::string& name : names)
          if (text == name) return std::string();
        return formats::echoed(text) + " is not one of " + set;
      },
      "{" + set + "}");
}

std::string named(const std::string& path) { return path.empty() ? "the file name is empty" : ""; }

int whole(const std::string& text) {
  // The fault is not looked at here, so the text must have passed whole_in first, with bounds that
  // fit 32 bits; a wider range would pass there and fail to fit here.
  return int(formats::read_whole(text, INT32_MIN, INT32_MAX).value);
}

void add_game_file(CLI::App& command, std::string& path, const char* name) {
  command.add_option(name, path, "Game data file (tizal.1), or - for standard input")
      ->required()
      ->type_name(kind::kPath)
      ->check(named);
}

void add_edit_file(CLI::App& command, std::string& path) {
  command.add_option("FILE", path, "Game data file (tizal.1)")
      ->required()
      ->type_name(kind::kPath)
      ->check([](const std::string& path) {
        return path == "-" ? "FILE is changed in place, so it cannot be standard input"
                           : named(path);
      });
}

CLI::Option* add_output(CLI::App& command, std::string& path, const char* help) {
  return command.add_option("-o,--output", path, help)->type_name(kind::kPath)->check(named);
}

void add_template(CLI::App& command, std::string& path) {
  command
      .add_option("--template", path,
                  "Template image (the built-in one by default), or - for standard input")
      ->type_name(kind::kPath)
      ->check(named);
}

EditFlags add_edit_flags(CLI::App& command, EditOptions& o) {
  // For the subcommand "set" this gives "paletas set". The flags write into `o` when the command
  // line is parsed, so `o` must live until then.
  o.program = "paletas " + command.get_name();
  return {command.add_flag("--dry-run", o.dry_run, "List the changes and write nothing"),
          command.add_flag(
              "--backup", o.backup,
              "Copy FILE to a new FILE.bak (FILE.bak.2, ... when taken) before changing it")};
}

void add_edit_options(CLI::App& command, EditOptions& o) {
  add_edit_file(command, o.path);
  add_edit_flags(command, o);
}

namespace {

// How long a writer waits for another program's lock: table::kLockSeconds, or for tests only
// PALETAS_LOCK_SECONDS, so that a test of many writers at once on a slow machine counts lost
// updates rather than writers that gave up waiting.
double lock_seconds() {
  const char* given = std::getenv("PALETAS_LOCK_SECONDS");
  if (!given) return table::kLockSeconds;
  char* end = nullptr;
  const double seconds = std::strtod(given, &end);
  // An empty value leaves end at given, and "5s" stops at the s. The range is tested as a negation
  // so that NaN, which fails every comparison, is refused too.
  if (end == given || *end != '\0' || !(seconds >= 0 && seconds <= 3600))
    throw std::runtime_error("PALETAS_LOCK_SECONDS: \"" + std::string(given) +
                             "\" is not a number of seconds from 0 to 3600; nothing written");
  return seconds;
}

}  // namespace

namespace {

// Says what an update did, once it is on disk; the exit code.
int report_update(const EditOptions& o, const table::Update& update) {
  // The notes and warnings come before the count is looked at, so they are passed on even when no
  // slot changed.
  note(o.path, update.note);
  note("warning: " + o.path, update.warning);
  note("warning: " + o.path, update.elsewhere);
  if (!update.unguarded.empty())
    note("warning: " + o.path, "no journal guarded this save (" + update.unguarded +
                                   "); a crash during it could have left it half-written");
  note("warning: " + o.path, update.unrecorded);
  note(o.path, update.history_began);
  const size_t count = update.changes.size();
  if (count == 0) {
    out("no changes\n");
    return 0;
  }
  if (!o.dry_run) {
    note_done(std::to_string(count) + " slot" + plural(count) + " changed in " + o.path);
    if (!update.backup.empty()) out("backup: " + update.backup + "\n");
  }
  print_changes(update.changes);
  // Here 1 means changes pending; run() gives a failed dry run 2, so a script can tell them apart.
  if (o.dry_run) {
    outf("%zu slot%s would change; nothing written (dry run)\n", count, plural(count));
    return 1;
  }
  outf("%zu slot%s changed in %s\n", count, plural(count), o.path.c_str());
  return 0;
}

}  // namespace

int edit_game(const EditOptions& o, const std::function<void(kit::TeamTable&)>& edit) {
  // lock_seconds() is evaluated before update_game is entered, so a bad PALETAS_LOCK_SECONDS
  // throws with FILE untouched, as its message says.
  return report_update(
      o, table::update_game(system_files(), o.path, edit,
                            {o.dry_run, o.backup, lock_seconds(), nullptr, o.program}));
}

int edit_game(const EditOptions& o,
              const std::function<void(const kit::FoundHistory&, kit::TeamTable&)>& edit) {
  // A lambda's parameters choose between the overloads, as std::function takes only a callable
  // that fits its signature.
  return report_update(
      o, table::update_game(system_files(), o.path, edit,
                            {o.dry_run, o.backup, lock_seconds(), nullptr, o.program}));
}

}  // namespace cli
