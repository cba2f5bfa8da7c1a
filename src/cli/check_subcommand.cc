// paletas check: the clash rule's findings, each with its fix in --json, and with --fix the fixes
// set in FILE as set sets a colour.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/output.h"
#include "cli/rule_options.h"
#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/edits.h"
#include "table/finding_json.h"

namespace cli {

// Declares the options of check, hangs the usage checks on the command's callback and returns the
// action that does the work; both lambdas copy one shared pointer, so the parsed values outlive
// this call. The action turns the options into a rule once, then takes one of two paths. With
// --fix, edit_game runs the fixing on the table it holds under the lock, and what no fix clears is
// listed. Without it the file is only read, and the findings go out as JSON or text.
Action setup_check(CLI::App& command) {
  struct Options : EditOptions {
    RuleOptions rule;
    bool json = false, fix = false;
  };
  auto o = std::make_shared<Options>();
  add_game_file(command, o->path);
  add_rule_options(command, o->rule);
  CLI::Option* json =
      command.add_flag("--json", o->json, "Print the findings as JSON, each with its fix");
  CLI::Option* fix = command.add_flag(
      "--fix", o->fix,
      "Set the fix of each problem in FILE, under its lock as set does, until none is left that "
      "a fix clears");
  // The --fix path returns before the JSON one is reached, so the parser refuses the pair instead
  // of ignoring --json.
  json->excludes(fix);
  const EditFlags flags = add_edit_flags(command, *o);
  flags.dry_run->needs(fix);
  flags.backup->needs(fix);
  command.callback([o] {
    // This depends on two options, so it waits for the callback, when both are parsed.
    if (o->fix && o->path == "-")
      throw CLI::ValidationError("FILE",
                                 "is changed in place by --fix, so it cannot be standard "
                                 "input");
    check_rule_options(o->rule);
  });
  return [o] {
    const table::Rule rule = rule_of(o->rule);
    const std::string words = rule_words(o->rule, rule);
    // With every vision at once, each finding says its own.
    const bool say_vision = rule.visions.size() > 1;
    if (o->fix) {
      // Found and fixed on the file as it stands under the lock, not as an earlier read had it.
      std::vector<table::Finding> left;
      // The lambda fills left by reference; it is read only after edit_game returns.
      const int code = edit_game(*o, [&](kit::TeamTable& table) {
        const table::FixedTable fixed = table::fix_table(table, rule);
        table::apply(table, fixed.words);
        left = fixed.left;
      });
      for (const table::Finding& finding : left)
        out(describe_finding(finding, say_vision) + "; no fix clears it\n");
      outf("%zu problem%s %s (%s)\n", left.size(), plural(left.size()),
           o->dry_run ? "would be left" : "left", words.c_str());
      // The code is the edit's own; problems left over do not change it here.
      return code;
    }
    const table::Game game = read_game(o->path);
    const std::vector<table::Finding> findings = table::check_table(game.table, rule);
    if (o->json) {
      Json problems = Json::array();
      for (const table::Finding& finding : findings)
        problems.push_back(
            table::finding_json(finding, table::suggest_fix(game.table, finding, rule)));
      Json report = {{"file", o->path},
                     {"bytes", game.length},
                     {"measure", table::kMeasureNames[int(rule.measure)]},
                     {"threshold", rule.threshold}};
      // The report names a vision only when the option was typed, not when the rule uses its
      // default.
      if (o->rule.vision_given->count() > 0) report["vision"] = table::visions_name(rule.visions);
      report["problems"] = problems;
      out(json_text(report));
    } else {
      outf("%s: %lld bytes, the 89 team records load\n", o->path.c_str(),
           static_cast<long long>(game.length));
      for (const table::Finding& finding : findings)
        out(describe_finding(finding, say_vision) + "\n");
      outf("%zu problem%s (%s)\n", findings.size(), plural(findings.size()), words.c_str());
    }
    return findings.empty() ? 0 : 1;
  };
}

}  // namespace cli
