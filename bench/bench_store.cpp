// The local store's favourite operations: add one name durably, list all.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/local_store.h"

namespace {

using namespace heduo;

std::filesystem::path benchStoreFile() {
  return std::filesystem::temp_directory_path() / "heduo-bench" / "data" / "data.dll";
}

void BM_StoreAddFavourite(benchmark::State& state) {
  std::filesystem::remove_all(benchStoreFile().parent_path().parent_path());
  store::LocalStore s;
  if (!s.OpenStore(benchStoreFile())) {
    state.SkipWithError(s.LastError().c_str());
    return;
  }
  const GbkText name = gbk::lit("王浩然");
  store::RecordSet rs;
  rs.BindRecords(s);
  for (auto _ : state) {
    const bool ok = rs.OpenRecords("mz", store::SourceKind::Table) && rs.AddRecord() && rs.WriteField(1, name) &&
                    rs.SaveRecord();
    if (!ok) state.SkipWithError("add failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreAddFavourite)->Iterations(200);

void BM_StoreListFavourites(benchmark::State& state) {
  std::filesystem::remove_all(benchStoreFile().parent_path().parent_path());
  store::LocalStore s;
  if (!s.OpenStore(benchStoreFile())) {
    state.SkipWithError(s.LastError().c_str());
    return;
  }
  const GbkText name = gbk::lit("王浩然");
  store::RecordSet rs;
  rs.BindRecords(s);
  for (int i = 0; i < state.range(0); ++i) {
    rs.OpenRecords("mz", store::SourceKind::Table);
    rs.AddRecord();
    rs.WriteField(1, name);
    rs.SaveRecord();
  }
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

}  // namespace
