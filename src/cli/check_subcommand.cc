// paletas check: the clash rule's findings, each with its fix in --json, and with --fix the fixes
// set in FILE as set sets a colour.
#include <CLI/CLI.hpp>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "formats/numbers.h"
#include "formats/text.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/edits.h"
#include "table/finding_json.h"
#include "table/vision.h"

namespace cli {

// Declares the options of check on `command` and returns the action that does the work, so nothing
// is read from FILE until the action is called. Without --fix the exit code is 0 for no findings
// and 1 for some; with --fix it is the code edit_game gives.
Action setup_check(CLI::App& command) {
  // The threshold stays text until the action runs, so that the validator and the action read it
  // with the same read_decimal.
  struct Options : EditOptions {
    std::string threshold = "48", vision = "normal";
    bool json = false, fix = false;
  };
  // Shared ownership, because the parser writes into these fields and the returned action reads
  // them after this function has returned.
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  command
      .add_option("--threshold", o->threshold,
                  "Colours closer than this clash: a decimal number 0..442 (default 48)")
      ->type_name(kind::kNumber)
      ->check(CLI::Validator(
          [](std::string& text) {
            // An empty string tells CLI11 that the value is accepted; any other string becomes the
            // error message.
            return formats::read_decimal(text, 0, table::kMaxColourDistance)
                       ? std::string()
                       : "the threshold " + formats::echoed(text) +
                             " is not a decimal number in 0..442";
          },
          "0..442"));
  // Said in the output only when asked for, so that a check without it prints what it always did.
  const CLI::Option* vision =
      command
          .add_option("--vision", o->vision,
                      "Measure the distances as a viewer with this vision sees the colours: "
                      "normal (the default), deutan or protan (red-green colour blindness)")
          ->type_name("VISION")
          ->check(one_of(std::vector<std::string>(std::begin(table::kVisionNames),
                                                  std::end(table::kVisionNames))));
  CLI::Option* json =
      command.add_flag("--json", o->json, "Print the findings as JSON, each with its fix");
  CLI::Option* fix = command.add_flag(
      "--fix", o->fix,
      "Set the fix of each problem in FILE, under its lock as set does, until none is left that "
      "a fix clears");
  json->excludes(fix);
  const EditFlags flags = add_edit_flags(command, *o);
  // A plain check writes nothing, so --dry-run and --backup are refused unless --fix is given too.
  flags.dry_run->needs(fix);
  flags.backup->needs(fix);
  command.callback([o] {
    if (o->fix && o->path == "-")
      throw CLI::ValidationError("FILE",
                                 "is changed in place by --fix, so it cannot be standard "
                                 "input");
  });
  return [o, vision] {
    // Dereferenced without a test: the validator has refused any text that read_decimal cannot
    // read, and the default 48 is in range.
    const double threshold = *formats::read_decimal(o->threshold, 0, table::kMaxColourDistance);
    const table::Vision seen = *table::vision_by_name(o->vision);
    // Depends on the option being given, not on its value, so an explicit --vision normal is named
    // in the output as well.
    const std::string in_vision = vision->count() > 0 ? ", " + o->vision + " vision" : "";
    if (o->fix) {
      // Found and fixed on the file as it stands under the lock, not as an earlier read had it.
      std::vector<table::Finding> left;
      // The callback fills `left` while the table is being edited; it is printed only after
      // edit_game returns.
      const int code = edit_game(*o, [&](kit::TeamTable& table) {
        const table::FixedTable fixed = table::fix_table(table, threshold, seen);
        table::apply(table, fixed.words);
        left = fixed.left;
      });
      for (const table::Finding& finding : left)
        out(describe_finding(finding) + "; no fix clears it\n");
      outf("%zu problem%s %s (colour distance threshold %g%s)\n", left.size(), plural(left.size()),
           o->dry_run ? "would be left" : "left", threshold, in_vision.c_str());
      // Problems that remain do not alter the code.
      return code;
    }
    const table::Game game = read_game(o->path);
    const std::vector<table::Finding> findings = table::check_table(game.table, threshold, seen);
    if (o->json) {
      Json problems = Json::array();
      // Each fix is worked out against the table as read, without the other fixes applied.
      for (const table::Finding& finding : findings)
        problems.push_back(
            table::finding_json(finding, table::suggest_fix(game.table, finding, threshold, seen)));
      Json report = {{"file", o->path}, {"bytes", game.length}, {"threshold", threshold}};
      if (vision->count() > 0) report["vision"] = o->vision;
      report["problems"] = problems;
      out(json_text(report));
    } else {
      outf("%s: %lld bytes, the 89 team records load\n", o->path.c_str(),
           static_cast<long long>(game.length));
      for (const table::Finding& finding : findings) out(describe_finding(finding) + "\n");
      outf("%zu problem%s (colour distance threshold %g%s)\n", findings.size(),
           plural(findings.size()), threshold, in_vision.c_str());
    }
    return findings.empty() ? 0 : 1;
  };
}

}  // namespace cli
