// What the away side of a fixture may wear against the home kit, each choice with the pairs of
// slots it is measured by, and the one it takes (the rule of table/fixtures.h). Shared by the
// fixtures, the match and the fixes of both (table/fixture_fix.h).
#pragma once

#include <optional>
#include <vector>

#include "kit/kit_record.h"
#include "table/clash.h"
#include "table/fixtures.h"

namespace table {

// The first kit of `team`'s side.
int first_kit(int team);

// Two slots a choice is measured by: the away side's (or, for a mix's own, its shirt) and the
// other.
struct Pairing {
  Place a;
  Place b;
};

struct Option {
  Wear wear;
  KitChoice choice;
  std::vector<Pairing> pairs;  // shirts, pants, and for a mix its own shirt against its pants
};

// The away side's choices against the home side in the kit `home`, in the order of
// table/fixtures.h; `away` is any kit of the away side. When both are kits of one side (its two
// kits side by side), the away side's one choice is its kit that the home side does not wear.
std::vector<Option> options_of(int home, int away);

double distance(const kit::TeamTable& table, const Pairing& p, const Vision& vision,
                Measure measure);

// The pairings of `option` that clash in some vision of the rule, in its order.
std::vector<Pairing> failing(const kit::TeamTable& table, const Option& option, const Rule& rule);

// The choice the away side takes, by its index in `options`; nothing when none clears.
std::optional<size_t> choose(const kit::TeamTable& table, const std::vector<Option>& options,
                             const Rule& rule);

}  // namespace table
