// paletas demo: a demo game folder, a tizal.1 of plausible kits and the template mitad.bmp.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/subcommands.h"
#include "cli/user_terms.h"
#include "table/demo.h"

namespace cli {

Action setup_demo(CLI::App& command) {
  struct Options {
    std::string dir;
    bool force = false;
  };
  auto o = std::make_shared<Options>();
  command.add_option("DIR", o->dir, "Folder to write into (made when missing)")
      ->required()
      ->type_name(kind::kFolder)
      ->check([](const std::string& dir) { return dir.empty() ? "DIR is empty" : ""; });
  command.add_flag("--force", o->force, "Replace an existing tizal.1 and mitad.bmp");
  return [o] {
    const table::DemoFolder folder = table::write_demo_folder(system_files(), o->dir, o->force);
    // As the system writes a path: ".\tizal.1" on Windows.
    for (const std::string& name : folder.made) out("made " + shown_path(name) + "\n");
    for (const std::string& name : folder.kept)
      out("kept " + shown_path(name) + ", which was there already\n");
    return 0;
  };
}

}  // namespace cli
