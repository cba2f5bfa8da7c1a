// The session's changes that the clash rule and the palette work out over the whole table, each
// one step of the history: a clash's fix, every fix, a group's fixes, a colour replaced wherever
// it stands.
#include "studio/session.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/fixture_fix.h"
#include "table/palette.h"

namespace studio {

using Lock = std::lock_guard<std::mutex>;

Session::Fixed Session::fix(const table::Finding& asked, const table::Rule& rule,
                            std::vector<table::Change>& changes) {
  Lock lock(mutex_);
  const std::optional<table::Finding> now = table::current_finding(working_, asked, rule);
  if (!now) return Fixed::kGone;
  const std::optional<table::Change> fix = table::suggest_fix(working_, *now, rule);
  if (!fix) return Fixed::kNoFix;
  changes = apply_step({{fix->team, fix->slot, fix->after}});
  return Fixed::kDone;
}

std::vector<table::Change> Session::fix_all(const table::Rule& rule) {
  Lock lock(mutex_);
  return apply_step(table::fix_table(working_, rule).words);
}

std::vector<table::Change> Session::fix_group(const std::vector<int>& sides,
                                              const table::Rule& rule,
                                              std::vector<table::Fixture>& left) {
  Lock lock(mutex_);
  table::FixedGroup fixed = table::fix_group(working_, sides, rule);
  left = std::move(fixed.left);
  return apply_step(fixed.words);
}

std::vector<table::Change> Session::replace(const std::vector<uint16_t>& from, uint16_t to,
                                            const std::vector<int>& teams) {
  Lock lock(mutex_);
  return apply_step(table::replace_words(working_, from, to, teams));
}

}  // namespace studio
