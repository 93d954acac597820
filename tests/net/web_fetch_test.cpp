// WebFetch against a local server: what is sent (headers, body, cookies),
// what comes back (body, headers, cookies, decoding), redirects, time-outs
// and failures; and the pure steps of a fetch.
#include "net/web_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/test_servers.h"
#include "support/canned_server.h"
#include "support/test_support.h"

namespace heduo::net {
namespace {

using test::CannedServer;
using Page = CannedServer::Page;
using test::G;
using test::U;

const std::string kDefaultAccept =
    "image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

FetchResponse Fetch(const std::string& url, const std::string& headers = {}, bool post = false,
                    const std::string& data = {}) {
  FetchRequest r;
  r.url = url;
  r.headers = headers;
  r.post = post;
  r.postData = data;
  r.timeoutSeconds = 10;
  return WebFetch(r);
}

// --- the pure steps ----------------------------------------------------------------

TEST(WebFetchSteps, SchemeIsAddedUnlessTheUrlNamesOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://a.b/c", "http://a.b/c"},
      {"https://a.b", "https://a.b"},
      {"HTTP://a.b/", "HTTP://a.b/"},  // the scheme in any letter case
      {"a.b/c", "http://a.b/c"},
      {"localhost:8080/c", "http://localhost:8080/c"},
      {"file:///etc/passwd", "file:///etc/passwd"},  // left for the client to refuse
      {"  a.b  ", "http://a.b"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(net::NormalizeUrl(in), out) << in;
}

TEST(WebFetchSteps, UserAgentComesFromTheHeaderText) {
  EXPECT_EQ(net::UserAgentOf("User-Agent: heduo/1 \r\nX: y\r\n"), "heduo/1");
  EXPECT_EQ(net::UserAgentOf("X: y\r\nuser-agent:  low\r\n"), "low");
  EXPECT_EQ(net::UserAgentOf("X: y\r\n").substr(0, 34), "Mozilla/4.0 (compatible; MSIE 6.0;");
}

TEST(WebFetchSteps, HeaderCompletion) {
  const std::string url = "http://h/p";
  struct Case {
    std::string headers;
    bool post;
    std::size_t length;
    std::string cookies;
    std::string expected;
  };
  const std::string accept = "Accept: " + kDefaultAccept + "\r\n";
  const Case cases[] = {
      {"", false, 0, "", accept + "Referer: http://h/p\r\nAccept-Language: zh-cn\r\n"},
      // "Accept-Language" holds "Accept": no Accept line of our own.
      {"Accept-Language: en\r\n", false, 0, "", "Accept-Language: en\r\nReferer: http://h/p\r\n"},
      {"RefererNo\r\n", false, 0, "", "\r\n" + accept + "Accept-Language: zh-cn\r\n"},
      {"referer: x\r\nAccept: */*\r\n", false, 0, "", "referer: x\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"},
      {"Accept: a\r\nRefererNo\r\nAccept-Language: b\r\n", true, 5, "",
       "Accept: a\r\n\r\nAccept-Language: b\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 5\r\n"},
      {"Accept: a\r\nRefererNo\r\nAccept-Language: b\r\ncontent-type: text/plain\r\n", true, 5, "",
       "Accept: a\r\n\r\nAccept-Language: b\r\ncontent-type: text/plain\r\nContent-Length: 5\r\n"},
      {"Accept: a\r\nRefererNo\r\nAccept-Language: b\r\n", true, 0, "",  // no data: no content lines
       "Accept: a\r\n\r\nAccept-Language: b\r\n"},
      {"Accept: a\r\nRefererNo\r\nAccept-Language: b\r\n", false, 0, "k=v",
       "Accept: a\r\n\r\nAccept-Language: b\r\nCookie: k=v\r\n\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net::CompleteHeaders(c.headers, url, c.post, c.length, c.cookies), c.expected) << c.headers;
}

TEST(WebFetchSteps, CookiesAreGatheredFromSetCookieLines) {
  const std::pair<std::string, std::string> cases[] = {
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nset-cookie: b=2;\r\nX: y\r\n\r\n", "a=1;b=2;"},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: c=3\r\n\r\n", ";"},  // no ";": an empty cookie
      {"HTTP/1.1 200 OK\r\nX: y\r\n\r\n", ""},
      {"", ""},
  };
  for (const auto& [headers, cookies] : cases) EXPECT_EQ(net::GatherCookies(headers), cookies) << headers;
}

TEST(WebFetchSteps, BodyDecoding) {
  struct Case {
    std::string body;
    Decoding decoding;
    std::string expectedUtf8;
  };
  const Case cases[] = {
      {G("王浩"), Decoding::None, "王浩"},
      {"\xE7\x8E\x8B\xE6\xB5\xA9", Decoding::Utf8, "王浩"},
      {std::string("ab\0cd", 5), Decoding::Utf8, "ab"},             // up to the first NUL
      {"a\xFF" "b", Decoding::Utf8, "a?b"},                           // malformed UTF-8
      {"\xF0\x9F\x98\x80", Decoding::Utf8, "?"},                      // no GBK form
      {"\xBA\x7E\xA6\x72", Decoding::Big5, "汉字"},                   // 漢字 in Big5, simplified
      {"\xC0\x59\xBE\x76" "ok", Decoding::Big5, "头发ok"},            // 頭髮
  };
  for (const auto& c : cases) EXPECT_EQ(U(net::DecodeBody(c.body, c.decoding)), c.expectedUtf8);
  EXPECT_EQ(net::DecodeBody(std::string("a\0b", 3), Decoding::None), std::string("a\0b", 3));
}

// --- against the local server -----------------------------------------------------

class WebFetchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }
  CannedServer server;
};

TEST_F(WebFetchTest, DefaultHeadersOfAPlainGet) {
  server.Serve("/page", Page("hello"));
  const FetchResponse r = Fetch(server.Url("/page"));
  EXPECT_EQ(r.body, "hello");
  EXPECT_FALSE(r.timedOut);
  const auto got = server.Last();
  EXPECT_EQ(got.method, "GET");
  EXPECT_EQ(got.Header("Accept"), kDefaultAccept);
  EXPECT_EQ(got.Header("Referer"), server.Url("/page"));
  EXPECT_EQ(got.Header("Accept-Language"), "zh-cn");
  EXPECT_EQ(got.Header("User-Agent").substr(0, 34), "Mozilla/4.0 (compatible; MSIE 6.0;");
  EXPECT_FALSE(got.Has("Cookie"));
}

TEST_F(WebFetchTest, CallersHeadersDecideWhatIsAdded) {
  server.Serve("/page", Page("x"));
  // Only Accept-Language: no Accept line at all (not even the client's own).
  Fetch(server.Url("/page"), "Accept-Language: en-us\r\n");
  auto got = server.Last();
  EXPECT_FALSE(got.Has("Accept"));
  EXPECT_EQ(got.Header("Accept-Language"), "en-us");
  EXPECT_EQ(got.Header("Referer"), server.Url("/page"));

  // RefererNo: the marker is removed and no Referer goes out.
  Fetch(server.Url("/page"), "RefererNo\r\nUser-Agent: heduo-test/1\r\n");
  got = server.Last();
  EXPECT_FALSE(got.Has("Referer"));
  for (const auto& [name, value] : got.headers) {
    EXPECT_EQ(name.find("RefererNo"), std::string::npos);
    EXPECT_EQ(value.find("RefererNo"), std::string::npos);
  }
  EXPECT_EQ(got.Header("User-Agent"), "heduo-test/1");
  EXPECT_EQ(got.headers.count("User-Agent"), 1u);
}

TEST_F(WebFetchTest, PostSendsTheFormWithItsContentHeaders) {
  server.Serve("/form", Page("posted"));
  const std::string form = "a=%CD%F5&b=" + G("鼠");
  const FetchResponse r = Fetch(server.Url("/form"), "", true, form);
  EXPECT_EQ(r.body, "posted");
  const auto got = server.Last();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.body, form);
  EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(got.Header("Content-Length"), std::to_string(form.size()));
  EXPECT_FALSE(got.Has("Expect"));
}

TEST_F(WebFetchTest, CookiesGoOutAndComeBack) {
  server.Serve("/c", Page("c").WithHeader("Set-Cookie", "s=1; Path=/").WithHeader("Set-Cookie", "t=2; HttpOnly"));
  net::FetchRequest req;
  req.url = server.Url("/c");
  req.cookies = "a=1; b=2";
  req.timeoutSeconds = 10;
  const FetchResponse r = WebFetch(req);
  EXPECT_EQ(server.Last().Header("Cookie"), "a=1; b=2");
  EXPECT_EQ(r.cookies, "s=1;t=2;");
  EXPECT_EQ(r.headers.substr(0, 15), "HTTP/1.1 200 OK");
  EXPECT_NE(r.headers.find("Set-Cookie: s=1; Path=/\r\n"), std::string::npos);
}

TEST_F(WebFetchTest, RedirectsAreFollowedOnlyWhenAllowed) {
  server.Serve("/from", Page("moved").WithStatus(302).WithHeader("Location", "/to"));
  server.Serve("/to", Page("arrived").WithHeader("Set-Cookie", "at=to;"));
  net::FetchRequest req;
  req.url = server.Url("/from");
  req.timeoutSeconds = 10;
  net::FetchResponse r = WebFetch(req);
  EXPECT_EQ(r.body, "arrived");
  EXPECT_EQ(r.headers.substr(0, 15), "HTTP/1.1 200 OK");  // the final response's headers
  EXPECT_EQ(r.cookies, "at=to;");

  req.allowRedirects = false;
  r = net::WebFetch(req);
  EXPECT_EQ(r.body, "moved");
  EXPECT_EQ(r.headers.substr(0, 12), "HTTP/1.1 302");
  EXPECT_EQ(server.Requests().back().path, "/from");
}

TEST_F(WebFetchTest, DecodingOfTheAnswer) {
  server.Serve("/u", Page("\xE7\x8E\x8B\xE6\xB5\xA9").WithType("text/html; charset=utf-8"));
  server.Serve("/b", Page("\xBA\x7E\xA6\x72").WithType("text/html; charset=big5"));
  net::FetchRequest req;
  req.timeoutSeconds = 10;
  req.url = server.Url("/u");
  req.decoding = Decoding::Utf8;
  EXPECT_EQ(U(net::WebFetch(req).body), "王浩");
  req.url = server.Url("/b");
  req.decoding = Decoding::Big5;
  EXPECT_EQ(U(net::WebFetch(req).body), "汉字");
  req.decoding = Decoding::None;
  EXPECT_EQ(net::WebFetch(req).body, "\xBA\x7E\xA6\x72");
}

TEST_F(WebFetchTest, AddressWithoutSchemeAndEmptyAddress) {
  server.Serve("/p", Page("ok"));
  EXPECT_EQ(Fetch("127.0.0.1:" + std::to_string(server.Port()) + "/p").body, "ok");
  const std::size_t before = server.Requests().size();
  const FetchResponse r = Fetch("   ");
  EXPECT_EQ(r.body, "");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(server.Requests().size(), before);
}

// The page would come after a minute: only the client's one-second timer
// can end the fetch with the time-out message.
TEST_F(WebFetchTest, SlowAnswerGivesTheTimeOutMessage) {
  server.Serve("/slow", Page("late").WithDelay(test::kEventDeadline));
  net::FetchRequest req;
  req.url = server.Url("/slow");
  req.timeoutSeconds = 1;
  const FetchResponse r = WebFetch(req);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.body, net::TimeoutMessage());
  EXPECT_EQ(U(r.body).substr(0, 12), "超时返回");

