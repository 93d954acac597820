// The fortune pages of heduo-data-server under load, through the program's
// own lookups (request builder, WebFetch over the loopback, parser).
//
//   BM_FortuneTool/<tool>: 4 client threads, 100 requests each, inputs that
//   change from request to request; p50_ms, p95_ms and max_ms are the
//   latencies of single requests as the client sees them.
//
//   BM_VerseIndexBuild: building the acrostic poems' line index from the
//   collection; keys and lines held, and the memory it took.
//
// The collection is the file named by HEDUO_POEMS_DB, else build/poems/
// poems.db when ./scripts/build-poems has made it, else a small generated
// one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "bench_support.h"
#include "net/remote_service.h"
#include "server/data_server.h"
#include "server/fortune/fortune_routes.h"
#include "server/fortune/verse_index.h"
#include "services/online_lookups.h"

namespace {

using namespace heduo;
using namespace heduo::services;

std::filesystem::path Collection() {
  return bench::PoemCollection("heduo-bench-fortune-poems.db", [](sqlite3* db) {
    sqlite3_exec(db,
                 "INSERT INTO zuo VALUES ('李白', 1, 6);"
                 "INSERT INTO poem VALUES ('静夜思', '床前明月光，疑是地上霜。<br>举头望明月，低头思故乡。', 6, 1);"
                 "INSERT INTO sys VALUES ('gonggao3', '0.0')",
                 nullptr, nullptr, nullptr);
  });
}

// The service with the fortune routes, started once for all benchmarks.
struct Service {
  server::PoemDatabase database;
  std::unique_ptr<server::ServiceHandler> handler;
  std::unique_ptr<server::DataServer> http;
  LookupSettings settings;

  Service() {
    const auto file = Collection();
    database.Open(file);
    handler = std::make_unique<server::ServiceHandler>(database, net::KeyListOr({}));
    std::shared_future<void> ready;
    http = std::make_unique<server::DataServer>(*handler, server::kDefaultServicePath,
                                                server::FortuneRoutes(file, &ready));
    ready.wait();  // the acrostic page answers 503 until its index is built
    const int port = http->Bind("127.0.0.1", 0);
    http->Start();
    const std::string host = "http://127.0.0.1:" + std::to_string(port);
    settings.pairingHost = settings.forecastHost = settings.nameTestHost = settings.zodiacHost = settings.poemHost =
        host;
    settings.timeoutSeconds = 30;
    // The first acrostic request waits for the line index.
    RunAcrostic(settings, gbk::Lit("春"), PoemForm::FiveCharacter, PoemMode::Head);
  }
};

Service& TheService() {
  static Service s;
  return s;
}

// Inputs that change from request to request.
GbkText Nth(const std::vector<GbkText>& list, int i) { return list[static_cast<std::size_t>(i) % list.size()]; }

const std::vector<GbkText>& CommonChars() {
  static const std::vector<GbkText> chars = [] {
    std::vector<GbkText> out;
    const std::string text = "春夏秋冬风花雪月山水天地日星云雨江河海林明清远长青白红金玉心情思归望知";
    for (std::size_t i = 0; i < text.size(); i += 3) out.push_back(gbk::Lit(text.substr(i, 3)));
    return out;
  }();
  return chars;
}

using Tool = std::function<std::size_t(const LookupSettings&, int)>;  // answers the size shown

const std::vector<std::pair<const char*, Tool>>& Tools() {
  static const std::vector<std::pair<const char*, Tool>> list = {
      {"constellation",
       [](const LookupSettings& s, int i) {
         const auto r = RunConstellation(s, Nth(ConstellationSigns(), i), Nth(ConstellationSigns(), i / 12));
         return r.text.size();
       }},
      {"blood_type",
       [](const LookupSettings& s, int i) {
         return RunBloodType(s, Nth(BloodTypes(), i), Nth(BloodTypes(), i / 4)).text.size();
       }},
      {"zodiac",
       [](const LookupSettings& s, int i) {
         return RunZodiac(s, Nth(ZodiacAnimals(), i), Nth(ZodiacAnimals(), i / 12)).text.size();
       }},
      {"number_luck",
       [](const LookupSettings& s, int i) {
         return RunNumberLuck(s, std::to_string(13800000000LL + i * 7919LL), NumberKind::Mobile).luck.size();
       }},
      {"name_test",
       [](const LookupSettings& s, int i) {
         return RunNameTest(s, gbk::Lit("王"), Nth(CommonChars(), i) + Nth(CommonChars(), i / 7)).text.size();
       }},
      {"gender",
       [](const LookupSettings& s, int i) {
         return RunGender(s, gbk::Lit("小红"), std::to_string(18 + i % 28), std::to_string(1 + i % 12)).text.size();
       }},
      {"fingerprint",
       [](const LookupSettings& s, int i) {
         std::string code;
         for (int f = 0; f < 5; ++f) code += (i >> f & 1) ? 'o' : 'x';
         return RunFingerprint(s, code).reading.size();
       }},
      {"acrostic",
       [](const LookupSettings& s, int i) {
         GbkText chars;
         for (int k = 0; k < 4; ++k) chars += Nth(CommonChars(), i * 5 + k * 3);
         const PoemMode mode = i % 3 == 0 ? PoemMode::Head : i % 3 == 1 ? PoemMode::Middle : PoemMode::Tail;
         return RunAcrostic(s, chars, i % 2 ? PoemForm::FiveCharacter : PoemForm::SevenCharacter, mode).poems.size();
       }},
  };
  return list;
}

void BM_FortuneTool(benchmark::State& state) {
  Service& svc = TheService();
  const auto& [name, tool] = Tools()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(name);
  constexpr int kClients = 4, kPerClient = 100;
  std::vector<double> latencies;
  std::size_t empty = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> perClient(kClients);
    std::vector<std::size_t> emptyPerClient(kClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
      threads.emplace_back([&, c] {
        for (int i = 0; i < kPerClient; ++i) {
          const auto start = std::chrono::steady_clock::now();
          const std::size_t shown = tool(svc.settings, c * kPerClient + i);
          const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
          perClient[static_cast<std::size_t>(c)].push_back(took.count());
          if (shown == 0) ++emptyPerClient[static_cast<std::size_t>(c)];
        }
      });
    for (auto& t : threads) t.join();
    for (int c = 0; c < kClients; ++c) {
      latencies.insert(latencies.end(), perClient[static_cast<std::size_t>(c)].begin(),
                       perClient[static_cast<std::size_t>(c)].end());
      empty += emptyPerClient[static_cast<std::size_t>(c)];
    }
  }
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))]; };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = latencies.back();
  state.counters["requests"] = static_cast<double>(latencies.size());
  // Requests that showed nothing: a fault of the service.
  state.counters["empty"] = static_cast<double>(empty);
}
BENCHMARK(BM_FortuneTool)->DenseRange(0, 7)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_VerseIndexBuild(benchmark::State& state) {
  const auto file = Collection();
  for (auto _ : state) {
    const double before = bench::ResidentMegabytes();
    server::fortune::VerseIndex index;
    std::string error;
    if (!index.Build(file, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["keys"] = static_cast<double>(index.KeyCount());
    state.counters["lines"] = static_cast<double>(index.LineCount());
    state.counters["rss_growth_mb"] = bench::ResidentMegabytes() - before;
  }
}
BENCHMARK(BM_VerseIndexBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
