// The one HTTP client: how addresses are read and which are refused before
// anything is sent, what an exchange answers, the reply limit, cancelling,
// redirects over TLS, and the data service's POST on top of it.
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/http_post.h"
#include "net/test_servers.h"
#include "support/canned_server.h"

namespace heduo::net {
namespace {

using test::CannedServer;
using Page = CannedServer::Page;
using namespace std::chrono_literals;

// --- addresses ---------------------------------------------------------------------

TEST(SplitUrl, PartsOfAnAddress) {
  struct Case {
    std::string address;
    bool secure;
    std::string host;
    int port;
    std::string path, query;
  };
  const Case cases[] = {
      // The data service's addresses.
      {"http://Data.Example:8080/soft/shujuku/x.asp?a=1", false, "data.example", 8080, "/soft/shujuku/x.asp", "a=1"},
      {"http://data.example", false, "data.example", 80, "/", ""},
      {"http://example.com", false, "example.com", 80, "/", ""},
      {"data.example/x", false, "data.example", 80, "/x", ""},
      // Web pages.
      {"http://Example.COM:8080/a/b?q=1&r=/x", false, "example.com", 8080, "/a/b", "q=1&r=/x"},
      {"https://x.org/p", true, "x.org", 443, "/p", ""},
      {"https://x.org:8443/p", true, "x.org", 8443, "/p", ""},
      // The scheme in any letter case, and only at the start of the address.
      {"HTTP://data.example/x", false, "data.example", 80, "/x", ""},
      {"HTTPS://X.org/p", true, "x.org", 443, "/p", ""},
      {"http://a.example/go?to=https://b.example/", false, "a.example", 80, "/go", "to=https://b.example/"},
      {"a.example/p?from=http://b.example:81/", false, "a.example", 80, "/p", "from=http://b.example:81/"},
      // A host and its port are no scheme.
      {"localhost:8080", false, "localhost", 8080, "/", ""},
      {"127.0.0.1:9/x", false, "127.0.0.1", 9, "/x", ""},
      {"http://[::1]:8080/x", false, "[::1]", 8080, "/x", ""},
      {"https://[::1]/", true, "[::1]", 443, "/", ""},
      // Blanks around, a fragment, a query straight after the host.
      {" \thttp://h/p#part  ", false, "h", 80, "/p", ""},
      {"http://h?x=1", false, "h", 80, "/", "x=1"},
      {"http://h:65535/", false, "h", 65535, "/", ""},
  };
  for (const auto& c : cases) {
    std::string why = "unset";
    const auto url = SplitUrl(c.address, &why);
    ASSERT_TRUE(url.has_value()) << c.address << ": " << why;
    EXPECT_EQ(url->secure, c.secure) << c.address;
    EXPECT_EQ(url->host, c.host) << c.address;
    EXPECT_EQ(url->port, c.port) << c.address;
    EXPECT_EQ(url->path, c.path) << c.address;
    EXPECT_EQ(url->query, c.query) << c.address;
  }
}

TEST(SplitUrl, TheAddressAsSent) {
  const std::pair<std::string, std::string> cases[] = {
      {"Example.com/a/b?q=1", "http://example.com:80/a/b?q=1"},
      {"HTTPS://x.org", "https://x.org:443/"},
      // Blanks and GBK bytes of the path and the query travel percent-encoded.
      {"http://h/a b/\xCD\xF5?q=\xCD\xF5 x", "http://h:80/a%20b/%CD%F5?q=%CD%F5%20x"},
      {"http://h/p?", "http://h:80/p"},
  };
  for (const auto& [address, text] : cases) {
    const auto url = SplitUrl(address);
    ASSERT_TRUE(url.has_value()) << address;
    EXPECT_EQ(url->Text(), text) << address;
  }
}

TEST(SplitUrl, RefusesWhatCannotBeAWebRequest) {
  const std::string hostile[] = {
      "", "  \t ",
      // Other schemes, in any letter case.
      "file:///etc/passwd", "FILE:///etc/passwd", "gopher://127.0.0.1:70/_x", "dict://127.0.0.1:2628/d:x",
      "ftp://127.0.0.1/x", "javascript:alert(1)", "smb://host/share", "ssh://host", "mailto:a@b.example",
      "http:/x", "https:x", "C:\\Windows\\x",
      // A host that is none: "http://" put before another scheme, blanks,
      // backslashes, credentials, non-ASCII, broken brackets.
      "http://file:///etc/passwd", "http://HTTP://a.b/", "http://", "//h/x", "http://:80/", "http://a b/", "http://h\\@evil.example/",
      "http://user:pw@h/", "http://h@evil.example/", "http://\xCD\xF5.example/", "http://[::1/", "http://[zz]/",
      "http://[::1]x/",
      // Ports that are no port.
      "http://example.com:abc/", "http://h:/", "http://h:0/", "http://h:65536/", "http://h:99999/", "http://h:123456/",
      // Control characters anywhere: CR LF would start a header line of its
      // own in the Referer.
      "http://h/p\r\nX-Injected: 1", "http://h/p\n", "http://h/\x01", "http://h/p\x7F", "http://h\r/",
      std::string("http://h/\0x", 10),
  };
  for (const std::string& address : hostile) {
    std::string why;
    EXPECT_FALSE(SplitUrl(address, &why).has_value()) << address;
    EXPECT_FALSE(why.empty()) << address;
  }
}

TEST(SplitUrl, SchemeAtTheStart) {
  const std::pair<std::string, UrlScheme> cases[] = {
      {"http://x", UrlScheme::Http},         {"HtTp://x", UrlScheme::Http},
      {"HTTPS://x", UrlScheme::Https},       {"  https://x", UrlScheme::Https},
      {"x.example/p", UrlScheme::None},      {"localhost:8080/p", UrlScheme::None},
      {"h:80", UrlScheme::None},             {"h:80?x", UrlScheme::None},
      {"127.0.0.1:80", UrlScheme::None},     {"x/p?u=https://y", UrlScheme::None},
      {"file:///x", UrlScheme::Other},       {"javascript:alert(1)", UrlScheme::Other},
      {"http:/x", UrlScheme::Other},         {"h:abc", UrlScheme::Other},
      {"svn+ssh://h", UrlScheme::Other},     {"", UrlScheme::None},
  };
  for (const auto& [address, scheme] : cases) EXPECT_EQ(SchemeOf(address), scheme) << address;
}

// --- exchanges against a local server ------------------------------------------------

class HttpExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }
  HttpRequest Request(const std::string& path) const {
    HttpRequest r;
    r.url = server.Url(path);
    r.timeout = 10s;
    return r;
  }
  CannedServer server;
};