  req.timeoutSeconds = 0;  // a time-out of 0 times out at once
  const FetchResponse zero = WebFetch(req);
  EXPECT_TRUE(zero.timedOut);
  EXPECT_EQ(zero.body, net::TimeoutMessage());
}

// Cancelled once the server holds the request, whose page would come after
// a minute: the fetch ends with nothing, neither the page nor a time-out.
TEST_F(WebFetchTest, CancelEndsAFetchEarlyWithAnEmptyAnswer) {
  server.Serve("/slow", Page("late").WithDelay(test::kEventDeadline));
  std::atomic<bool> cancel{false};
  net::FetchRequest req;
  req.url = server.Url("/slow");
  req.timeoutSeconds = 120;
  req.cancel = &cancel;
  std::thread canceller([&] {
    test::WaitUntil([&] { return server.Arrived("/slow") > 0; });
    cancel = true;
  });
  const FetchResponse r = WebFetch(req);
  canceller.join();
  EXPECT_EQ(server.Arrived("/slow"), 1);
  EXPECT_EQ(r.body, "");
  EXPECT_FALSE(r.timedOut);
}

TEST_F(WebFetchTest, SchemeInAnyLetterCaseAndOnlyAtTheStart) {
  server.Serve("/p", Page("ok"));
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
  const std::string urls[] = {
      "HTTP://" + hostPort + "/p",
      "Http://" + hostPort + "/p",
      // An "https://" inside the query does not make the request secure.
      server.Url("/p?next=https://x.example/"),
      hostPort + "/p?u=HTTPS://x.example/",
  };
  for (const std::string& url : urls) {
    const FetchResponse r = Fetch(url);
    EXPECT_EQ(r.body, "ok") << url;
    EXPECT_EQ(r.error, "") << url;
  }
}

