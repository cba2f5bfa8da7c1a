// Cost of the game's palette and of the clash fixes on the demo table, beside the clash rule's
// own check of the whole table, measured in one run.
#include <benchmark/benchmark.h>

#include "kit/colour.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/demo.h"
#include "table/palette.h"

namespace {

const kit::TeamTable& demo() {
  static const kit::TeamTable table = table::demo_table();
  return table;
}

void BM_CheckTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(table::check_table(demo(), 48));
}
BENCHMARK(BM_CheckTable);

void BM_Palette(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(table::palette(demo()));
}
BENCHMARK(BM_Palette);

void BM_PaletteAndNearGroups(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(table::near_groups(table::palette(demo()), int(state.range(0))));
}
BENCHMARK(BM_PaletteAndNearGroups)->Arg(2)->Arg(31);

// What the fix search holds once a run: every colour as a viewer with the vision sees it.
void BM_SeeEveryColour(benchmark::State& state) {
  for (auto _ : state)
    for (int colour = 0; colour < 1 << 15; ++colour)
      benchmark::DoNotOptimize(table::seen_colour(uint16_t(colour), table::Vision(state.range(0))));
}
BENCHMARK(BM_SeeEveryColour)->DenseRange(0, 2);

// One clash's fix: Irlanda 1 in green over green, in each vision; and past black and white, where
// no colour clears and every colour of both slots is measured.
void BM_SuggestFix(benchmark::State& state) {
  kit::TeamTable table = demo();
  kit::set_slot_word(table, 7, kit::kPants1, kit::slot_word(table, 7, kit::kShirt1));
  const table::Vision vision = table::Vision(state.range(0));
  const double threshold = double(state.range(1));
  const table::Finding clash = {table::Finding::Kind::kShirtAndPants, 7, 0, 0, 0, 0};
  table::suggest_fix(table, clash, threshold, vision);  // the vision's colours seen, once
  for (auto _ : state)
    benchmark::DoNotOptimize(table::suggest_fix(table, clash, threshold, vision));
}
BENCHMARK(BM_SuggestFix)->Args({0, 48})->Args({1, 48})->Args({2, 48})->Args({0, 440});

// The whole table fixed: three problems, as in the tool's tests.
void BM_FixTable(benchmark::State& state) {
  kit::TeamTable table = demo();
  kit::set_slot_word(table, 7, kit::kPants1, kit::slot_word(table, 7, kit::kShirt1));
  kit::set_slot_word(table, 41, kit::kShirt1, kit::slot_word(table, 5, kit::kShirt1));
  kit::set_slot_word(table, 3, 14, 0xA021);
  for (auto _ : state)
    benchmark::DoNotOptimize(table::fix_table(table, 48, table::Vision::kNormal));
}
BENCHMARK(BM_FixTable);

}  // namespace

BENCHMARK_MAIN();
