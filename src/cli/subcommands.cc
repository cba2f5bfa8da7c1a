/*
 * Gives each exit style the sentence shown at the foot of a subcommand's help, which must agree
 * with the codes run() returns.
 */
#include "cli/subcommands.h"

namespace cli {

const char* exit_codes(ExitStyle style) {
  switch (style) {
    case ExitStyle::kPlain:
      // Leaves for the return after the switch; with no default, a compiler can warn of a style
      // not handled.
      break;
    case ExitStyle::kFindings:
      return "Exit status: 0 nothing found, 1 found, 2 trouble or a wrong command line.";
    case ExitStyle::kFindingsWhenDryRun:
      return "Exit status: 0 done, 1 failed, 2 a wrong command line; with --dry-run 0 nothing "
             "to change, 1 changes pending, 2 trouble.";
    case ExitStyle::kFindingsUnlessFix:
      return "Exit status: 0 nothing found, 1 found, 2 trouble or a wrong command line; with "
             "--fix 0 done, 1 failed, 2 a wrong command line, and with --fix --dry-run 0 nothing "
             "to change, 1 changes pending, 2 trouble.";
  }
  return "Exit status: 0 done, 1 failed, 2 a wrong command line.";
}

}  // namespace cli
