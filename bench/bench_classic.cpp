// The classic generator's tick: one draw, its score and the filters. At one
// tick per 30 ms the window needs well under a millisecond per tick; the
// quality filters may add at most a microsecond.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "store/data_folder.h"
#include "generate/naming_state.h"
#include "store/local_store.h"
#include "engine/char_tables.h"
#include "engine/numerology.h"
#include "engine/random.h"
#include "engine/text_ops.h"
#include "generate/classic.h"

namespace {

using namespace heduo;

// Scores with the three-talent readings of a real store, as the window does.
void InstallReadings(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "heduo-bench-classic";
  store::LocalStore s;
  if (!s.OpenStore(store::StoreFile(folder))) {
    state.SkipWithError(s.LastError().c_str());
    return;
  }
  engine::InstallThreeTalentTable(store::LoadThreeTalentTable(s));
  engine::chartables::Load();
}

void RunTicks(benchmark::State& state, const generate::ClassicOptions& options, const GbkText& surname) {
  InstallReadings(state);
  engine::random::Seed(1);
  generate::ElementPools pools;
  generate::FillElementPools(pools, generate::SexPool(options.sex));
  generate::SeenNames seen;
  long long listed = 0;
  for (auto _ : state) {
    const generate::TickResult r = generate::ClassicTick(options, surname, pools, seen);
    listed += r.outcome == generate::TickOutcome::Listed;
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["listed"] = benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}

void BM_ClassicTickTwoCharacters(benchmark::State& state) {
  generate::ClassicOptions o;
  o.length = 2;
  RunTicks(state, o, gbk::Lit("王"));
}
BENCHMARK(BM_ClassicTickTwoCharacters);

void BM_ClassicTickThreeCharacters(benchmark::State& state) {
  generate::ClassicOptions o;
  RunTicks(state, o, gbk::Lit("王"));
}
BENCHMARK(BM_ClassicTickThreeCharacters);

// Every option at once: both element restrictions, a fixed character and a
// threshold, with a two-character family name.
generate::ClassicOptions EveryOption() {
  generate::ClassicOptions o;
  o.sex = generate::Sex::Female;
  o.restrictSecond = o.restrictThird = true;
  o.secondElement = engine::Element::Water;
  o.thirdElement = engine::Element::Wood;
  o.useFixed = true;
  o.fixedChar = gbk::Lit("玉");
  o.fixedPosition = generate::FixedPosition::SecondGiven;
  o.useThreshold = true;
  o.threshold = 90;
  return o;
}

void BM_ClassicTickAllOptions(benchmark::State& state) { RunTicks(state, EveryOption(), gbk::Lit("欧阳")); }
BENCHMARK(BM_ClassicTickAllOptions);

// The quality filters, every one on (a person's own list of two
// characters): what they add to a tick. A rejected name is not scored, so
// the tick with filters can be cheaper than without; the check itself is
// BM_NameFiltersCheck.
generate::NameFilters AllFilters() {
  generate::NameFilterSettings s;
  s.commonChars = s.noIllOmened = s.noHomophoneTraps = s.mixedTones = true;
  s.avoidChars = gbk::Lit("浩涛");
  return generate::NameFilters(s);
}

void BM_ClassicTickTwoCharactersFiltered(benchmark::State& state) {
  generate::ClassicOptions o;
  o.length = 2;
  o.filters = AllFilters();
  RunTicks(state, o, gbk::Lit("王"));
}
BENCHMARK(BM_ClassicTickTwoCharactersFiltered);

void BM_ClassicTickThreeCharactersFiltered(benchmark::State& state) {
  generate::ClassicOptions o;
  o.filters = AllFilters();
  RunTicks(state, o, gbk::Lit("王"));
}
BENCHMARK(BM_ClassicTickThreeCharactersFiltered);

void BM_ClassicTickAllOptionsFiltered(benchmark::State& state) {
  generate::ClassicOptions o = EveryOption();
  o.filters = AllFilters();
  RunTicks(state, o, gbk::Lit("欧阳"));
}
BENCHMARK(BM_ClassicTickAllOptionsFiltered);

// The check alone, over names drawn from the pool beforehand.
void BM_NameFiltersCheck(benchmark::State& state) {
  InstallReadings(state);
  engine::random::Seed(1);
  std::vector<GbkText> names;
  for (int i = 0; i < 4096; ++i)
    names.push_back(gbk::Lit("王") + engine::PickPoolChar(generate::MalePool()) +
                    engine::PickPoolChar(generate::MalePool()));
  const generate::NameFilters filters = AllFilters();
  std::size_t i = 0, passed = 0;
  for (auto _ : state) passed += filters.Passes(names[i++ & 4095], 1);
  state.counters["passed"] = benchmark::Counter(static_cast<double>(passed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NameFiltersCheck);

}  // namespace