TEST_F(HttpExchangeTest, StatusHeadersAndBodyOfTheReply) {
  server.Serve("/p", Page("gone").WithStatus(404).WithHeader("X-Reply", "1"));
  HttpRequest r = Request("/p");
  r.headers = {"X-Asked: yes", "Accept:"};
  r.userAgent = "heduo-test/1";
  HttpResponse reply = HttpExchange(r);
  EXPECT_EQ(reply.outcome, HttpOutcome::Complete);
  EXPECT_EQ(reply.status, 404);  // any status completes the exchange
  EXPECT_EQ(reply.body, "gone");
  EXPECT_EQ(reply.headers.substr(0, 12), "HTTP/1.1 404");
  EXPECT_NE(reply.headers.find("X-Reply: 1\r\n"), std::string::npos);
  EXPECT_EQ(reply.error, "");
  auto got = server.Last();
  EXPECT_EQ(got.method, "GET");
  EXPECT_EQ(got.Header("X-Asked"), "yes");
  EXPECT_FALSE(got.Has("Accept"));  // "Accept:" keeps the client's own line out
  EXPECT_EQ(got.Header("User-Agent"), "heduo-test/1");

  server.Serve("/form", Page("taken"));
  r = Request("/form");
  r.post = true;
  r.body = std::string("a=1&b=\0z", 8);
  reply = HttpExchange(r);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "taken");
  got = server.Last();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.body, r.body);
}

