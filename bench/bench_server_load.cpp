// The data server under load, timed on the loopback (a command, not a
// Google Benchmark: the figures are percentiles over a fixed duration).
//
//   heduo-bench-server-load [--seconds N] [--load-seconds N] [--db FILE] [--threads N]
//                           [--cache-bytes N] [--heavy-per-second N] [--heavy-per-address N]
//
// The server runs in this process, with the defaults of heduo-data-server
// (the limits, the cache), on the collection (build/poems/poems.db,
// made by ./scripts/build-poems, or the file HEDUO_POEMS_DB names). The
// clients are plain sockets sending the client's own request bodies:
//   1. throughput: 1, 4, 16 and 64 clients, a new connection per request
//      (as the program's client does), the poets of 唐, N seconds each;
//   2. load: 64 clients for 20 s on the same query: no failure, p99 < 50 ms;
//   3. keep-alive: one client sending 2,000 requests on one connection
//      (opened again when the server closes it): p99 < 5 ms;
//   4. poem by title: the poem text of 500 titles of the collection, and of
//      the title patterns that are dearest to look up: each < 2 ms;
//   5. the processor time the server spends on one reply of the poets of 唐
//      (the service's handler alone, measured on this thread's clock);
//   6. names from the classics (50 names for boys from every poem, a new
//      connection per request): the time from the server's start to the
//      first answer, then 1, 4, 16 and 64 clients, N seconds each;
//   7. fairness: a normal client (the poets of 唐 every 20 ms, a new
//      connection each) while 32 keep-alive connections of one other
//      address send classics searches without pause (p99 < 50 ms), and
//      while 10 other addresses hold 32 idle connections each, opened again
//      whenever the server closes one (p99 < 200 ms); load-seconds each.
// Prints a table and "target met" or "TARGET MISSED" per target; exits 1
// when a target is missed.
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/remote_service.h"
#include "server/classics/classics_routes.h"
#include "server/data_server.h"
#include "services/classics_search.h"
#include "support/loopback_client.h"

namespace {

using namespace heduo;
using test::Clock;

// Each client has an address of its own (127.0.0.2 on), as on a network.
// True when the reply is a 200 of at least `minBytes`; `closes`: the
// server ends the connection after it.
bool Exchange(test::RawConnection& c, const std::string& request, std::size_t minBytes, bool& closes) {
  closes = true;
  if (!c.IsOpen() || !c.Send(request)) return false;
  const auto reply = c.Read(std::chrono::seconds(10));
  if (!reply) return false;
  std::string head = reply->head;
  for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  closes = head.find("\r\nconnection: close") != std::string::npos;
  return reply->status == 200 && reply->body.size() >= minBytes;
}

std::string PostRequest(const std::string& body, bool keepAlive,
                        const std::string& path = server::kDefaultServicePath) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n" +
         std::string(keepAlive ? "" : "Connection: close\r\n") + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

struct Figures {
  long requests = 0, failures = 0;
  double seconds = 0, p50 = 0, p99 = 0, max = 0;  // milliseconds
};

Figures Summarize(std::vector<double> ms, long failures, double seconds) {
  Figures f;
  f.requests = static_cast<long>(ms.size());
  f.failures = failures;
  f.seconds = seconds;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.p50 = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  f.max = ms.back();
  return f;
}

// `clients` threads, each sending the request on a new connection again and
// again for the duration; a reply shorter than `minBytes` is a failure.
Figures Load(int port, const std::string& body, int clients, double seconds, std::size_t minBytes,
             const std::string& path = server::kDefaultServicePath) {
  const std::string request = PostRequest(body, false, path);
  std::mutex mutex;
  std::vector<double> all;
  std::atomic<long> failures{0};
  const auto start = Clock::now();
  const auto until = start + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      std::vector<double> mine;
      bool closes;
      while (Clock::now() < until) {
        const auto t0 = Clock::now();
        test::RawConnection connection(port, 2 + c % 250);
        const bool ok = Exchange(connection, request, minBytes, closes);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!ok) ++failures;
      }
      std::lock_guard lock(mutex);
      all.insert(all.end(), mine.begin(), mine.end());
    });
  for (auto& t : threads) t.join();
  return Summarize(std::move(all), failures, std::chrono::duration<double>(Clock::now() - start).count());
}

// The requests one after another on keep-alive connections.
Figures KeepAlive(int port, const std::vector<std::string>& bodies, std::size_t minBytes) {
  std::vector<double> ms;
  long failures = 0;
  std::unique_ptr<test::RawConnection> connection;
  bool closes = true;
  const auto start = Clock::now();
  for (const std::string& body : bodies) {
    const std::string request = PostRequest(body, true);
    const auto t0 = Clock::now();
    if (closes) connection = std::make_unique<test::RawConnection>(port, 2);
    const bool ok = Exchange(*connection, request, minBytes, closes);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!ok) {
      ++failures;
      closes = true;
    }
  }
  return Summarize(std::move(ms), failures, std::chrono::duration<double>(Clock::now() - start).count());
}

