// The data service and the poetry names at full size.
//
//   BM_DynastyQueryThroughput: the poets of 唐 through the whole client path
//   (statement, scrambling, HTTP on loopback, parsing, SQLite, reply), with a
//   bounded load: `clients` threads, 500 requests each. The collection is
//   build/poems/poems.db when ./scripts/build-poems has made it (or the file
//   named by HEDUO_POEMS_DB), else a generated one with 3,600 poets in 唐.
//
//   BM_PoetryMillion: one poetry run of 1,000,000 candidates (1,000 pool
//   characters): candidates built and every row's columns computed into the
//   compact row blocks a list model holds. rss_mb is the process's resident
//   memory at the end, with all rows still held.
//
//   BM_SheetExport1200k: the spreadsheet export of a list of 1,200,000 rows
//   (two worksheets) into a file in the system's temporary folder, as the
//   poetry page runs it on a worker. file_mb is the workbook's size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <thread>

#include "net/remote_service.h"
#include "engine/char_tables.h"
#include "engine/text_ops.h"
#include "generate/poetry_names.h"
#include "results/sheet_export.h"
#include "bench_support.h"
#include "server/data_server.h"
#include "services/poetry_browser.h"

namespace {

using namespace heduo;

using bench::ResidentMegabytes;

std::filesystem::path Collection() {
  return bench::PoemCollection("heduo-bench-poems.db", [](sqlite3* db) {
    for (int i = 1; i <= 3600; ++i) {
      const std::string sql = "INSERT INTO zuo VALUES ('诗人" + std::to_string(i) + "', " + std::to_string(i) + ", 6)";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "INSERT INTO sys VALUES ('gonggao3', '0.0')", nullptr, nullptr, nullptr);
  });
}

void BM_DynastyQueryThroughput(benchmark::State& state) {
  server::PoemDatabase db;
  if (!db.Open(Collection())) {
    state.SkipWithError(db.Error().c_str());
    return;
  }
  const server::ServiceHandler handler(db, net::KeyListOr({}));
  server::DataServer http(handler);
  const int port = http.Bind("127.0.0.1", 0);
  http.Start();
  net::ServiceSettings settings;
  settings.baseAddress = "http://127.0.0.1:" + std::to_string(port) + "/soft/shujuku/";
  settings.timeoutSeconds = 10;
  const int clients = static_cast<int>(state.range(0));
  constexpr int kPerClient = 500;
  std::size_t poets = 0;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    std::vector<std::size_t> counts(static_cast<std::size_t>(clients));
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        net::RemoteDataService service(settings);
        for (int i = 0; i < kPerClient; ++i)
          counts[static_cast<std::size_t>(c)] = net::ReplyValues(service.RemoteQuery("zuo", "zuo", " n_id=6")).size();
      });
    for (auto& t : threads) t.join();
    poets = counts[0];
  }
  http.Stop();
  state.SetItemsProcessed(state.iterations() * clients * kPerClient);
  state.counters["poets"] = static_cast<double>(poets);
}
BENCHMARK(BM_DynastyQueryThroughput)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PoetryMillion(benchmark::State& state) {
  engine::chartables::Load();
  // A thousand characters with an element, as a restricted classic click
  // leaves in the pools.
  GbkText chars;
  int n = 0;
  for (int lead = 0xB0; lead <= 0xF7 && n < 1000; ++lead)
    for (int trail = 0xA1; trail <= 0xFE && n < 1000; ++trail) {
      const GbkText c{static_cast<char>(lead), static_cast<char>(trail)};
      if (!engine::ElementOf(c).empty()) {
        chars += c;
        ++n;
      }
    }
  const double before = ResidentMegabytes();
  std::size_t rows = 0;
  for (auto _ : state) {
    generate::ElementPools pools;
    std::vector<generate::DetailRowBlock> blocks;
    const auto candidates = generate::PreparePoetryRun(chars, gbk::Lit("王"), pools);
    rows = generate::ComputeDetailRows(candidates, 1, 8192,
                                       [&](generate::DetailRowBlock&& b) { blocks.push_back(std::move(b)); });
    state.PauseTiming();
    state.counters["rss_mb"] = ResidentMegabytes();
    state.counters["rss_growth_mb"] = ResidentMegabytes() - before;
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PoetryMillion)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetExport1200k(benchmark::State& state) {
  constexpr std::size_t kRows = 1'200'000;
  const engine::NameDetailRow row = engine::MakeDetailedName(1, gbk::Lit("王前床"), 1).cells;
  results::SheetSource source;
  source.titles.assign(engine::NameDetailHeaders().begin(), engine::NameDetailHeaders().end());
  source.rows = kRows;
  source.cell = [&row](std::size_t r, int c) {
    return c == 0 ? GbkText(std::to_string(r + 1)) : row[static_cast<std::size_t>(c)];
  };
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("heduo-bench-export-" + std::to_string(::getpid()) + ".xlsx");
  results::SheetExportReport report;
  for (auto _ : state) report = results::ExportSheet(file, source);
  if (!report.written) state.SkipWithError(report.error.c_str());
  state.counters["rows"] = static_cast<double>(report.rows);
  state.counters["sheets"] = report.sheets;
  std::error_code ec;
  state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(file, ec)) / (1 << 20);
  std::filesystem::remove(file, ec);
}
BENCHMARK(BM_SheetExport1200k)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
