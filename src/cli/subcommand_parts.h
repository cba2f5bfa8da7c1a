// What the subcommands share: how they take files, numbers and words, the options of a change, and
// the change itself, made under FILE's lock and then reported (the teams, slots, parts and levels
// they take are kit_options.h's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/history.h"
#include "kit/kit_record.h"

namespace CLI {
class App;
class Option;
class Validator;
}  // namespace CLI

namespace cli {

const char* plural(size_t count);

// Accepts only a whole decimal number within min..max, for options whose mistakes are usage
// errors.
CLI::Validator whole_in(int64_t min, int64_t max);

// A word out of `names`, for an option whose mistakes are usage errors; its description, the set
// in braces, is what the completion offers.
CLI::Validator one_of(const std::vector<std::string>& names);

// An empty name names no file; "the file is missing" would send the user looking for one.
std::string named(const std::string& path);

// A number a validator has let through.
int whole(const std::string& text);

// A game file that is read: a name, or - for standard input.
void add_game_file(CLI::App& command, std::string& path, const char* name = "FILE");
// A game file that is changed in place: a name, never standard input.
void add_edit_file(CLI::App& command, std::string& path);

// -o/--output: a file written, or - for standard output.
CLI::Option* add_output(CLI::App& command, std::string& path, const char* help);
// --template: the template image the pictures are drawn from.
void add_template(CLI::App& command, std::string& path);

struct EditOptions {
  std::string path;
  bool dry_run = false;
  bool backup = false;
  std::string program;  // as FILE's history names the save: "paletas set"
};

struct EditFlags {
  CLI::Option* dry_run;
  CLI::Option* backup;
};
// --dry-run and --backup; and the program's name for the history, from the subcommand's.
EditFlags add_edit_flags(CLI::App& command, EditOptions& o);
// FILE changed in place, --dry-run and --backup.
void add_edit_options(CLI::App& command, EditOptions& o);

// Changes FILE with `edit` under its lock; then, with the change on disk, says what it was. The
// exit code: 0 done; with --dry-run 0 nothing to change, 1 changes pending.
int edit_game(const EditOptions& o, const std::function<void(kit::TeamTable&)>& edit);
// The same, `edit` given FILE's history too, read under the same lock.
int edit_game(const EditOptions& o,
              const std::function<void(const kit::FoundHistory&, kit::TeamTable&)>& edit);

}  // namespace cli
