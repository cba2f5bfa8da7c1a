/*
 * Turns the --measure, --threshold and --vision options into the rule that findings are judged by,
 * and into words that describe it. The order matters: add_rule_options registers the options,
 * check_rule_options runs once all of them are parsed, and only then may rule_of read them, since
 * it dereferences results without testing them. RuleOptions carries the texts between these steps,
 * together with the --vision option itself.
 */
#include "cli/rule_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

#include "cli/subcommand_parts.h"
#include "cli/subcommands.h"
#include "formats/numbers.h"
#include "formats/text.h"

namespace cli {
namespace {

// %g drops trailing zeros, so a maximum of 100 reads "0..100".
std::string range_of(table::Measure measure) {
  char text[32];
  std::snprintf(text, sizeof text, "0..%g", table::max_threshold(measure));
  return text;
}

// The option's check admits only names of kMeasureNames, but it does not see a value the caller
// put in beforehand, so the starting measure must be a known name too.
table::Measure measure_of(const RuleOptions& o) { return *table::measure_by_name(o.measure); }

}  // namespace

void add_rule_options(CLI::App& command, RuleOptions& o) {
  const std::vector<std::string> measures(std::begin(table::kMeasureNames),
                                          std::end(table::kMeasureNames));
  command
      .add_option("--measure", o.measure,
                  "How colours' distance is measured: ciede2000 (the default: as people see "
                  "differences) or rgb (the preview's red, green and blue, as before)")
      ->type_name("MEASURE")
      ->check(one_of(measures));
  char help[200];
  // The numbers come from the measures' own constants, so the help follows when a default or a
  // maximum changes. add_option copies the text, so this local buffer need not outlive the call.
  std::snprintf(help, sizeof help,
                "Colours closer than this clash: a decimal number %s with ciede2000 (default %g), "
                "%s with rgb (default %g)",
                range_of(table::Measure::kCiede2000).c_str(), table::kCiede2000Threshold,
                range_of(table::Measure::kRgb).c_str(), table::kRgbThreshold);
  command.add_option("--threshold", o.threshold, help)
      ->type_name(kind::kNumber)
      ->check(CLI::Validator(
          [](std::string& text) {
            // Its range is its measure's, checked once every option is read.
            return formats::read_decimal(text, 0, std::numeric_limits<double>::max())
                       ? std::string()
                       : "the threshold " + formats::echoed(text) + " is not a decimal number";
          },
          range_of(table::Measure::kRgb)));
  // This list is only what the help shows in braces; visions_by_name decides what is accepted,
  // severities such as deutan:0.6 included.
  std::string choices;
  for (const std::string& choice : table::vision_choices())
    choices += (choices.empty() ? "" : ",") + choice;
  // Kept so that rule_words can later ask whether --vision was typed. The command owns the option,
  // so the pointer holds only as long as the command does.
  o.vision_given =
      command
          .add_option("--vision", o.vision,
                      "Measure the distances as a viewer with this vision sees the colours: "
                      "normal (the default), deutan or protan (red-green colour blindness), "
                      "tritan (blue-yellow), greyscale (a black-and-white screen), each of the "
                      "three with a severity 0.1..1 as deutan:0.6 (1 when none is given), or all "
                      "(every full one at once, each finding saying its own)")
          ->type_name("VISION")
          ->check(CLI::Validator(
              [](std::string& text) {
                return table::visions_by_name(text)
                           ? std::string()
                           : formats::echoed(text) + " " + table::vision_fault(text);
              },
              "{" + choices + "}"));
}

// Needs the whole command line read, because --threshold may stand before the --measure that sets
// its range. A failure is thrown as CLI11's own validation error.
void check_rule_options(const RuleOptions& o) {
  if (o.threshold.empty()) return;
  const table::Measure measure = measure_of(o);
  if (!formats::read_decimal(o.threshold, 0, table::max_threshold(measure)))
    throw CLI::ValidationError("--threshold", "the threshold " + formats::echoed(o.threshold) +
                                                  " is not a decimal number in " +
                                                  range_of(measure) + " (" + o.measure + ")");
}

// With no threshold given, the measure's default from default_rule stays. Otherwise the text is
// read with the same bounds as in check_rule_options, which must have passed for the dereference
// to hold.
table::Rule rule_of(const RuleOptions& o) {
  table::Rule rule = table::default_rule(*table::visions_by_name(o.vision), measure_of(o));
  if (!o.threshold.empty())
    rule.threshold = *formats::read_decimal(o.threshold, 0, table::max_threshold(rule.measure));
  return rule;
}

// A threshold of 48 with rgb and --vision protan gives "colour distance threshold 48, protan
// vision". Without `always`, the vision is left out unless --vision was typed.
std::string rule_words(const RuleOptions& o, const table::Rule& rule, bool always) {
  char words[80];
  std::snprintf(words, sizeof words, "%s threshold %g",
                rule.measure == table::Measure::kRgb ? "colour distance" : "CIEDE2000",
                rule.threshold);
  std::string text = words;
  // The pointer is tested first because it is null until the option is registered. More than one
  // vision reads as all of them, and otherwise visions[0] must exist.
  if (always || (o.vision_given && o.vision_given->count() > 0))
    text += rule.visions.size() > 1 ? ", all visions"
                                    : ", " + table::vision_name(rule.visions[0]) + " vision";
  return text;
}

}  // namespace cli
