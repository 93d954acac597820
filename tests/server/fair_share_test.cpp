// The data server's fairness and honesty in this process and as a program:
// heavy pages run on the workers within each address's share while quick
// requests are answered beside them, idle connections make room for a new
// client when the places run short, the reply cache stays within its room,
// a query the collection fails is an error and not an empty answer, and a
// damaged collection is refused at start.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>

#include "server/data_server.h"
#include "server/loopback_http.h"
#include "server/reply_cache.h"
#include "support/service_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator statistics (its runtime defines it; GCC's own
// include folder need not hold the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace heduo::test {
namespace {

// A heavy page whose answers wait until the test opens the gate; it counts
// the requests that have reached it.
class Gate {
 public:
  server::HttpReply Pass(const server::HttpRequest& r) {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    return {200, "text/plain", "heavy " + r.query};
  }
  void WaitEntered(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_ >= n; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int Entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

std::string Get(std::string_view target) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

class FairShare : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    db_ = BuildFixtureCollection(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static TempFolder* folder_;
  static std::filesystem::path db_;
};
TempFolder* FairShare::folder_ = nullptr;
std::filesystem::path FairShare::db_;

// Waits (without a clock) until the server counts `n` heavy requests in
// progress or waiting.
void WaitHeavy(const server::DataServer& http, std::size_t n) {
  while (http.HeavyInProgress() < n) std::this_thread::yield();
}

TEST_F(FairShare, HeavyPagesWaitForWorkersWithinTheirShareAndQuickOnesDoNot) {
  server::PoemDatabase database;
  ASSERT_TRUE(database.Open(db_)) << database.Error();
  const server::ServiceHandler handler(database, net::KeyListOr({}));
  Gate gate;
  server::ServerLimits limits;
  limits.threads = 1;  // one event loop: it must stay free for everyone
  limits.workers = 1;
  limits.heavyPerAddress = 2;
  limits.heavyQueue = 2;
  limits.heavyPerSecond = 0;
  std::vector<server::HttpRoute> routes = {
      {"GET", "/heavy", false, [&gate](const server::HttpRequest& r) { return gate.Pass(r); }, true}};
  server::DataServer http(handler, server::kDefaultServicePath, std::move(routes), limits);
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  ASSERT_TRUE(http.Start());

  // Address 10: one request on the worker, one waiting: its share.
  RawConnection a1(port, 10), a2(port, 10), a3(port, 10);
  ASSERT_TRUE(a1.Send(Get("/heavy?a1")));
  gate.WaitEntered(1);
  ASSERT_TRUE(a2.Send(Get("/heavy?a2")));
  WaitHeavy(http, 2);
  // A third of that address is refused at once, with when to ask again.
  ASSERT_TRUE(a3.Send(Get("/heavy?a3")));
  const auto refused = a3.Read(milliseconds(60000));
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, 503);
  EXPECT_NE(refused->head.find("Retry-After: 1"), std::string::npos) << refused->head;

  // Address 11 still gets its place in the queue, which is then full:
  // address 12 is refused.
  RawConnection b(port, 11), c(port, 12);
  ASSERT_TRUE(b.Send(Get("/heavy?b")));
  WaitHeavy(http, 3);
  ASSERT_TRUE(c.Send(Get("/heavy?c")));
  const auto full = c.Read(milliseconds(60000));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->status, 503);
  EXPECT_EQ(http.HeavyRefused(), 2u);

  // Meanwhile the data service answers: the worker holds no event loop.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(NormalRequest(port, 20));
  }
  EXPECT_EQ(gate.Entered(), 1);  // the others still wait for the one worker

  gate.Open();
  for (const auto& [connection, query] : {std::pair{&a1, "a1"}, std::pair{&a2, "a2"}, std::pair{&b, "b"}}) {
    const auto reply = connection->Read(milliseconds(60000));
    ASSERT_TRUE(reply.has_value()) << query;
    EXPECT_EQ(reply->status, 200) << query;
    EXPECT_EQ(reply->body, std::string("heavy ") + query);
  }
  EXPECT_EQ(http.HeavyInProgress(), 0u);
  http.Stop();
}

// When three quarters of the places are taken, a new connection makes the
// idle connection that has waited longest go: a client finds a place even
// when idle ones (which would otherwise be kept for an hour) fill the rest.
TEST_F(FairShare, IdleConnectionsMakeRoomForANewClient) {
  server::PoemDatabase database;
  ASSERT_TRUE(database.Open(db_)) << database.Error();
  const server::ServiceHandler handler(database, net::KeyListOr({}));
  server::ServerLimits limits;
  limits.threads = 1;
  limits.maxConnections = 8;
  limits.maxConnectionsPerAddress = 0;
  limits.idleTimeoutSeconds = 3600;
  limits.requestTimeoutSeconds = 3600;
  limits.busyIdleMilliseconds = 3600000;
  server::DataServer http(handler, server::kDefaultServicePath, {}, limits);
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  ASSERT_TRUE(http.Start());

  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 16; ++i) idle.push_back(std::make_unique<RawConnection>(port, 30));
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(NormalRequest(port, 20)) << "round " << round;
  }
  // The oldest idle connections were the ones closed.
  EXPECT_TRUE(idle.front()->ClosedWithin(milliseconds(60000)));
  http.Stop();
}

