// The local store and the settings files: adding a favourite, listing them,
// reading the configuration file at start.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <sqlite3.h>

#include "app/config_file.h"
#include "app/service_settings.h"
#include "results/favourites_book.h"
#include "store/local_store.h"

namespace {

using namespace heduo;

// Opens a fresh store in a scratch folder; false (and the benchmark skipped)
// when it cannot be opened.
bool OpenFreshStore(store::LocalStore& s, benchmark::State& state) {
  // One folder per process: benchmarks may run side by side.
  const auto folder = std::filesystem::temp_directory_path() / ("heduo-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  if (s.OpenStore(folder / "data" / "data.dll")) return true;
  state.SkipWithError(s.LastError().c_str());
  return false;
}

bool AddFavourite(store::RecordSet& rs, const GbkText& name) {
  return rs.OpenRecords("mz", store::SourceKind::Table) && rs.AddRecord() && rs.WriteField(1, name) && rs.SaveRecord();
}

void BM_StoreAddFavourite(benchmark::State& state) {
  store::LocalStore s;
  if (!OpenFreshStore(s, state)) return;
  const GbkText name = gbk::Lit("王浩然");
  store::RecordSet rs;
  rs.BindRecords(s);
  for (auto _ : state) {
    if (!AddFavourite(rs, name)) state.SkipWithError("add failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreAddFavourite)->Iterations(200);

void BM_StoreListFavourites(benchmark::State& state) {
  store::LocalStore s;
  if (!OpenFreshStore(s, state)) return;
  const GbkText name = gbk::Lit("王浩然");
  store::RecordSet rs;
  rs.BindRecords(s);
  for (int i = 0; i < state.range(0); ++i) AddFavourite(rs, name);
  for (auto _ : state) {
    rs.OpenRecords("mz", store::SourceKind::Table);
    rs.MoveFirst();
    std::size_t bytes = 0;
    for (int i = 0, n = rs.RecordCount(); i < n; ++i, rs.MoveNext()) bytes += rs.ReadField(1).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreListFavourites)->Arg(100)->Arg(1000);

// Adding a favourite from the list's menu (FavouritesBook::Add, on the
// window's thread) with range(0) favourites already stored; the target is
// under 2 ms at 100,000.
void BM_FavouritesBookAdd(benchmark::State& state) {
  store::LocalStore s;
  if (!OpenFreshStore(s, state)) return;
  sqlite3_exec(s.Handle(),
               ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(state.range(0)) + ") INSERT INTO mz (name) SELECT '王浩' || i FROM n")
                   .c_str(),
               nullptr, nullptr, nullptr);
  store::RecordSet rs;
  rs.BindRecords(s);
  generate::SeenNames seen;
  results::FavouritesBook book(s, rs, seen);
  const GbkText name = gbk::Lit("王浩然");
  for (auto _ : state) {
    if (!book.Add(name)) state.SkipWithError("add failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FavouritesBookAdd)->Arg(1000)->Arg(100000)->Iterations(100)->Unit(benchmark::kMillisecond);

// Every setting the window reads from heduo.ini at start (the data service,
// the online lookups, the knowledge site) from a fresh configuration object,
// the file padded with comments to range(0) bytes.
void BM_ConfigFileStartupReads(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("heduo-bench-ini-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  const auto path = app::ConfigFilePath(folder);
  std::filesystem::create_directories(path.parent_path());
  {
    std::ofstream out(path, std::ios::binary);
    out << "[service]\naddress=http://127.0.0.1:1/soft/shujuku/\n[lookups]\nsearch_host=http://127.0.0.1:2/\n";
    const std::string comment = "; " + std::string(97, 'x') + "\n";
    for (std::int64_t size = 100; size + 100 <= state.range(0); size += 100) out << comment;
  }
  for (auto _ : state) {
    const app::ConfigFile config(path);
    const auto service = app::LoadServiceSettings(config);
    const auto lookups = app::LoadLookupSettings(config);
    benchmark::DoNotOptimize(service.baseAddress.size() + lookups.searchHost.size() +
                             app::KnowledgeSiteHost(config).size());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConfigFileStartupReads)->Arg(1024)->Arg(1000 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
