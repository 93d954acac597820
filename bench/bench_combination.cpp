// Combination runs, each row with its full detail row: 300 characters
// (90,000 candidates; target under 0.5 s for plan and rows) and 1,000
// characters (the largest run the mode lists, a million candidates), with
// the memory the run takes on top of what the process held before.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/local_store.h"
#include "engine/char_tables.h"
#include "generate/combination.h"

namespace {

using namespace heduo;

// `count` distinct GB2312 characters, every seventh from the start of the
// Chinese area, with some ASCII and punctuation between them to clean away.
GbkText DistinctCharacters(int count) {
  GbkText text;
  int taken = 0;
  for (int lead = 0xB0; lead <= 0xF7 && taken < count; ++lead)
    for (int trail = 0xA1; trail <= 0xFE && taken < count; trail += 7) {
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
      if (++taken % 10 == 0) text += ", x ";
    }
  return text;
}

// The peak resident memory of the process in KiB (VmHWM); ResetPeak starts
// a new peak from what is resident now.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void CombinationRun(benchmark::State& state) {
  const int characters = static_cast<int>(state.range(0));
  engine::chartables::Load();
  // Scores read the real three-talent table, as in the program.
  store::LocalStore s;
  const auto folder = std::filesystem::temp_directory_path() / ("heduo-bench-combination-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  if (!s.OpenStore(folder / "data" / "data.dll")) {
    state.SkipWithError(s.LastError().c_str());
    return;
  }
  engine::InstallThreeTalentTable(store::LoadThreeTalentTable(s));
  const GbkText box = DistinctCharacters(characters);
  const GbkText surname = gbk::Lit("王");
  std::size_t rows = 0;
  long extraKiB = 0;
  for (auto _ : state) {
    ResetPeak();
    const long before = ResidentKiB();
    const generate::CombinationPlan plan = generate::PlanCombination(box, surname);
    rows = generate::ComputeCombinationRows(plan, 512, [](std::vector<engine::DetailedName>&& batch) {
      benchmark::DoNotOptimize(batch.data());
    });
    extraKiB = std::max(extraKiB, PeakKiB() - before);
  }
  if (rows != static_cast<std::size_t>(characters) * characters) state.SkipWithError("the run missed rows");
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_MiB"] = static_cast<double>(extraKiB) / 1024.0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
  s.CloseStore();
  std::filesystem::remove_all(folder);
}
BENCHMARK(CombinationRun)->Name("BM_CombinationRun")->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