// The heap bytes this thread's allocator has given out and not taken back.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST(ReplyCache, HoldsNoMoreThanItsRoomCountingWhatItReallyHolds) {
  constexpr std::size_t kRoom = 4 << 20;
  const std::size_t before = HeapInUse();
  std::size_t grown = 0, counted = 0, entries = 0;
  {
    server::ReplyCache cache(kRoom);
    std::string value;
    for (int i = 0; i < 100000; ++i) {
      const std::string key = "zuo\x1fzuo\x1f" + std::to_string(i);
      value.assign(static_cast<std::size_t>(i % 97) * 3, 'v');
      cache.Keep(key, value + std::to_string(i));
      if (i % 1000 == 0) {
        ASSERT_LE(cache.Bytes(), kRoom) << i;
      }
    }
    grown = HeapInUse() - before;
    counted = cache.Bytes();
    entries = cache.Entries();
    // The latest replies are there, the first are gone.
    std::string found;
    EXPECT_TRUE(cache.Find("zuo\x1fzuo\x1f" "99999", found));
    EXPECT_EQ(found, std::string(99999 % 97 * 3, 'v') + "99999");
    EXPECT_FALSE(cache.Find("zuo\x1fzuo\x1f" "0", found));
    cache.SetLimit(kRoom / 4);
    EXPECT_LE(cache.Bytes(), kRoom / 4);
  }
  EXPECT_LE(counted, kRoom);
  EXPECT_GT(entries, 10000u);
  // What the allocator really gave out stays within the room (the
  // allocator's own bookkeeping aside).
  EXPECT_LE(grown, kRoom + kRoom / 32) << "counted " << counted;
#if !defined(__SANITIZE_ADDRESS__)
  // ... and the count is not a wild overestimate either.
  EXPECT_GE(grown, counted * 9 / 10) << "counted " << counted;
#endif
}

TEST_F(FairShare, AQueryTheCollectionFailsIsAnErrorNotAnEmptyAnswer) {
  const auto copy = folder_->Path() / "failing.db";
  std::filesystem::copy_file(db_, copy, std::filesystem::copy_options::overwrite_existing);
  server::PoemDatabase database;
  ASSERT_TRUE(database.Open(copy)) << database.Error();
  const server::ServiceHandler handler(database, net::KeyListOr({}));
  EXPECT_EQ(handler.Answer(QueryBody(kTangPoets)).status, 200);
  // The index the statement names goes away under the server.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "DROP INDEX zuo_dynasty", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  const server::HttpReply reply = handler.Answer(QueryBody("select zuo from zuo where  n_id=7"));
  EXPECT_EQ(reply.status, 500);
  EXPECT_FALSE(reply.body.empty());
}

// A collection written over in the middle, or missing rows the import tool
// counted: the server refuses to start and names the file.
TEST_F(FairShare, ADamagedCollectionIsRefusedAtStart) {
  // Enough poems for a file of some megabytes.
  TempFolder big;
  std::string poems = "[";
  for (int i = 0; i < 20000; ++i)
    poems += std::string(i ? "," : "") + "{\"author\": \"诗人" + std::to_string(i % 500) + "\", \"title\": \"题" +
             std::to_string(i) + "\", \"paragraphs\": [\"春眠不觉晓，处处闻啼鸟。" + std::to_string(i) +
             "\", \"夜来风雨声，花落知多少。\"]}";
  WriteFile(big.Path() / "package" / "dist" / "quantangshi" / "poet.tang.0.json", poems + "]");
  const auto db = ImportPackage(big.Path());
  ASSERT_GT(std::filesystem::file_size(db), 2u << 20);

  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    const char* says;
  };
  const Case cases[] = {
      {"zeroed.db",
       [](const std::filesystem::path& file) {
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2 - (1 << 19)));
         const std::string zeros(1 << 20, '\0');
         f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
       },
       "SQLite's check"},
      {"short.db",
       [](const std::filesystem::path& file) {
         sqlite3* raw = nullptr;
         sqlite3_open(file.c_str(), &raw);
         sqlite3_exec(raw, "DELETE FROM poem WHERE rowid % 7 = 0", nullptr, nullptr, nullptr);
         sqlite3_close(raw);
       },
       "table poem holds"},
  };
  for (const Case& c : cases) {
    const auto file = big.Path() / c.name;
    std::filesystem::copy_file(db, file);
    c.damage(file);
    ServerProcess server(file, {}, big.Path());
    EXPECT_EQ(server.WaitExit(), 1) << c.name;
    const std::string said = server.ErrorOutput();
    EXPECT_NE(said.find(file.string() + " is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  // The sound file is served.
  ServerProcess sound(db, {}, big.Path());
  EXPECT_GT(sound.Port(), 0) << sound.ErrorOutput();
}

}  // namespace
}  // namespace heduo::test
