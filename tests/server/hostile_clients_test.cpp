// heduo-data-server (the program, with its defaults unless a test says
// otherwise) against hostile clients on the loopback: each attack ends in
// an error or is ignored, the server's resident memory (from /proc) stays
// small, and a normal client from another address is served meanwhile.
// The tests wait on events (requests counted, connections closed, the
// process ended), never on the clock; how long the normal client waits
// under each attack is measured by bench/server-attacks, the keep-alive
// replies by heduo-bench-server-load.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "server/loopback_http.h"
#include "support/service_fixture.h"

namespace heduo::test {
namespace {

using std::chrono::seconds;

constexpr double kMemoryBoundMb = 100;

// A collection with 3,000 poets in 唐: the poets query answers some 25 KB,
// a reply an attack can try to multiply.
class HostileClients : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    std::string poems = "[";
    for (int i = 0; i < 3000; ++i)
      poems += std::string(i ? "," : "") + "{\"author\": \"诗人" + std::to_string(i) +
               "\", \"title\": \"题" + std::to_string(i) + "\", \"paragraphs\": [\"春眠不觉晓。\"]}";
    WriteFile(folder_->Path() / "package" / "dist" / "quantangshi" / "poet.tang.0.json", poems + "]");
    db_ = ImportPackage(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static constexpr std::size_t kPoetsReply = 20000;  // at least, in bytes

  static TempFolder* folder_;
  static std::filesystem::path db_;
};
TempFolder* HostileClients::folder_ = nullptr;
std::filesystem::path HostileClients::db_;

// 128 MB of zeros, gzip-compressed (some 125 KB).
std::string GzipBomb() {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[65536];
  for (int i = 0; i <= 128; ++i) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = i < 128 ? static_cast<uInt>(zeros.size()) : 0;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, i < 128 ? Z_NO_FLUSH : Z_FINISH);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// Sends pieces until all are sent or the server stops taking them.
void Stream(RawConnection& c, std::string_view head, std::string_view piece, std::size_t count) {
  if (!c.Send(head)) return;
  for (std::size_t i = 0; i < count; ++i)
    if (!c.Send(piece)) return;
}

TEST_F(HostileClients, AttacksAreRefusedWhileOthersAreServed) {
  const std::string poets = QueryBody(kTangPoets);
  std::string ranges = "Range: bytes=-";
  for (int i = 1; i < 4000; ++i) ranges += ",-";
  const std::string bomb = GzipBomb();
  ASSERT_LT(bomb.size(), 1u << 20);
  std::string headerLines;
  for (int i = 0; i < 10000; ++i) headerLines += "X-Filler: 1234\r\n";
  std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";

  struct Attack {
    const char* what;
    std::function<void(RawConnection&)> run;
  };
  const Attack attacks[] = {
      {"4,000 ranges, each the whole reply",
       [&](RawConnection& c) {
         c.Send(PostHead(kServicePath, poets.size(), ranges + "\r\n") + poets);
         const auto reply = c.Read(kEventDeadline);
         ASSERT_TRUE(reply.has_value());
         EXPECT_EQ(reply->status, 200) << reply->head;  // the ranges are ignored: the reply once, whole
         EXPECT_LT(reply->body.size(), 100000u);
       }},
      {"a chunked body of 100 MB",
       [&](RawConnection& c) {
         Stream(c,
                "POST " + std::string(kServicePath) +
                    " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                    "Transfer-Encoding: chunked\r\n\r\n",
                chunk, 1600);
         EXPECT_LT(c.Sent(), 16u << 20);  // the server stopped taking it long before
         EXPECT_TRUE(c.ClosedWithin(kEventDeadline));
       }},
      {"a gzip body that inflates to 128 MB",
       [&](RawConnection& c) {
         c.Send(PostHead(kServicePath, bomb.size(), "Content-Encoding: gzip\r\n"));
         const auto reply = c.Read(kEventDeadline);
         ASSERT_TRUE(reply.has_value());
         EXPECT_EQ(reply->status, 415) << reply->head;
       }},
      {"5 million header lines",
       [&](RawConnection& c) {
         Stream(c, "GET / HTTP/1.1\r\nHost: x\r\n", headerLines, 500);
         EXPECT_LT(c.Sent(), 16u << 20);
         const auto reply = c.Read(kEventDeadline);
         if (reply) EXPECT_EQ(reply->status, 431) << reply->head;
         else EXPECT_TRUE(c.ClosedWithin(kEventDeadline));
       }},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.what);
    ServerProcess server(db_, {}, folder_->Path());
    ASSERT_GT(server.Port(), 0) << server.ErrorOutput();
    NormalClient normal(server.Port(), kPoetsReply);
    ASSERT_TRUE(normal.WaitForMore(3)) << "the normal client is not served before the attack";
    {
      RawConnection attacker(server.Port(), 1);
      attack.run(attacker);
    }
    EXPECT_TRUE(normal.WaitForMore(3)) << "the normal client is not served after the attack";
    normal.Stop();
    EXPECT_EQ(normal.Failures(), 0);
    EXPECT_GT(server.PeakMegabytes(), 0);
    EXPECT_LT(server.PeakMegabytes(), kMemoryBoundMb);
    EXPECT_TRUE(NormalRequest(server.Port(), kPoetsReply)) << "still serving";
  }
}

// Eight clients that keep sending a header line byte by byte and eighty
// that send nothing, from eleven addresses, hold connections open while a
// normal client keeps asking: it is always answered; the idle ones are
// closed at the idle time (2 s) while the slow ones, being active, are still
// open; the slow ones are closed at the request deadline (5 s) although
// they keep sending. A slow client sends one byte per normal request, at
// most kBytes of them (a line the server's 32 KB per connection holds).
TEST_F(HostileClients, SlowAndIdleConnectionsKeepNobodyWaiting) {
  ServerProcess server(db_, {"--idle-timeout", "2", "--request-timeout", "5"}, folder_->Path());
  ASSERT_GT(server.Port(), 0) << server.ErrorOutput();
  std::vector<std::unique_ptr<RawConnection>> slow, idle;
  for (int i = 0; i < 8; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server.Port(), 10 + i));
    ASSERT_TRUE(slow.back()->Send("POST " + std::string(kServicePath) + " HTTP/1.1\r\nX-a: "));
  }
  for (int i = 0; i < 80; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server.Port(), 10 + i / 8));
    ASSERT_TRUE(idle.back()->IsOpen());
  }
  constexpr int kBytes = 16000;
  int requests = 0, failures = 0, bytes = 0;
  // One normal request, and a byte more of the header line on every slow
  // connection.
  const auto step = [&] {
    ++requests;
    if (!NormalRequest(server.Port(), kPoetsReply)) ++failures;
    if (bytes < kBytes) {
      ++bytes;
      for (auto& c : slow) c->Send("b");
    }
  };
  const auto allClosed = [](std::vector<std::unique_ptr<RawConnection>>& connections) {
    return std::all_of(connections.begin(), connections.end(), [](auto& c) { return c->ClosedWithin(milliseconds(0)); });
  };
  ASSERT_TRUE(WaitUntil([&] {
    step();
    return allClosed(idle);
  })) << "idle connections outlived the idle time";
  for (auto& c : slow) EXPECT_FALSE(c->ClosedWithin(milliseconds(0))) << "an active connection was closed at the idle time";
  EXPECT_TRUE(WaitUntil([&] {
    step();
    return allClosed(slow);
  })) << "a slow request outlived its deadline";
  EXPECT_GT(requests, 0);
  EXPECT_EQ(failures, 0);
}

