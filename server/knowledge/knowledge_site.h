// The knowledge site served by heduo-data-server: the 366 naming-knowledge
// articles, the dictionary, 百家姓 and 姓氏起源 boxes, and the program's home
// page at "/". Pages are GBK HTML with relative links, so that they work under
// whatever host the program is configured with.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/chinese_calendar.h"
#include "server/http_route.h"
#include "server/knowledge/written_texts.h"

namespace heduo::server::knowledge {

// The local date and time of the computer.
calendar::DateTime LocalNow();

class KnowledgeSite {
 public:
  // `now` gives the moment the calendar pages are made for; `library` holds
  // the written texts (the built-in one when null).
  explicit KnowledgeSite(std::function<calendar::DateTime()> now = LocalNow, const WrittenLibrary* library = nullptr);

  // The page at a request path ("/", "/P20090828/page2/2009_05_09_8.htm"; the
  // leading slash may be left out) as UTF-8 HTML, or nothing when the site
  // has no such page.
  std::optional<std::string> PageUtf8(std::string_view path) const;
  // The same page as sent: GBK bytes.
  std::optional<std::string> Page(std::string_view path) const;
  // The reply for a GET of the path: the page, or 404 with a short page
  // saying so.
  HttpReply Reply(std::string_view path) const;

  // Every path the site serves, without the leading slash ("" is the home
  // page), in a stable order.
  std::vector<std::string> Paths() const;

  // The moment the calendar pages are made for now.
  calendar::DateTime Now() const { return now_(); }

 private:
  bool HasArticle(int n) const;
  std::string ArticlePage(int n) const;
  std::string ArticleIndexPage() const;

  std::function<calendar::DateTime()> now_;
  const WrittenLibrary* library_;
};

// The room for the site's pages kept as made (the whole site is some 2 MB).
inline constexpr std::size_t kKnowledgeCacheBytes = std::size_t{24} << 20;

// The site's routes for DataServer: "/" and everything below "/P20090828/".
// Each page is made once a day and then answered from its bytes.
std::vector<HttpRoute> KnowledgeRoutes(std::shared_ptr<const KnowledgeSite> site = nullptr);

}  // namespace heduo::server::knowledge
