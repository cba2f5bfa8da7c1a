// The clash rule's options, as check and fixtures take them: --measure, --threshold and --vision.
#pragma once

#include <string>

#include "table/clash.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cli {

struct RuleOptions {
  std::string measure = table::kMeasureNames[0];
  std::string threshold;  // the measure's default when not given
  std::string vision = "normal";
  const CLI::Option* vision_given = nullptr;  // said in the output only when asked for
};

// Adds the three options.
void add_rule_options(CLI::App& command, RuleOptions& o);
// Throws CLI11's usage error when the threshold is past its measure's range; for the command's
// callback, once every option is read.
void check_rule_options(const RuleOptions& o);
// The rule the options give, once checked.
table::Rule rule_of(const RuleOptions& o);

// The summary's words for the rule: "colour distance threshold 48" for rgb, as it always was;
// "CIEDE2000 threshold 35"; then ", deutan vision" or ", all visions" when a vision was asked for
// (or `always`).
std::string rule_words(const RuleOptions& o, const table::Rule& rule, bool always = false);

}  // namespace cli