TEST_F(HttpExchangeTest, RefusalsSendNothing) {
  server.Serve("/p", Page("x"));
  struct Case {
    std::string name;
    HttpRequest request;
    HttpOutcome outcome;
  };
  std::vector<Case> cases;
  auto add = [&](std::string name, HttpOutcome outcome, auto change) {
    HttpRequest r = Request("/p");
    change(r);
    cases.push_back({std::move(name), std::move(r), outcome});
  };
  add("gopher", HttpOutcome::Refused, [&](HttpRequest& r) { r.url = "gopher://127.0.0.1:" + std::to_string(server.Port()) + "/p"; });
  add("CR LF in the address", HttpOutcome::Refused, [](HttpRequest& r) { r.url += "\r\nX-Injected: 1"; });
  add("CR LF in a header line", HttpOutcome::Refused, [](HttpRequest& r) { r.headers = {"Referer: x\r\nX-Injected: 1"}; });
  add("lone CR in a header line", HttpOutcome::Refused, [](HttpRequest& r) { r.headers = {"X-A: 1\rX-B: 2"}; });
  add("control character in the agent", HttpOutcome::Refused, [](HttpRequest& r) { r.userAgent = "a\nX-B: 2"; });
  add("no time", HttpOutcome::TimedOut, [](HttpRequest& r) { r.timeout = 0ms; });
  for (const auto& c : cases) {
    const std::size_t before = server.Requests().size();
    const HttpResponse reply = HttpExchange(c.request);
    EXPECT_EQ(reply.outcome, c.outcome) << c.name;
    EXPECT_FALSE(reply.error.empty()) << c.name;
    EXPECT_EQ(reply.status, 0) << c.name;
    EXPECT_EQ(server.Requests().size(), before) << c.name;
  }
  // A tab inside a header line is no control character to refuse.
  HttpRequest r = Request("/p");
  r.headers = {"X-Tab: a\tb"};
  EXPECT_EQ(HttpExchange(r).outcome, HttpOutcome::Complete);
  EXPECT_EQ(server.Last().Header("X-Tab"), "a\tb");
}

TEST_F(HttpExchangeTest, RepliesUpToTheLimitAreKeptLongerOnesDropped) {
  struct Case {
    std::size_t bodyBytes, limit;
    HttpOutcome outcome;
  };
  const Case cases[] = {
      {512 << 10, 1 << 20, HttpOutcome::Complete},
      {(1 << 20) + 1, 1 << 20, HttpOutcome::TooLarge},  // the announced length is over the limit
      {4 << 20, kDefaultMaxReplyBytes, HttpOutcome::Complete},
      {kDefaultMaxReplyBytes, kDefaultMaxReplyBytes, HttpOutcome::TooLarge},  // the headers count too
  };
  for (const auto& c : cases) {
    server.Serve("/big", Page(std::string(c.bodyBytes, 'b')));
    HttpRequest r = Request("/big");
    r.maxReplyBytes = c.limit;
    const HttpResponse reply = HttpExchange(r);
    EXPECT_EQ(reply.outcome, c.outcome) << c.bodyBytes;
    EXPECT_EQ(reply.body.size(), c.outcome == HttpOutcome::Complete ? c.bodyBytes : 0) << c.bodyBytes;
    if (c.outcome == HttpOutcome::TooLarge) {
      EXPECT_NE(reply.error.find("limit of " + std::to_string(c.limit) + " bytes"), std::string::npos) << reply.error;
    }
  }
}

TEST(HttpReplyLimit, AReplyWithoutEndStopsAtTheLimit) {
  for (const bool announced : {false, true}) {
    SCOPED_TRACE(announced ? "length announced" : "chunked");
    test::StreamingServer server(announced);
    ASSERT_TRUE(server.Running());
    HttpRequest r;
    r.url = server.Url("/endless");
    r.timeout = 120s;  // the limit ends it, never the timer
    r.maxReplyBytes = 1 << 20;
    const std::size_t peakBefore = test::PeakMemory();
    const HttpResponse reply = HttpExchange(r);
    EXPECT_EQ(reply.outcome, HttpOutcome::TooLarge);
    EXPECT_EQ(reply.body.size(), 0u);  // sizes: a failure must not print megabytes
    EXPECT_EQ(reply.headers.size(), 0u);
    EXPECT_NE(reply.error.find("limit"), std::string::npos);
    EXPECT_LT(test::PeakMemory() - peakBefore, std::size_t{64} << 20);
  }
}

// Cancelled once the server holds the request, whose reply would come after
// a minute: the exchange ends cancelled, without the reply.
TEST_F(HttpExchangeTest, CancellingEndsAWaitingExchange) {
  server.Serve("/slow", Page("late").WithDelay(test::kEventDeadline));
  std::atomic<bool> cancel{false};
  HttpRequest r = Request("/slow");
  r.timeout = 120s;
  r.cancel = &cancel;
  std::thread canceller([&] {
    test::WaitUntil([&] { return server.Arrived("/slow") == 1; });
    cancel = true;
  });
  const HttpResponse reply = HttpExchange(r);
  canceller.join();
  EXPECT_EQ(reply.outcome, HttpOutcome::Cancelled);
  EXPECT_EQ(reply.body, "");

  // The data service's request stops the same way, whatever its time-out.
  auto pending = StartPost(server.Url("/slow"), "AC=1", 120);
  ASSERT_TRUE(test::WaitUntil([&] { return server.Arrived("/slow") == 2; }));
  pending->Stop();
  EXPECT_FALSE(pending->Succeeded());
  EXPECT_EQ(pending->Error(), "cancelled");
}

