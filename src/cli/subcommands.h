// The subcommands of the command line, as one table: name, one-line help, how its exit codes
// read, and the setup that adds its options and returns what it runs. Each setup is in a file of
// its own, NAME_subcommand.cc (palette and replace share palette_subcommands.cc): its options in a
// struct of its own, and an action that calls the table operations, prints through cli/io.h and
// returns the exit code; failures are thrown as table::Failure and reported by run().
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace cli {

// What a subcommand runs once its command line is read; returns the exit code.
using Action = std::function<int()>;

// The kinds of value on the command line, as the help names them (CLI11's type names). The bash
// completion goes by them: file names for a path, folders for a folder, team and slot names, and
// nothing for a number or another kind; a choice of words by its set ("{uniform,...}").
namespace kind {
inline constexpr char kPath[] = "PATH";
inline constexpr char kFolder[] = "FOLDER";
inline constexpr char kTeam[] = "TEAM";
inline constexpr char kTeams[] = "TEAMS";
inline constexpr char kSlot[] = "SLOT";
inline constexpr char kPart[] = "PART";  // a part of a kit (table::kPartNames) or a slot
inline constexpr char kNumber[] = "NUMBER";
inline constexpr char kColour[] = "COLOUR";
}  // namespace kind

enum class ExitStyle {
  kPlain,               // 0 done, 1 failed, 2 the command line is wrong
  kFindings,            // 0 nothing found, 1 found something, 2 trouble, as diff(1)
  kFindingsWhenDryRun,  // kPlain; with --dry-run kFindings: 1 is "changes pending"
  kFindingsUnlessFix,   // kFindings; with --fix, which changes FILE, kFindingsWhenDryRun
};

// The exit codes of a style, as its help shows them.
const char* exit_codes(ExitStyle style);

struct Subcommand {
  const char* name;
  const char* help;
  ExitStyle exit_style;
  Action (*setup)(CLI::App& command);
};

Action setup_teams(CLI::App& command);
Action setup_show(CLI::App& command);
Action setup_set(CLI::App& command);
Action setup_copy(CLI::App& command);
Action setup_export(CLI::App& command);
Action setup_import(CLI::App& command);
Action setup_code(CLI::App& command);
Action setup_history(CLI::App& command);
Action setup_restore(CLI::App& command);
Action setup_diff(CLI::App& command);
Action setup_check(CLI::App& command);
Action setup_fixtures(CLI::App& command);
Action setup_palette(CLI::App& command);
Action setup_replace(CLI::App& command);
Action setup_render(CLI::App& command);
Action setup_sheet(CLI::App& command);
Action setup_demo(CLI::App& command);
Action setup_studio(CLI::App& command);

inline constexpr Subcommand kSubcommands[] = {
    {"teams", "List the 89 team numbers and names", ExitStyle::kPlain, setup_teams},
    {"show", "Show the colour slots of teams (all by default)", ExitStyle::kPlain, setup_show},
    {"set", "Set one colour slot on one or many teams", ExitStyle::kFindingsWhenDryRun, setup_set},
    {"copy", "Copy one team's colours onto others", ExitStyle::kFindingsWhenDryRun, setup_copy},
    {"export", "Write teams' colours (all by default) as a kit pack", ExitStyle::kPlain,
     setup_export},
    {"import", "Check a kit pack or a kit code whole, then set its colours",
     ExitStyle::kFindingsWhenDryRun, setup_import},
    {"code", "Print teams' colours as a kit code: one line to paste in a chat or a post",
     ExitStyle::kPlain, setup_code},
    {"history", "List the saves that FILE's history keeps, each with what it changed",
     ExitStyle::kPlain, setup_history},
    {"restore", "Put teams back as they were just after a save of FILE's history",
     ExitStyle::kFindingsWhenDryRun, setup_restore},
    {"diff", "Slots whose colours differ between two game files", ExitStyle::kFindings, setup_diff},
    {"check", "Look for bit 15 and kit clashes, and fix them", ExitStyle::kFindingsUnlessFix,
     setup_check},
    {"fixtures", "The kit each side of a group wears in each fixture, and the grid of them",
     ExitStyle::kFindings, setup_fixtures},
    {"palette", "List every colour the teams use, the most used first", ExitStyle::kPlain,
     setup_palette},
    {"replace", "Make one colour another wherever it stands", ExitStyle::kFindingsWhenDryRun,
     setup_replace},
    {"render", "Draw one team's preview as a PNG", ExitStyle::kPlain, setup_render},
    {"sheet", "Draw all 89 teams in a grid as a PNG", ExitStyle::kPlain, setup_sheet},
    {"demo", "Make a demo game folder: tizal.1 and mitad.bmp", ExitStyle::kPlain, setup_demo},
    {"studio", "Edit all 89 kits in the browser, served on 127.0.0.1 only", ExitStyle::kPlain,
     setup_studio},
};

}  // namespace cli
