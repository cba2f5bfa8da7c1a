// paletas studio: the studio's run on FILE from the command line, with what it says on standard
// output as it starts, and where the unsaved changes went when it stops.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/run.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "studio/run.h"
#include "table/failure.h"

namespace cli {
namespace {

// What on_studio_serving was given.
std::function<void()>& studio_serving() {
  static std::function<void()> then;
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

}  // namespace

void on_studio_serving(std::function<void()> then) { studio_serving() = std::move(then); }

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
      if (studio_serving()) studio_serving()();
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
    events.warning = [](const std::string& text) {
      std::cerr << "paletas: warning: " << text << "\n";
    };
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
          " are kept in " + ending.file +
          (ending.offered_next ? ": the next paletas studio " + o->path + " offers them back, or"
                               : ":") +
          " paletas import " + o->path + " " + ending.file + " brings them in\n");
    for (const std::string& earlier : ending.earlier)
      out("Unsaved changes an earlier run left are still kept in " + earlier +
          ", not brought back: the next paletas studio " + o->path + " offers them again\n");
    return 0;
  };
}

}  // namespace cli