// --- redirects and TLS ----------------------------------------------------------------

TEST(HttpTls, RedirectsNeverLeaveHttps) {
  CannedServer plain;
  ASSERT_TRUE(plain.Running());
  test::TlsServer tls;
  tls.Routes().Get("/s", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  tls.Routes().Get("/hop", [&tls](const httplib::Request&, httplib::Response& res) { res.set_redirect(tls.Url("/s")); });
  tls.Routes().Get("/down", [&plain](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(plain.Url("/p"));
  });
  ASSERT_TRUE(tls.Start());
  plain.Serve("/p", Page("plain"));
  plain.Serve("/up", Page("").WithStatus(302).WithHeader("Location", tls.Url("/s")));

  struct Case {
    std::string url;
    HttpOutcome outcome;
    std::string body;
  };
  const Case cases[] = {
      {tls.Url("/s"), HttpOutcome::Complete, "secret"},
      {"HTTPS://127.0.0.1:" + std::to_string(tls.Port()) + "/s", HttpOutcome::Complete, "secret"},
      {tls.Url("/hop"), HttpOutcome::Complete, "secret"},  // https to https
      {plain.Url("/up"), HttpOutcome::Complete, "secret"},  // http to https
      {tls.Url("/down"), HttpOutcome::Refused, ""},         // https to http: never
  };
  for (const auto& c : cases) {
    HttpRequest r;
    r.url = c.url;
    r.caBundle = tls.Certificate();
    r.followRedirects = true;
    r.timeout = 10s;
    const HttpResponse reply = HttpExchange(r);
    EXPECT_EQ(reply.outcome, c.outcome) << c.url << ": " << reply.error;
    EXPECT_EQ(reply.body, c.body) << c.url;
  }
  for (const auto& got : plain.Requests()) EXPECT_NE(got.path, "/p");

  // Without being told to trust it, the self-signed certificate fails.
  HttpRequest r;
  r.url = tls.Url("/s");
  r.timeout = 10s;
  const HttpResponse reply = HttpExchange(r);
  EXPECT_EQ(reply.outcome, HttpOutcome::Failed);
  EXPECT_EQ(reply.body, "");
  EXPECT_FALSE(reply.error.empty());
}

// --- the data service's POST -------------------------------------------------------

TEST(ServicePost, TheAddressIsReadFromItsStart) {
  CannedServer server;
  ASSERT_TRUE(server.Running());
  server.Serve("/p", Page("answer"));
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    std::string url;
    std::string reply;  // empty: refused, nothing reaches the server
  };
  const Case cases[] = {
      {"http://" + hostPort + "/p", "answer"},
      {"HTTP://" + hostPort + "/p", "answer"},
      // An "http://" further on is part of the query, not where the host starts.
      {hostPort + "/p?from=http://heduo.invalid/", "answer"},
      {"gopher://" + hostPort + "/p", ""},
      {"http://" + hostPort + "/p\r\nX-Injected: 1", ""},
      {"file:///etc/passwd", ""},
  };
  for (const auto& c : cases) {
    const std::size_t before = server.Requests().size();
    std::string error = "unset";
    EXPECT_EQ(PostToService(c.url, "AC=1", 10, nullptr, kDefaultMaxReplyBytes, &error), c.reply) << c.url;
    EXPECT_EQ(server.Requests().size(), before + (c.reply.empty() ? 0 : 1)) << c.url;
    EXPECT_EQ(error.empty(), !c.reply.empty()) << c.url << ": " << error;
  }
}

TEST(ServicePost, AReplyWithoutEndFailsAtTheLimit) {
  test::StreamingServer server;
  ASSERT_TRUE(server.Running());
  const std::size_t peakBefore = test::PeakMemory();
  std::string error;
  EXPECT_EQ(PostToService(server.Url("/soft/shujuku/ruvaksoftdata.asp"), "AC=3", 120, nullptr, 2 << 20, &error).size(),
            0u);
  EXPECT_NE(error.find("limit of 2097152 bytes"), std::string::npos) << error;
  EXPECT_LT(test::PeakMemory() - peakBefore, std::size_t{64} << 20);
}

}  // namespace
}  // namespace heduo::net