void Print(const std::string& what, const Figures& f) {
  std::printf("%-34s %7ld req %4ld failed %8.0f req/s  p50 %7.2f ms  p99 %7.2f ms  max %8.2f ms\n", what.c_str(),
              f.requests, f.failures, static_cast<double>(f.requests) / f.seconds, f.p50, f.p99, f.max);
}

bool Target(const char* what, bool met) {
  std::printf("  %s: %s\n", what, met ? "target met" : "TARGET MISSED");
  return met;
}

std::vector<std::string> SampleTitles(const std::filesystem::path& db, int count) {
  std::vector<std::string> titles;
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  // Spread over the whole table: the early rows are the cheapest for a scan.
  sqlite3_prepare_v2(h, "SELECT title FROM poem WHERE rowid % (SELECT max(rowid) / ?1 FROM poem) = 0 LIMIT ?1", -1,
                     &st, nullptr);
  sqlite3_bind_int(st, 1, count);
  while (sqlite3_step(st) == SQLITE_ROW) titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(h);
  return titles;
}

// A normal client asking every 20 ms on new connections from 127.0.0.2
// while `attack` runs on other threads until `until`.
Figures NormalBeside(int port, const std::string& body, std::size_t minBytes, Clock::time_point until) {
  const std::string request = PostRequest(body, false);
  std::vector<double> ms;
  long failures = 0;
  bool closes;
  const auto start = Clock::now();
  while (Clock::now() < until) {
    const auto t0 = Clock::now();
    test::RawConnection connection(port, 2);
    if (!Exchange(connection, request, minBytes, closes)) ++failures;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Summarize(std::move(ms), failures, std::chrono::duration<double>(Clock::now() - start).count());
}

// Processor time of this thread, in microseconds.
double ThreadCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5, loadSeconds = 20;
  server::ServerLimits limits;
  std::size_t cacheBytes = server::kDefaultCacheBytes;
  std::filesystem::path db;
  if (const char* env = std::getenv("HEDUO_POEMS_DB")) db = env;
  if (db.empty()) db = std::filesystem::path(HEDUO_SOURCE_DIR) / "build/poems/poems.db";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (arg == "--load-seconds") loadSeconds = std::atof(argv[i + 1]);
    else if (arg == "--db") db = argv[i + 1];
    else if (arg == "--threads") limits.threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else if (arg == "--cache-bytes") cacheBytes = std::strtoull(argv[i + 1], nullptr, 10);
    else if (arg == "--heavy-per-second") limits.heavyPerSecond = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else if (arg == "--heavy-per-address") limits.heavyPerAddress = static_cast<unsigned>(std::atoi(argv[i + 1]));
  }
  server::PoemDatabase database;
  if (!database.Open(db)) {
    std::cerr << "heduo-bench-server-load: " << database.Error() << " (run ./scripts/build-poems)\n";
    return 2;
  }
  database.SetCacheBytes(cacheBytes);
  const server::ServiceHandler handler(database, net::KeyListOr({}));
  const auto started = Clock::now();
  server::DataServer http(handler, server::kDefaultServicePath,
                          server::ClassicsRoutes(db, server::kDefaultServicePath), limits);
  const int port = http.Bind("127.0.0.1", 0);
  if (port <= 0) {
    std::cerr << "heduo-bench-server-load: cannot listen on the loopback\n";
    return 2;
  }
  http.Start();
  const net::RemoteDataService client{net::ServiceSettings{}};
  const std::string tang = client.QueryBody(net::BuildStatement("zuo", "zuo", " n_id=6"));
  constexpr std::size_t kTangBytes = 10000;  // some 3,600 poets: about 30 KB

  std::printf("collection: %s\n", db.c_str());
  bool met = true;

  // Names from the classics: 50 for boys from every poem.
  services::ClassicsQuery classics;
  classics.surname = gbk::Lit("王");
  const std::string classicsForm = services::ClassicsQueryForm(classics);
  const std::string classicsPath = server::ClassicsPath(server::kDefaultServicePath);
  constexpr std::size_t kClassicsBytes = 1000;  // 50 rows of some 60 bytes
  double firstClassics = -1;
  for (int attempt = 0; attempt < 6000 && firstClassics < 0; ++attempt) {
    test::RawConnection c(port, 2 + attempt % 200);  // each within its address's share
    if (c.IsOpen() && c.Send(PostRequest(classicsForm, false, classicsPath)))
      if (const auto reply = c.Read(std::chrono::seconds(60));
          reply && reply->status == 200 && reply->body.starts_with("OK"))
        firstClassics = std::chrono::duration<double>(Clock::now() - started).count();
    if (firstClassics < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("first classics answer %.2f s after the server started\n", firstClassics);
  met &= Target("first classics answer within 0.3 s", firstClassics >= 0 && firstClassics <= 0.3);
  double bestClassics = 0;
  for (int clients : {1, 4, 16, 64}) {
    const Figures f = Load(port, classicsForm, clients, seconds, kClassicsBytes, classicsPath);
    bestClassics = std::max(bestClassics, static_cast<double>(f.requests) / f.seconds);
    Print("classics, " + std::to_string(clients) + " clients", f);
  }
  met &= Target("classics >= 300 answers/s", bestClassics >= 300);

  // The processor time of one reply of the poets of 唐, once it is cached.
  constexpr int kCalls = 2000;
  std::size_t replied = handler.Handle(tang).size();
  const double cpu0 = ThreadCpuMicroseconds();
  for (int i = 0; i < kCalls; ++i) replied += handler.Handle(tang).size();
  const double perReply = (ThreadCpuMicroseconds() - cpu0) / kCalls;
  std::printf("唐 poets reply: %.1f us of processor time (%zu bytes)\n", perReply, replied / (kCalls + 1));
  met &= Target("唐 poets reply <= 50 us", perReply <= 50);
  for (int clients : {1, 4, 16, 64})
    Print("唐 poets, " + std::to_string(clients) + " clients", Load(port, tang, clients, seconds, kTangBytes));

  const Figures heavy = Load(port, tang, 64, loadSeconds, kTangBytes);
  Print("唐 poets, 64 clients, " + std::to_string(static_cast<int>(loadSeconds)) + " s", heavy);
  met &= Target("no failure, p99 < 50 ms", heavy.failures == 0 && heavy.p99 < 50);

  const Figures kept = KeepAlive(port, std::vector<std::string>(2000, tang), kTangBytes);
  Print("唐 poets, keep-alive", kept);
  met &= Target("keep-alive p99 < 5 ms", kept.failures == 0 && kept.p99 < 5);

  std::vector<std::string> bodies;
  for (const std::string& title : SampleTitles(db, 500)) {
    const auto gbkTitle = gbk::FromUtf8(title);
    if (gbkTitle)
      bodies.push_back(
          client.QueryBody(net::BuildStatement("poem", "content", " title like '%" + net::QuoteLiteralText(*gbkTitle) + "%'")));
  }
  // Titles that match nothing (the whole index is read for them), one
  // common character, and the empty title (every poem matches).
  for (const char* pattern : {"无此题目之诗", "月夜忆舍弟其三", "之", ""})
    bodies.push_back(client.QueryBody(
        net::BuildStatement("poem", "content", " title like '%" + gbk::Lit(pattern) + "%'")));
  const Figures byTitle = KeepAlive(port, bodies, 0);
  Print("poem by title (" + std::to_string(bodies.size()) + " titles)", byTitle);
  met &= Target("poem by title p99 < 2 ms", byTitle.failures == 0 && byTitle.p99 < 2);

  {
    // 32 keep-alive connections of 127.0.0.200 sending classics searches.
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long>(loadSeconds * 1000));
    std::atomic<long> heavyAnswers{0}, heavyRefusals{0};
    std::vector<std::thread> searches;
    for (int i = 0; i < 32; ++i)
      searches.emplace_back([&] {
        const std::string request = PostRequest(classicsForm, true, classicsPath);
        std::unique_ptr<test::RawConnection> c;
        while (Clock::now() < until) {
          if (!c || !c->IsOpen()) c = std::make_unique<test::RawConnection>(port, 200);
          const auto reply = c->Send(request) ? c->Read(std::chrono::seconds(30)) : std::nullopt;
          if (!reply) {
            c.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
          }
          if (reply->status == 200) ++heavyAnswers;
          else ++heavyRefusals;
          if (reply->head.find("onnection: close") != std::string::npos) c.reset();
        }
      });
    const Figures normal = NormalBeside(port, tang, kTangBytes, until);
    for (auto& t : searches) t.join();
    Print("唐 poets beside 32 classics conns", normal);
    std::printf("  the 32 connections: %ld answers, %ld refused\n", heavyAnswers.load(), heavyRefusals.load());
    met &= Target("p99 < 50 ms beside classics searches", normal.failures == 0 && normal.p99 < 50);
  }
  {
    // 10 addresses x 32 idle connections, opened again when closed.
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long>(loadSeconds * 1000));
    std::atomic<long> reopened{0};
    std::vector<std::thread> idle;
    for (int a = 0; a < 10; ++a)
      idle.emplace_back([&, a] {
        std::vector<std::unique_ptr<test::RawConnection>> held(32);
        while (Clock::now() < until) {
          for (auto& c : held) {
            if (c && c->IsOpen()) {
              char byte;
              if (recv(c->Fd(), &byte, 1, MSG_DONTWAIT | MSG_PEEK) != 0) continue;  // still open
            }
            c = std::make_unique<test::RawConnection>(port, 100 + a);
            ++reopened;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      });
    const Figures normal = NormalBeside(port, tang, kTangBytes, until);
    for (auto& t : idle) t.join();
    Print("唐 poets beside 320 idle conns", normal);
    std::printf("  idle connections opened: %ld\n", reopened.load());
    met &= Target("p99 < 200 ms beside idle connections", normal.failures == 0 && normal.p99 < 200);
  }
  http.Stop();
  return met ? 0 : 1;
}