TEST_F(HostileClients, OneAddressCannotTakeEveryConnection) {
  ServerProcess server(db_, {"--max-per-address", "4"}, folder_->Path());
  ASSERT_GT(server.Port(), 0) << server.ErrorOutput();
  std::vector<std::unique_ptr<RawConnection>> held;
  // The server takes connections in the order they were made: the four
  // held ones before the fifth.
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawConnection>(server.Port(), 30));
  RawConnection fifth(server.Port(), 30);
  EXPECT_TRUE(fifth.ClosedWithin(kEventDeadline));
  EXPECT_TRUE(NormalRequest(server.Port(), kPoetsReply));  // another address
  for (auto& c : held) EXPECT_FALSE(c->ClosedWithin(milliseconds(0)));
  // Once the server has seen one held connection end, the address may
  // connect again: tried until a request is answered (a connection made
  // before the server saw the end is closed, and the next one tried).
  held.pop_back();
  const std::string body = QueryBody(kTangPoets);
  int refused = 0;
  EXPECT_TRUE(WaitUntil([&] {
    RawConnection again(server.Port(), 30);
    const auto reply = again.Send(PostHead(kServicePath, body.size()) + body) ? again.Read(kEventDeadline) : std::nullopt;
    if (reply && reply->status == 200) return true;
    ++refused;
    return false;
  })) << "the address stayed refused after " << refused << " tries";
}

