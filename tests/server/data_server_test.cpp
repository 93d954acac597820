// The data server's HTTP side in this process: what every route gets
// alike (the service and the further pages): body and head limits, no
// compressed bodies, no ranges, raw paths and queries.
#include <gtest/gtest.h>

#include "server/data_server.h"
#include "server/loopback_http.h"
#include "support/service_fixture.h"

namespace heduo::test {
namespace {

// A page that tells what it received.
server::HttpReply Echo(const server::HttpRequest& r) {
  return {200, "text/plain", "path=" + r.path + ";query=" + r.query + ";body=" + std::to_string(r.body.size())};
}

class RoutedServer : public ::testing::Test {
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
TempFolder* RoutedServer::folder_ = nullptr;
std::filesystem::path RoutedServer::db_;

std::string Chunked(std::size_t size) {
  std::string out;
  for (std::size_t done = 0; done < size;) {
    const std::size_t n = std::min<std::size_t>(4096, size - done);
    char line[32];
    std::snprintf(line, sizeof line, "%zx\r\n", n);
    out += line + std::string(n, 'a') + "\r\n";
    done += n;
  }
  return out + "0\r\n\r\n";
}

std::string ChunkedPost(std::string_view path, std::size_t size) {
  return "POST " + std::string(path) +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Transfer-Encoding: chunked\r\n\r\n" +
         Chunked(size);
}

std::string Get(std::string_view target, std::string_view headers = {}) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(headers) + "\r\n";
}

TEST_F(RoutedServer, EveryRouteGetsTheSameLimits) {
  server::PoemDatabase database;
  ASSERT_TRUE(database.Open(db_)) << database.Error();
  const server::ServiceHandler handler(database, net::KeyListOr({}));
  server::DataServer http(handler, server::kDefaultServicePath,
                          {{"POST", "/yuce/hmjx.asp", false, Echo}, {"GET", "/P20090828/", true, Echo}});
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0) << http.Error();
  ASSERT_TRUE(http.Start()) << http.Error();
  const std::size_t limit = http.Limits().maxBodyBytes;
  ASSERT_GE(limit, net::kMaxRequestBodyBytes);

  const std::string form = "/yuce/hmjx.asp";
  std::string manyHeaders;
  for (int i = 0; i < 5000; ++i) manyHeaders += "X-N: 1\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;  // 0: the connection ends without a reply
    std::string body;
  };
  const Case cases[] = {
      {"a body at the limit reaches the page", PostHead(form, limit) + std::string(limit, 'a'), 200,
       "body=" + std::to_string(limit)},
      // Refused on its announced length: the body is never read (and not sent here).
      {"a longer body", PostHead(form, limit + 1), 413, ""},
      {"a longer body to the service", PostHead(kServicePath, limit + 1), 413, ""},
      {"a chunked body at the limit", ChunkedPost(form, limit), 200, "body=" + std::to_string(limit)},
      {"a longer chunked body", ChunkedPost(form, limit + 1), 0, ""},
      {"a compressed body", PostHead(form, 20, "Content-Encoding: gzip\r\n"), 415, ""},
      {"a range is ignored", Get("/P20090828/a.asp", "Range: bytes=0-1,0-1\r\n"), 200, "path=/P20090828/a.asp;"},
      {"a header too long", Get("/P20090828/a.asp", "X-Long: " + std::string(40000, 'x') + "\r\n"), 431, ""},
      {"too many headers", Get("/P20090828/a.asp", manyHeaders), 431, ""},
      {"paths and queries as sent", Get("/P20090828/%E6%98%A5.asp?a=%E4%B8&b"), 200,
       "path=/P20090828/%E6%98%A5.asp;query=a=%E4%B8&b;"},
      {"another method", "PUT /yuce/hmjx.asp HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405, ""},
      {"no such page", Get("/yuce/nothing.asp"), 404, ""},
      {"the home page", Get("/"), 200, "heduo data service"},
  };
  int source = 10;
  for (const Case& c : cases) {
    RawConnection connection(port, source++);
    ASSERT_TRUE(connection.IsOpen()) << c.what;
    connection.Send(c.request);
    const auto reply = connection.Read(kEventDeadline);
    if (c.status == 0) {
      EXPECT_FALSE(reply.has_value()) << c.what << ": " << (reply ? reply->head : "");
      EXPECT_TRUE(connection.ClosedWithin(kEventDeadline)) << c.what;
      continue;
    }
    if (!reply) {
      ADD_FAILURE() << c.what << ": no reply";
      continue;
    }
    EXPECT_EQ(reply->status, c.status) << c.what << ": " << reply->head;
    EXPECT_NE(reply->body.find(c.body), std::string::npos) << c.what << ": " << reply->body;
  }
  // The service still answers.
  EXPECT_TRUE(NormalRequest(port, 10));
}

TEST_F(RoutedServer, ABusyAddressIsRefusedWithAReason) {
  server::PoemDatabase database;
  ASSERT_TRUE(database.Open(db_));
  const server::ServiceHandler handler(database, net::KeyListOr({}));
  server::DataServer first(handler), second(handler);
  const int port = first.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  EXPECT_EQ(second.Bind("127.0.0.1", port), -1);
  EXPECT_NE(second.Error().find("in use"), std::string::npos) << second.Error();
  EXPECT_FALSE(second.Start());
  // A name that does not resolve.
  EXPECT_EQ(second.Bind("no-such-host.invalid", 0), -1);
  EXPECT_FALSE(second.Error().empty());
}

}  // namespace
}  // namespace heduo::test
