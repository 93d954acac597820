#include "services/knowledge_site.h"

#include <gtest/gtest.h>

#include "app/config_file.h"
#include "store/settings_file.h"
#include "support/test_support.h"
#include "services/knowledge.h"

namespace heduo::services {
namespace {

using test::G;
using test::U;

TEST(KnowledgeSite, AddressJoinsHostAndPath) {
  const struct {
    const char* host;
    const char* path;
    const char* address;
  } cases[] = {
      {"www.site.example", "P20090828/html2/", "http://www.site.example/P20090828/html2/"},
      {"http://127.0.0.1:8080", "P20090828/gzzs/bjx.htm", "http://127.0.0.1:8080/P20090828/gzzs/bjx.htm"},
      {"https://site.example/", "/P20090828/page3/index.htm", "https://site.example/P20090828/page3/index.htm"},
      {"  site.example//  ", "a.htm", "http://site.example/a.htm"},
      {"HTTPS://Site.example", "a.htm", "HTTPS://Site.example/a.htm"},  // no second scheme in front
      {"site.example:8080", "a.htm", "http://site.example:8080/a.htm"},
      {"", "P20090828/html/", ""},
      {"   ", "P20090828/html/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(services::SiteAddress(c.host, c.path), c.address) << c.host << " + " << c.path;
}

TEST(KnowledgeSite, LastTitleHasItsPage) {
  const auto& titles = services::KnowledgeTitles();
  ASSERT_EQ(titles.size(), 366u);
  EXPECT_EQ(U(titles.back()), "改名要谨慎");
  EXPECT_EQ(services::SiteAddress("site.example", services::KnowledgePagePath(static_cast<int>(titles.size()))),
            "http://site.example/P20090828/page2/2009_05_09_366.htm");
}

TEST(KnowledgeSite, NoSiteLineIsOneLine) {
  const std::string line = U(services::NoSiteLine());
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\r'), std::string::npos);
  EXPECT_NE(line.find("site_host"), std::string::npos);
}

TEST(KnowledgeSite, ToolPagesAndTheirStartPaths) {
  const auto& paths = services::ToolPagePaths();
  ASSERT_EQ(paths.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {{"新华字典拼音", "P20090828/html2/"},
                                                          {"新华字典笔画", "P20090828/html/"},
                                                          {"姓氏起源", "P20090828/page3/index.htm"},
                                                          {"百家姓", "P20090828/gzzs/bjx.htm"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(U(paths[i].first), expected[i].first);
    EXPECT_EQ(paths[i].second, expected[i].second);
  }
}

TEST(KnowledgeSite, CharsetFromHeaderThenPageThenBytes) {
  const std::string gbkBody = "<p>" + G("姓名与运气") + "</p>";
  const std::string utf8Body = "<p>姓名与运气</p>";
  const struct {
    std::string headers, body;
    PageCharset charset;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n", gbkBody, PageCharset::Utf8},
      {"HTTP/1.1 200 OK\r\ncontent-type: text/html;charset=\"gb2312\"\r\n", utf8Body, PageCharset::Gbk},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">", PageCharset::Big5},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", "<META CHARSET=GBK>" + utf8Body, PageCharset::Gbk},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=ISO-8859-1\r\n", utf8Body, PageCharset::Utf8},
      // A redirect's first response does not count; the final one does.
      {"HTTP/1.1 302 Found\r\nContent-Type: text/html; charset=utf-8\r\n\r\nHTTP/1.1 200 OK\r\nContent-Type: "
       "text/html; charset=gbk\r\n",
       utf8Body, PageCharset::Gbk},
      {"", utf8Body, PageCharset::Utf8},
      {"", gbkBody, PageCharset::Gbk},
      {"", "<p>plain ASCII</p>", PageCharset::Gbk},
      {"", utf8Body.substr(0, utf8Body.size() - 5), PageCharset::Gbk},  // cut inside a character
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(services::CharsetOf(c.headers, c.body)), static_cast<int>(c.charset)) << c.headers << c.body;
}

TEST(KnowledgeSite, PageHtmlIsUtf8) {
  EXPECT_EQ(services::PageHtml("", "<p>" + G("改名要谨慎") + "</p>"), "<p>改名要谨慎</p>");
  EXPECT_EQ(services::PageHtml("Content-Type: text/html; charset=utf-8\r\n", "<p>改名要谨慎</p>"), "<p>改名要谨慎</p>");
  // Big5 of 姓名 (traditional forms are the same characters).
  EXPECT_EQ(services::PageHtml("Content-Type: text/html; charset=big5\r\n", "\xA9\x6D\xA6\x57"), "姓名");
}

}  // namespace
}  // namespace heduo::services
