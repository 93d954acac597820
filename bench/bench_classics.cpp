// Names from the classics: the index heduo-data-server builds from the poem
// collection, and its searches.
//
//   BM_ClassicsIndexBuild: building the index from the collection; the pairs
//   it holds and the memory it took.
//   BM_Suggest/<0: table, 1: with the classics>: the naming assistant's 20
//   names for a child with a birth moment (target: under a second warm).
//   BM_ClassicsAnswer/<source>/<sex>: one whole answer (the search and the
//   texts of 50 names read from the collection) for family names that change
//   from iteration to iteration (one and two characters, common and rare,
//   polyphonic); slowest_ms is the slowest single answer. The target is
//   under a second for any family name over the whole collection.
//
// The collection is the file named by HEDUO_POEMS_DB, else build/poems/
// poems.db when ./scripts/build-poems has made it, else a small generated
// one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

#include "bench_support.h"
#include "generate/naming_assistant.h"
#include "server/classics/classics_index.h"
#include "services/naming_assistant.h"

namespace {

using namespace heduo;
using services::ClassicSource;

std::filesystem::path Collection() {
  return bench::PoemCollection("heduo-bench-classics-poems.db", [](sqlite3* db) {
    sqlite3_exec(db,
                 "INSERT INTO zuo VALUES ('李白', 1, 6);"
                 "INSERT INTO poem VALUES ('静夜思', '床前明月光，疑是地上霜。<br>举头望明月，低头思故乡。', 6, 1);"
                 "INSERT INTO poem_book VALUES (4, 1, 1);",
                 nullptr, nullptr, nullptr);
  });
}

const server::classics::ClassicsIndex& Index() {
  static const auto index = [] {
    auto built = std::make_unique<server::classics::ClassicsIndex>();
    built->Build(Collection());
    return built;
  }();
  return *index;
}

void BM_ClassicsIndexBuild(benchmark::State& state) {
  const auto file = Collection();
  for (auto _ : state) {
    const double before = bench::ResidentMegabytes();
    server::classics::ClassicsIndex index;
    std::string error;
    if (!index.Build(file, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["pairs_all_male"] = static_cast<double>(index.PairCount(ClassicSource::All, generate::Sex::Male));
    state.counters["pairs_all_female"] =
        static_cast<double>(index.PairCount(ClassicSource::All, generate::Sex::Female));
    state.counters["pairs_shijing_female"] =
        static_cast<double>(index.PairCount(ClassicSource::Shijing, generate::Sex::Female));
    state.counters["memory_MiB"] = bench::ResidentMegabytes() - before;
  }
}
BENCHMARK(BM_ClassicsIndexBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

const char* const kSurnames[] = {"王", "李",   "张", "欧阳", "司马", "诸葛", "单", "曾",
                                 "乐", "尉迟", "禤", "爨",   "东方", "令狐", "黄", "龚"};

void BM_ClassicsAnswer(benchmark::State& state) {
  const auto& index = Index();
  services::ClassicsQuery q;
  q.source = static_cast<ClassicSource>(state.range(0));
  q.sex = state.range(1) == 0 ? generate::Sex::Male : generate::Sex::Female;
  q.count = services::kDefaultClassicCount;
  double slowest = 0;
  std::size_t i = 0, names = 0;
  for (auto _ : state) {
    q.surname = gbk::Lit(kSurnames[i++ % std::size(kSurnames)]);
    const auto start = std::chrono::steady_clock::now();
    std::vector<services::ClassicName> found;
    if (!index.Answer(q, found)) {
      state.SkipWithError("the collection failed");
      return;
    }
    slowest =
        std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    names += found.size();
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["names"] = benchmark::Counter(static_cast<double>(names), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClassicsAnswer)
    ->ArgsProduct({{static_cast<long>(ClassicSource::Shijing), static_cast<long>(ClassicSource::Songci),
                    static_cast<long>(ClassicSource::All)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same with every quality filter on and a minimum score.
void BM_ClassicsAnswerFiltered(benchmark::State& state) {
  const auto& index = Index();
  services::ClassicsQuery q;
  q.source = ClassicSource::All;
  q.sex = state.range(0) == 0 ? generate::Sex::Male : generate::Sex::Female;
  q.minScore = 80;
  q.filters.commonChars = q.filters.noIllOmened = q.filters.noHomophoneTraps = q.filters.mixedTones = true;
  q.filters.avoidChars = gbk::Lit("浩涛明");
  std::size_t i = 0;
  for (auto _ : state) {
    q.surname = gbk::Lit(kSurnames[i++ % std::size(kSurnames)]);
    std::vector<services::ClassicName> found;
    index.Answer(q, found);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ClassicsAnswerFiltered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The naming assistant for 王, a girl born 2026-06-12 12:00 (water and metal
// wanted), 20 names: from the table alone, and with the 300 names of the
// classics it weighs (the service's search and the ranking, without the
// HTTP exchange). The target is under a second warm.
void BM_Suggest(benchmark::State& state) {
  const bool withClassics = state.range(0) != 0;
  const auto& index = Index();
  generate::AssistantRequest request;
  request.surname = gbk::Lit("王");
  request.sex = generate::Sex::Female;
  request.count = 20;
  request.source = withClassics ? generate::AssistantSource::All : generate::AssistantSource::Table;
  request.wish = services::ElementWishOf({2026, 6, 12, 12, 0, 0});
  services::ClassicsQuery query;
  query.surname = request.surname;
  query.sex = request.sex;
  query.count = 300;
  query.filters.commonChars = query.filters.noIllOmened = query.filters.noHomophoneTraps = query.filters.mixedTones =
      true;
  std::size_t names = 0;
  for (auto _ : state) {
    std::vector<generate::ClassicsOffer> offers;
    if (withClassics) {
      std::vector<services::ClassicName> found;
      index.Answer(query, found);
      for (const auto& n : found) offers.push_back({n.name.substr(2), n.line, n.title, n.poet, false});
    }
    names += generate::Suggest(request, offers).size();
  }
  state.counters["names"] = benchmark::Counter(static_cast<double>(names), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Suggest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
