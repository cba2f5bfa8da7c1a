// Cost of the game's palette and of the clash fixes on the demo table, beside the clash rule's
// own check of the whole table, in each measure, and of a group's fixtures in each vision,
// measured in one run.
#include <benchmark/benchmark.h>

#include "kit/colour.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/demo.h"
#include "table/fixture_fix.h"
#include "table/fixtures.h"
#include "table/palette.h"

namespace {

const kit::TeamTable& demo() {
  static const kit::TeamTable table = table::demo_table();
  return table;
}

// Arguments: a full vision by its index in kFullVisions, 5 for all of them; a measure by its index.
std::vector<table::Vision> visions_of(int64_t index) {
  if (index == table::kDeficiencyCount)
    return {std::begin(table::kFullVisions), std::end(table::kFullVisions)};
  return {table::kFullVisions[index]};
}

table::Rule rule_of(int64_t vision, int64_t measure) {
  return table::default_rule(visions_of(vision), table::Measure(measure));
}

void BM_CheckTable(benchmark::State& state) {
  const table::Rule rule = rule_of(state.range(0), state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(table::check_table(demo(), rule));
}
BENCHMARK(BM_CheckTable)->Args({0, 0})->Args({0, 1})->Args({5, 0});

void BM_Palette(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(table::palette(demo()));
}
BENCHMARK(BM_Palette);

void BM_PaletteAndNearGroups(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(table::near_groups(table::palette(demo()), int(state.range(0))));
}
BENCHMARK(BM_PaletteAndNearGroups)->Arg(2)->Arg(31);

// What the fix search holds once a run: every colour where a measure measures it, as a viewer
// with the vision sees it.
void BM_SeeEveryColour(benchmark::State& state) {
  const table::Vision vision = table::kFullVisions[state.range(0)];
  const table::Measure measure = table::Measure(state.range(1));
  for (auto _ : state)
    for (int colour = 0; colour < 1 << 15; ++colour)
      benchmark::DoNotOptimize(table::colour_point(uint16_t(colour), vision, measure));
}
BENCHMARK(BM_SeeEveryColour)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

// One clash's fix: Irlanda 1 in green over green, in each vision and measure; and past black and
// white, where no colour clears and every colour of both slots is measured.
void BM_SuggestFix(benchmark::State& state) {
  kit::TeamTable table = demo();
  kit::set_slot_word(table, 7, kit::kPants1, kit::slot_word(table, 7, kit::kShirt1));
  table::Rule rule = rule_of(state.range(0), state.range(1));
  if (state.range(2)) rule.threshold = table::max_threshold(rule.measure) - 2;
  table::Finding clash = {table::Finding::Kind::kShirtAndPants, 7, 0, 0, 0, 0};
  clash.vision = rule.visions[0];
  table::suggest_fix(table, clash, rule);  // the visions' colours seen, once
  for (auto _ : state) benchmark::DoNotOptimize(table::suggest_fix(table, clash, rule));
}
BENCHMARK(BM_SuggestFix)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}, {0}})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1});

// The whole table fixed: three problems, as in the tool's tests.
void BM_FixTable(benchmark::State& state) {
  kit::TeamTable table = demo();
  kit::set_slot_word(table, 7, kit::kPants1, kit::slot_word(table, 7, kit::kShirt1));
  kit::set_slot_word(table, 41, kit::kShirt1, kit::slot_word(table, 5, kit::kShirt1));
  kit::set_slot_word(table, 3, 14, 0xA021);
  const table::Rule rule = rule_of(state.range(0), state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(table::fix_table(table, rule));
}
BENCHMARK(BM_FixTable)->Args({0, 0})->Args({0, 1})->Args({5, 0});

// The fixtures of a group of 16 sides (teams 1..16 of the demo table), in each vision and in all
// at once, their flagged fixtures' least changes among them; with the measure's colours seen
// before, as a running studio has them.
void BM_GroupFixtures(benchmark::State& state) {
  const table::Rule rule = rule_of(state.range(0), 0);
  std::vector<int> teams;
  for (int team = 1; team <= 16; ++team) teams.push_back(team);
  const std::vector<int> sides = table::group_sides(teams);
  table::group_fixtures(demo(), sides, rule);
  for (auto _ : state) benchmark::DoNotOptimize(table::group_fixtures(demo(), sides, rule));
}
BENCHMARK(BM_GroupFixtures)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// "Fix the group" of the same 16 sides: every flagged fixture cleared with as many changes as it
// takes, in the order that leaves the fewest flagged.
void BM_FixGroup(benchmark::State& state) {
  const table::Rule rule = rule_of(state.range(0), 0);
  std::vector<int> teams;
  for (int team = 1; team <= 16; ++team) teams.push_back(team);
  const std::vector<int> sides = table::group_sides(teams);
  table::fix_group(demo(), sides, rule);
  for (auto _ : state) benchmark::DoNotOptimize(table::fix_group(demo(), sides, rule));
}
BENCHMARK(BM_FixGroup)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