TEST_F(HostileClients, ASecondServerOnABusyPortExitsAndTheFirstKeepsAnswering) {
  ServerProcess first(db_, {}, folder_->Path());
  ASSERT_GT(first.Port(), 0) << first.ErrorOutput();
  // Keys of its own: any request it took would get an empty reply.
  ServerProcess second(db_, {"--keys", "01,02,03,04,05,06"}, folder_->Path(),
                       "127.0.0.1:" + std::to_string(first.Port()));
  EXPECT_EQ(second.WaitExit(), 1);
  EXPECT_NE(second.ErrorOutput().find("in use"), std::string::npos) << second.ErrorOutput();
  int answered = 0;
  for (int i = 0; i < 40; ++i) answered += NormalRequest(first.Port(), kPoetsReply);
  EXPECT_EQ(answered, 40);
}

// Two hundred clients connecting at once: the accept queue takes them all
// and every request is answered. (That none waits for a retransmitted
// connection request is a matter of time: bench/server-attacks crowd.)
TEST_F(HostileClients, ACrowdConnectingAtOnceIsServed) {
  ServerProcess server(db_, {}, folder_->Path());
  ASSERT_GT(server.Port(), 0) << server.ErrorOutput();
  const std::string body = QueryBody(kTangPoets);
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 200; ++c)
    clients.emplace_back([&, c] {
      for (int i = 0; i < 3; ++i) {
        RawConnection connection(server.Port(), 10 + c);
        const bool sent = connection.Send(PostHead(kServicePath, body.size(), "Connection: close\r\n") + body);
        const auto reply = sent ? connection.Read(kEventDeadline) : std::nullopt;
        if (!reply || reply->status != 200) ++failures;
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(failures, 0);
}

// A client that keeps its connection and leaves Nagle's algorithm on, as
// ordinary clients do, gets reply after reply on it. (That no reply waits
// for a delayed acknowledgement, some 40 ms, is timed by
// heduo-bench-server-load's keep-alive figure and bench/server-attacks.)
TEST_F(HostileClients, KeepAliveRepliesFollowOneAnother) {
  ServerProcess server(db_, {}, folder_->Path());
  ASSERT_GT(server.Port(), 0) << server.ErrorOutput();
  RawConnection connection(server.Port(), 2);
  const std::string body = QueryBody(kTangPoets);
  for (int i = 0; i < 21; ++i) {
    ASSERT_TRUE(connection.Send(PostHead(kServicePath, body.size()) + body)) << "request " << i;
    const auto reply = connection.Read(kEventDeadline);
    ASSERT_TRUE(reply.has_value()) << "request " << i;
    ASSERT_EQ(reply->status, 200);
    EXPECT_GE(reply->body.size(), kPoetsReply);
  }
}

TEST_F(HostileClients, LimitsOutsideTheirRangesAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {"--backlog", "5"},   {"--max-body", "0"},         {"--threads", "0"},
      {"--max-body", "1k"}, {"--idle-timeout", "-1"},     {"--max-connections"},
  };
  for (const auto& args : refused) {
    ServerProcess server(db_, args, folder_->Path());
    EXPECT_EQ(server.Port(), -1) << args[0];
    EXPECT_EQ(server.WaitExit(), 2) << args[0];
    EXPECT_NE(server.ErrorOutput().find("bad argument " + args[0]), std::string::npos) << server.ErrorOutput();
  }
}

}  // namespace
}  // namespace heduo::test