TEST_F(WebFetchTest, HostileAddressesNeverBecomeRequests) {
  // The local server stands as the HTTP proxy: whatever plain http request
  // the client made of an address would reach it.
  server.Serve("/p", Page("ok"));
  const auto viaProxy = [this](const std::string& url) {
    FetchRequest r;
    r.url = url;
    r.post = true;
    r.postData = "form=1";
    r.proxy = "127.0.0.1:" + std::to_string(server.Port());
    r.timeoutSeconds = 10;
    return WebFetch(r);
  };
  viaProxy("http://heduo.invalid/p");  // an ordinary address does reach it
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Last().Header("Host"), "heduo.invalid");
  EXPECT_EQ(server.Last().body, "form=1");

  const std::string hostile[] = {
      "file:///etc/passwd", "FILE:///etc/passwd", "gopher://127.0.0.1:70/_x", "dict://127.0.0.1:2628/d:x",
      "ftp://127.0.0.1/x", "javascript:alert(1)", "http://file:///etc/passwd", "http://heduo.invalid:abc/p",
      "http://user@heduo.invalid/p",
      // CR LF would add a header line of its own through the Referer.
      "http://heduo.invalid:80\r\nX-Injected: 1/p", "http://heduo.invalid/p\r\nX-Injected: 1",
      "heduo.invalid/p\nX-Injected: 1", "http://heduo.invalid/p\x01",
  };
  for (const std::string& url : hostile) {
    const FetchResponse r = viaProxy(url);
    EXPECT_EQ(r.body, "") << url;
    EXPECT_EQ(r.headers, "") << url;
    EXPECT_FALSE(r.timedOut) << url;
    EXPECT_FALSE(r.error.empty()) << url;
  }
  EXPECT_EQ(server.Requests().size(), 1u);
}

