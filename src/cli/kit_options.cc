#include "cli/kit_options.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <functional>
#include <string_view>

#include "cli/subcommands.h"
#include "formats/numbers.h"
#include "formats/text.h"
#include "kit/kit_record.h"
#include "table/selectors.h"

namespace cli {
namespace {

// A check whose description is empty, so that the help shows the option's kind alone.
CLI::Validator check(std::function<std::string(const std::string&)> fault) {
  return CLI::Validator([fault](std::string& text) { return fault(text); }, "");
}

// What a selector says is wrong with it, or "" when it names teams.
std::string teams_fault(const std::string& selector) {
  try {
    table::parse_teams(selector);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// "skin" of "skin1": a slot's name without its number.
std::string_view stem_of(std::string_view name) {
  return name.substr(0, name.find_first_of("0123456789"));
}

// "hair, footwear, skin1..4, shirt1..3, ...": the slot table's names, each numbered run of one
// name as one.
std::string slot_runs() {
  std::string runs;
  for (int slot = 0; slot < kit::kSlotCount;) {
    const std::string_view name = kit::kSlots[slot].name, stem = stem_of(name);
    int last = slot;
    while (stem != name && last + 1 < kit::kSlotCount &&
           stem_of(kit::kSlots[last + 1].name) == stem)
      ++last;
    runs += (runs.empty() ? "" : ", ") + std::string(name);
    if (last > slot) runs += ".." + std::string(kit::kSlots[last].name).substr(stem.size());
    slot = last + 1;
  }
  return runs;
}

// "uniform, hair-and-skin, all, ...": the part table's names, with `marked` after one of them.
std::string part_list(const std::string& marked_name = "", const char* marked = "") {
  std::string list;
  for (const char* name : table::kPartNames)
    list += (list.empty() ? "" : ", ") + std::string(name) + (name == marked_name ? marked : "");
  return list;
}

// " (32..63 set bit 15)": the levels of blue that only a word with bit 15 has.
std::string bit_15_levels() {
  return " (" + std::to_string(kit::kLevelMax + 1) + ".." + std::to_string(kit::kBlueMax) +
         " set bit 15)";
}

// What is wrong with `text` as a level of `c`, or "".
std::string level_fault(kit::Component c, const std::string& text) {
  const formats::WholeNumber n = formats::read_whole(text, 0, kit::component_max(c));
  if (n.fault == formats::NumberFault::kNone) return "";
  return formats::number_fault(kit::component_name(c), text, 0, kit::component_max(c), n.fault) +
         (c == kit::Component::kBlue ? bit_15_levels() : "");
}

}  // namespace

CLI::Option* add_teams(CLI::App& command, const char* name, std::string& selector,
                       const std::string& help) {
  return command.add_option(name, selector, help)
      ->type_name(kind::kTeams)
      ->check(check(teams_fault));
}

CLI::Option* add_teams(CLI::App& command, const char* name, std::vector<std::string>& selectors,
                       const std::string& help) {
  return command.add_option(name, selectors, help)
      ->type_name(kind::kTeams)
      ->check(check(teams_fault));
}

std::vector<int> teams_of(const std::vector<std::string>& selectors) {
  std::vector<int> teams;
  std::vector<bool> taken(kit::kTeamCount + 1, false);
  for (const std::string& selector : selectors) {
    for (int team : table::parse_teams(selector)) {
      if (!taken[team]) teams.push_back(team);
      taken[team] = true;
    }
  }
  return teams;
}

CLI::Option* add_one_team(CLI::App& command, const char* name, std::string& selector,
                          const std::string& help) {
  const std::string what = command.get_name();
  return command.add_option(name, selector, help)
      ->type_name(kind::kTeam)
      ->check(check([what](const std::string& text) {
        const std::string fault = teams_fault(text);
        if (!fault.empty()) return fault;
        return table::parse_teams(text).size() == 1
                   ? std::string()
                   : what + " takes one team, not " + formats::echoed(text);
      }));
}

int one_team(const std::string& selector) { return table::parse_teams(selector).front(); }

CLI::Option* add_slot(CLI::App& command, std::string& slot) {
  return command.add_option("SLOT", slot, slot_runs())
      ->type_name(kind::kSlot)
      ->check(check([](const std::string& name) {
        return table::slot_by_name(name)
                   ? std::string()
                   : "unknown slot \"" + formats::echoed(name) + "\"" + table::slot_guess(name) +
                         " (slots are " + table::slot_names() + ")";
      }));
}

int slot_of(const std::string& name) { return *table::slot_by_name(name); }

CLI::Option* add_part(CLI::App& command, std::string& part) {
  // A part is a set of slots, and each slot one on its own.
  return command.add_option("--part", part, part_list(part, " (default)") + ", or one slot")
      ->type_name(kind::kPart)
      ->check(check([](const std::string& name) {
        return table::slots_named(name)
                   ? std::string()
                   : "\"" + formats::echoed(name) + "\" is not one of " + part_list() +
                         " or a slot" + table::slot_guess(name) + " (" + table::slot_names() + ")";
      }));
}

table::SlotRange part_of(const std::string& name) { return *table::slots_named(name); }

CLI::Option* add_levels(CLI::App& command, std::vector<std::string>& levels) {
  CLI::Option* option =
      command
          .add_option("RGB", levels,
                      "Red and green 0.." + std::to_string(kit::kLevelMax) + ", blue 0.." +
                          std::to_string(kit::kBlueMax) + bit_15_levels())
          ->expected(3)
          ->type_name(kind::kNumber);
  // Each level by its own name and range: the first is red, the second green, the third blue.
  for (int i = 0; i < 3; ++i) {
    const kit::Component c = kit::kComponentsInOrder[i];
    option->check(
        check([c](const std::string& text) { return level_fault(c, text); }).application_index(i));
  }
  return option;
}

kit::Components levels_of(const std::vector<std::string>& levels) {
  int values[3];
  for (int i = 0; i < 3; ++i)
    values[i] = int(
        formats::read_whole(levels[i], 0, kit::component_max(kit::kComponentsInOrder[i])).value);
  return kit::Components(values[0], values[1], values[2]);
}

}  // namespace cli
