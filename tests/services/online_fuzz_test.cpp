// Random and malformed input through every parser of the web access, the
// online lookups and the combination mode: nothing may crash (the sanitizer
// build runs this too), and the parsers keep their invariants.
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "engine/regex_matcher.h"
#include "net/http_client.h"
#include "net/text_extract.h"
#include "net/web_fetch.h"
#include "generate/combination.h"
#include "support/canned_server.h"
#include "support/test_support.h"
#include "services/online_lookups.h"

namespace heduo {
namespace {

using test::G;

// Pieces that make random texts look like the pages and inputs the parsers
// meet: markup, the tools' markers, percent signs, line ends, GBK characters.
const std::vector<std::string>& Fragments() {
  static const std::vector<std::string> all = {
      "<li>", "</li>", "<br>", "</div>", "</td>", "</font>", "<font style=\"color:red\">", "td valign=\"middle\">",
      "<font color=#FF6666>", "</b></font><br />", "&nbsp;", "%", "%4", "%CD", "\r\n", "\n", "\r", "#", "\"", "(",
      ")", "[", "]", "{", "}", "*", "+", "?", "\\", "|", "^", "$", ".", "$1", "$&", "a", "Z", " ", "\t",
      G("星座配对结果："), G("您分析的号码："), G("总评数理得分："), G("分 "), G("性格解析：<font color=ff1100>"),
      G("#引号"), G("王"), G("浩"), G("，"), G("　"), G("Ａ"), "\xA3\xA0", "\x81", "\xFF", std::string(1, '\0')};
  return all;
}

std::string RandomText(std::mt19937& rng, int maxPieces) {
  std::uniform_int_distribution<int> count(0, maxPieces), kind(0, 3), byte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, Fragments().size() - 1);
  std::string s;
  for (int n = count(rng); n > 0; --n) {
    if (kind(rng) == 0) s += static_cast<char>(byte(rng));
    else s += Fragments()[pick(rng)];
  }
  return s;
}

bool IsSubstring(const std::string& part, const std::string& whole) { return whole.find(part) != std::string::npos; }

TEST(OnlineFuzz, RandomTextsThroughEveryParser) {
  std::mt19937 rng(20261213);
  std::uniform_int_distribution<int> pos(-2, 40), coin(0, 1);
  services::LookupSettings search;
  search.searchHost = "h";
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(rng, 30);
    const std::string a = RandomText(rng, 3), b = RandomText(rng, 3);

    ASSERT_EQ(net::PercentDecode(net::PercentEncode(text)), text);
    (void)net::PercentDecode(text);

    const GbkText between = net::TextBetween(text, a, b, pos(rng), coin(rng) == 1);
    ASSERT_LE(between.size(), text.size());
    ASSERT_TRUE(IsSubstring(between, text));

    std::vector<GbkText> items;
    const int n = net::ExtractAllBetween(text, a, b, items, pos(rng), "<", ">", coin(rng), coin(rng));
    ASSERT_EQ(n, static_cast<int>(items.size()));
    if (a.find('\\') == std::string::npos && b.find('\\') == std::string::npos) {
      net::ExtractAllBetween(text, a, b, items);
      for (const auto& item : items) ASSERT_EQ(item.find('\n'), std::string::npos);
    }

    // Patterns built from user text, raw and escaped.
    for (const std::string& pattern : {std::string(a + b), std::string(net::EscapeRegex(a)), std::string(text)}) {
      engine::RegexMatcher m;
      m.Match(pattern, text, coin(rng), coin(rng), coin(rng));
      for (int k = 1; k <= m.MatchCount(); ++k) {
        long long at = -2;
        const GbkText match = m.MatchText(k, &at);
        ASSERT_TRUE(IsSubstring(match, text));
        ASSERT_TRUE(at == -1 || (at >= 0 && text.compare(static_cast<std::size_t>(at), match.size(), match) == 0));
        for (int g = 1; g <= m.SubmatchCount(); ++g) ASSERT_TRUE(IsSubstring(m.SubmatchText(k, g), text));
      }
      (void)m.ReplaceAll(b);
    }

    (void)services::ParseConstellation(text);
    (void)services::ParseBloodType(text);
    (void)services::ParseZodiac(text);
    (void)services::ParseNumberLuck(text);
    (void)services::ParseNameTest(text, a, b);
    (void)services::ParseGender(text);
    (void)services::ParseFingerprint(text, a);
    (void)services::ParseAcrostic(text);
    (void)services::WebSearchUrl(search, text);

    for (auto d : {net::Decoding::None, net::Decoding::Utf8, net::Decoding::Big5}) (void)net::DecodeBody(text, d);
    (void)net::GatherCookies(text);
    (void)net::CompleteHeaders(text, a, coin(rng), b.size(), b);
    // Whatever the client takes is a host of plain characters, a port in
    // range and an address as sent without blanks or control characters.
    if (const auto url = net::SplitUrl(text)) {
      ASSERT_FALSE(url->host.empty());
      for (const char c : url->host) ASSERT_EQ(c, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      ASSERT_TRUE(url->port >= 1 && url->port <= 65535);
      for (const char c : url->Text()) ASSERT_TRUE(c > 0x20 && c < 0x7F) << url->Text();
    }
    (void)net::UserAgentOf(text);
    (void)net::NormalizeUrl(text);

    const std::string box = RandomText(rng, 12);
    const auto plan = generate::PlanCombination(box, a);
    const GbkText pairText = generate::CombinationPairText(plan.boxText);
    const std::size_t chars = (pairText.size() + 1) / 2;
    // A lone CR or LF among the pairs or in the family name can make a CR LF
    // inside a line.
    if ((pairText + a).find_first_of("\r\n") == std::string::npos) {
      std::vector<GbkText> candidates;
      generate::VisitCombinationCandidates(plan, [&](std::string_view c) {
        candidates.emplace_back(c);
        return true;
      });
      ASSERT_EQ(candidates.size(), chars * chars);
      for (const auto& c : candidates) ASSERT_EQ(c.substr(0, a.size()), a);
    }
  }
}

TEST(OnlineFuzz, TenMegabytePages) {
  std::mt19937 rng(99);
  const std::size_t size = 10u << 20;
  std::vector<std::string> pages;
  // Markup with the tools' markers and short lines.
  std::string markup;
  while (markup.size() < size) markup += RandomText(rng, 20);
  pages.push_back(std::move(markup));
  // One line of start markers without any end marker.
  std::string starts;
  while (starts.size() < size) starts += "<li>";
  pages.push_back(std::move(starts));
  // Random bytes: mostly invalid GBK.
  std::string bytes(size, '\0');
  std::uniform_int_distribution<int> byte(0, 255);
  for (char& c : bytes) c = static_cast<char>(byte(rng));
  pages.push_back(std::move(bytes));

  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string& page = pages[p];
    std::vector<GbkText> items;
    net::ExtractAllBetween(page, "<li>", "</li>", items);
    net::ExtractAllBetween(page, "td valign=\"middle\">", "</td>", items, 0, "<br>", "<br>");
    (void)net::TextBetween(page, "<li>", "</li>");
    (void)services::ParseConstellation(page);
    (void)services::ParseBloodType(page);
    (void)services::ParseZodiac(page);
    (void)services::ParseNumberLuck(page);
    (void)services::ParseNameTest(page, G("王"), G("浩"));
    (void)services::ParseGender(page);
    (void)services::ParseFingerprint(page, "xoxox");
    const auto poems = services::ParseAcrostic(page);
    ASSERT_LE(poems.poems.size(), page.size() + page.size() / 2);
    (void)net::DecodeBody(page, net::Decoding::Utf8);
    if (p == 2) (void)net::DecodeBody(page, net::Decoding::Big5);  // the slowest step; one page is enough
  }
}

TEST(OnlineFuzz, RandomAnswersFromAServer) {
  test::CannedServer server;
  ASSERT_TRUE(server.Running());
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> decoding(0, 2);
  for (int i = 0; i < 40; ++i) {
    const std::string body = RandomText(rng, 200);
    server.Serve("/r", test::CannedServer::Page(body).WithHeader("Set-Cookie", "k" + std::to_string(i) + "=v; x"));
    net::FetchRequest req;
    req.url = server.Url("/r");
    req.post = i % 2 == 0;
    req.postData = RandomText(rng, 10);
    req.timeoutSeconds = 10;
    req.decoding = static_cast<net::Decoding>(decoding(rng));
    const auto r = net::WebFetch(req);
    ASSERT_EQ(r.cookies, "k" + std::to_string(i) + "=v;");
    if (req.decoding == net::Decoding::None) {
      ASSERT_EQ(r.body, body);
    }
    ASSERT_EQ(server.Last().body, req.post ? req.postData : "");
  }
}

}  // namespace
}  // namespace heduo