// What a capped fetch may add to the peak: the 16 MiB reply and its
// copies. AddressSanitizer keeps freed blocks in quarantine and adds its
// own, so its builds get more room (an unbounded reply took gigabytes).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kPeakAllowance = std::size_t{256} << 20;
#else
constexpr std::size_t kPeakAllowance = std::size_t{96} << 20;
#endif

TEST(WebFetchLimit, APageWithoutEndEndsAtTheDefaultLimit) {
  test::StreamingServer server;
  ASSERT_TRUE(server.Running());
  net::FetchRequest req;
  req.url = server.Url("/endless");
  req.timeoutSeconds = 120;  // the limit ends it, never the timer
  const std::size_t peakBefore = test::PeakMemory();
  const FetchResponse r = WebFetch(req);
  EXPECT_EQ(r.body.size(), 0u);
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.error.find("limit of 16777216 bytes"), std::string::npos) << r.error;
  EXPECT_LT(test::PeakMemory() - peakBefore, kPeakAllowance);
}

TEST(WebFetchFailure, NoServerGivesAnEmptyAnswer) {
  int port = 0;
  {
    CannedServer gone;
    port = gone.Port();
  }
  net::FetchRequest req;
  req.url = "http://127.0.0.1:" + std::to_string(port) + "/x";
  req.timeoutSeconds = 10;
  const FetchResponse r = WebFetch(req);
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(r.headers, "");
  EXPECT_EQ(r.cookies, "");
  EXPECT_FALSE(r.timedOut);
}

TEST(WebFetchHttps, CertificatesAreVerified) {
  test::TempFolder folder;
  const auto cert = folder.Path() / "cert.pem", key = folder.Path() / "key.pem";
  ASSERT_TRUE(test::WriteSelfSignedCertificate(cert, key));
  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/s", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  test::WaitUntil([&] { return server.is_running(); });

  // The server does answer over TLS when the certificate is not checked ...
  httplib::SSLClient unchecked("127.0.0.1", port);
  unchecked.enable_server_certificate_verification(false);
  const auto direct = unchecked.Get("/s");
  const std::string directBody = direct ? direct->body : std::string();

  // ... but WebFetch checks it, so the self-signed one gives an empty body.
  net::FetchRequest req;
  req.url = "https://127.0.0.1:" + std::to_string(port) + "/s";
  req.timeoutSeconds = 10;
  const FetchResponse r = WebFetch(req);
  server.stop();
  listener.join();
  EXPECT_EQ(directBody, "secret");
  EXPECT_EQ(r.body, "");
  EXPECT_FALSE(r.timedOut);
}

}  // namespace
}  // namespace heduo::net
