// paletas studio: the studio's run on FILE from the command line, with what it says on standard
// output as it starts, and where the unsaved changes went when it stops.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/run.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "cli/user_terms.h"
#include "studio/run.h"
#include "table/failure.h"

namespace cli {
namespace {

// What on_studio_browser was given.
std::function<void(bool)>& studio_browser() {
  static std::function<void(bool)> then;
  return then;
}

// A moment as people here read it: the local date and time to the minute.
std::string local_time(int64_t seconds) {
  const std::time_t at = std::time_t(seconds);
  const std::tm* local = std::localtime(&at);
  char text[32];
  if (!local || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0) return "?";
  return text;
}

// How the next run is started to offer the unsaved changes `how` ("back", "again").
std::string offered_again(const std::string& path, const char* how) {
  if (explorer_terms()) return "start " + own_name() + " again and the studio offers them " + how;
  return "the next " + command_line({"studio", path}) + " offers them " + how;
}

// The command that brings the unsaved changes kept in `pack` into `path`.
std::string brought_in(const std::string& path, const std::string& pack) {
  const std::string command = command_line({"import", path, pack}) + " brings them in";
  return explorer_terms() ? "in a console opened in this folder, " + command : command;
}

}  // namespace

void on_studio_browser(std::function<void(bool)> then) { studio_browser() = std::move(then); }

Action setup_studio(CLI::App& command) {
  struct Options {
    std::string path, template_path, port = "0";
    bool no_open = false, backup = false;
  };
  auto o = std::make_shared<Options>();
  add_edit_file(command, o->path);
  command.add_option("--port", o->port, "Port on 127.0.0.1 (0, the default: any free one)")
      ->type_name(kind::kNumber)
      ->check(whole_in(0, 65535));
  command.add_flag("--no-open", o->no_open,
                   "Print the address and open no browser (else the system's default one, or the "
                   "program PALETAS_BROWSER names)");
  command
      .add_option("--template", o->template_path,
                  "Template image (mitad.bmp beside FILE by default)")
      ->type_name(kind::kPath)
      ->check(named);
  command.add_flag(
      "--backup", o->backup,
      "Copy FILE to a new FILE.bak (FILE.bak.2, ... when taken) before the first save");
  return [o] {
    studio::RunOptions options;
    options.path = o->path;
    options.template_path = o->template_path;
    options.port = whole(o->port);
    options.open = !o->no_open;
    options.backup = o->backup;
    // The program that opens the page, for those whose xdg-open picks the wrong one.
    if (const char* browser = std::getenv("PALETAS_BROWSER")) options.browser = browser;
    studio::RunEvents events;
    events.note = note;
    events.serving = [](const std::string& address) {
      out("Studio: " + address + "\n");
      flush_output();
    };
    events.browser = [](bool opened) {
      if (studio_browser()) studio_browser()(opened);
      flush_output();
    };
    events.last_run_found = [o](const studio::LastRunFound& found) {
      if (found.teams == 0)
        out("The unsaved changes left in " + found.file + " are in " + o->path +
            " already: it is removed\n");
      else
        out("Unsaved changes of " + std::to_string(found.teams) + " team" + plural(found.teams) +
            " that a run left at " + local_time(found.time) + " are kept in " + found.file +
            ": the page offers to bring them back\n");
      flush_output();
    };
    events.warning = [](const std::string& text) { err("paletas: warning: " + text + "\n"); };
    const studio::Ending ending = studio::run(options, events);
    if (ending.failure) {
      // No file for them: they go to standard output, whence they can still be kept.
      out(ending.pack);
      flush_output();
      throw table::Failure(ending.failure->place(),
                           ending.failure->reason() + "; the pack is on standard output");
    }
    if (ending.teams > 0)
      out("Unsaved changes of " + std::to_string(ending.teams) + " team" + plural(ending.teams) +
          " are kept in " + shown_path(ending.file) +
          (ending.offered_next ? ": " + offered_again(o->path, "back") + ", or " : ": ") +
          brought_in(o->path, ending.file) + "\n");
    for (const std::string& earlier : ending.earlier)
      out("Unsaved changes an earlier run left are still kept in " + shown_path(earlier) +
          ", not brought back: " + offered_again(o->path, "again") + "\n");
    return 0;
  };
}

}  // namespace cli
