#include "server/knowledge/knowledge_site.h"

#include <charconv>
#include <ctime>

#include "server/knowledge/dictionary_pages.h"
#include "server/knowledge/generated_articles.h"
#include "server/knowledge/home_page.h"
#include "server/knowledge/page_kit.h"
#include "server/knowledge/program_tables.h"
#include "server/knowledge/surname_pages.h"
#include "server/knowledge/written_texts.h"
#include "server/reply_cache.h"
#include "services/knowledge.h"

namespace heduo::server::knowledge {
namespace {

constexpr std::string_view kArticles = "P20090828/page2/";
constexpr std::string_view kPinyin = "P20090828/html2/";
constexpr std::string_view kStrokes = "P20090828/html/";
constexpr std::string_view kBaijiaxing = "P20090828/gzzs/bjx.htm";
constexpr std::string_view kOrigins = "P20090828/page3/";
constexpr std::string_view kArticlePrefix = "2009_05_09_";

int TitleCount() { return static_cast<int>(::heduo::services::KnowledgeTitles().size()); }

std::string TitleOf(int n) {
  return n >= 1 && n <= TitleCount() ? U(::heduo::services::KnowledgeTitles()[static_cast<std::size_t>(n) - 1])
                                     : std::string();
}

// A whole decimal number making up all of `text`, else -1.
int WholeNumber(std::string_view text) {
  int n = -1;
  if (text.empty() || text.size() > 4) return -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : -1;
}

// The number in "<prefix><n><suffix>", else -1.
int NumberIn(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size()) return -1;
  return WholeNumber(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
}

// The line of data above the written articles on a single character ("浩字用于
// 起名的含义"): reading, strokes and element from the engine.
std::string CharacterDataLine(const std::string& title) {
  static constexpr std::string_view kTail = "字用于起名的含义";
  const auto chars = SplitUtf8(title);
  if (chars.size() != 1 + SplitUtf8(kTail).size() || !title.ends_with(kTail)) return {};
  const std::string& ch = chars[0];
  return ch + "：读音 " + ShownReading(Reading(ch)) + "，简体笔画 " + std::to_string(ModernStrokeCount(ch)) +
         "，数理笔画 " + std::to_string(NumerologyStrokes(ch)) + "，五行属" + ElementOfChar(ch);
}

std::string NotFoundPage(std::string_view path) {
  HtmlBody body;
  body.Heading("没有找到这个网页", 2);
  std::string shown;
  for (char c : path.substr(0, 200)) shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  body.Paragraph("本站没有“" + shown + "”这个网页，可能是地址输错了，或者这篇文章尚未收录。");
  body.ParagraphHtml(Link("/", "返回主页"));
  return Document("没有找到这个网页", body.Html());
}

}  // namespace

std::string ArticleFile(int n) { return std::string(kArticlePrefix) + std::to_string(n) + ".htm"; }
std::string ArticleLink(int n) { return Link(ArticleFile(n), TitleOf(n)); }

const ArticleMakers& GeneratedArticles() {
  static const ArticleMakers makers = [] {
    ArticleMakers out;
    AddGridArticles(out);
    AddNumberArticles(out);
    AddTalentArticles(out);
    AddStrokeArticles(out);
    AddElementArticles(out);
    AddCalendarArticles(out);
    AddSurnameArticles(out);
    return out;
  }();
  return makers;
}

calendar::DateTime LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

KnowledgeSite::KnowledgeSite(std::function<calendar::DateTime()> now, const WrittenLibrary* library)
    : now_(std::move(now)), library_(library ? library : &BuiltInLibrary()) {}

bool KnowledgeSite::HasArticle(int n) const {
  return GeneratedArticles().count(n) != 0 || (n >= 1 && n <= TitleCount() && library_->Articles().count(n) != 0);
}

std::string KnowledgeSite::ArticlePage(int n) const {
  const std::string title = TitleOf(n);
  HtmlBody body;
  body.Heading(title, 2);
  if (const auto generated = GeneratedArticles().find(n); generated != GeneratedArticles().end()) {
    generated->second(body, now_());
  } else {
    const WrittenText& text = library_->Articles().at(n);
    if (const std::string data = CharacterDataLine(title); !data.empty())
      body.ParagraphHtml("<b>" + Escape(data) + "</b>");
    for (const auto& p : text.paragraphs) body.Paragraph(p);
  }
  std::string nav;
  if (n > 1 && HasArticle(n - 1)) nav += "上一篇：" + ArticleLink(n - 1);
  if (n < TitleCount() && HasArticle(n + 1)) nav += std::string(nav.empty() ? "" : "　") + "下一篇：" + ArticleLink(n + 1);
  body.Raw("<div>" + nav + (nav.empty() ? "" : "　") + Link("index.htm", "全部文章") + "</div>\n");
  return Document(title, body.Html());
}

std::string KnowledgeSite::ArticleIndexPage() const {
  HtmlBody body;
  body.Heading("取名知识", 2);
  std::vector<std::vector<std::string>> rows;
  for (int n = 1; n <= TitleCount(); ++n)
    if (HasArticle(n)) rows.push_back({std::to_string(n), ArticleLink(n)});
  body.TableHtml({"序号", "文章"}, rows);
  return Document("取名知识", body.Html());
}


std::optional<std::string> KnowledgeSite::PageUtf8(std::string_view path) const {
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) return HomePage();
  if (path.starts_with(kArticles)) {
    const std::string_view name = path.substr(kArticles.size());
    if (name == "index.htm") return ArticleIndexPage();
    const int n = NumberIn(name, kArticlePrefix, ".htm");
    if (n >= 1 && n <= TitleCount() && HasArticle(n) && name == ArticleFile(n)) return ArticlePage(n);
    return std::nullopt;
  }
  if (path.starts_with(kPinyin)) {
    const std::string_view name = path.substr(kPinyin.size());
    if (name.empty() || name == "index.htm") return PinyinIndexPage();
    if (name.size() == 5 && name.ends_with(".htm") && name[0] >= 'a' && name[0] <= 'z') return PinyinLetterPage(name[0]);
    return std::nullopt;
  }
  if (path.starts_with(kStrokes)) {
    const std::string_view name = path.substr(kStrokes.size());
    if (name.empty() || name == "index.htm") return StrokeIndexPage();
    const int n = NumberIn(name, "", ".htm");
    return n > 0 && name == std::to_string(n) + ".htm" ? StrokeCountPage(n) : std::nullopt;
  }
  if (path == kBaijiaxing) return BaijiaxingBoxPage();
  if (path.starts_with(kOrigins)) {
    const std::string_view name = path.substr(kOrigins.size());
    if (name == "index.htm" || name.empty()) return OriginIndexPage(*library_);
    const int n = NumberIn(name, "", ".htm");
    return n > 0 && name == OriginFile(n) ? OriginPage(*library_, n) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> KnowledgeSite::Page(std::string_view path) const {
  auto page = PageUtf8(path);
  if (!page) return std::nullopt;
  return ToGbk(*page);
}

HttpReply KnowledgeSite::Reply(std::string_view path) const {
  HttpReply reply;
  if (auto page = Page(path)) {
    reply.body = std::move(*page);
    return reply;
  }
  reply.status = 404;
  reply.body = ToGbk(NotFoundPage(path));
  return reply;
}

std::vector<std::string> KnowledgeSite::Paths() const {
  std::vector<std::string> paths = {""};
  paths.emplace_back(std::string(kArticles) + "index.htm");
  for (int n = 1; n <= TitleCount(); ++n)
    if (HasArticle(n)) paths.push_back(std::string(kArticles) + ArticleFile(n));
  paths.emplace_back(kPinyin);
  for (char letter : PinyinLetters()) paths.push_back(std::string(kPinyin) + letter + ".htm");
  paths.emplace_back(kStrokes);
  for (int n : StrokeCounts()) paths.push_back(std::string(kStrokes) + std::to_string(n) + ".htm");
  paths.emplace_back(kBaijiaxing);
  paths.push_back(std::string(kOrigins) + "index.htm");
  for (const auto& [n, text] : library_->Origins())
    if (n >= 1 && n <= static_cast<int>(CommonSurnames().size())) paths.push_back(std::string(kOrigins) + OriginFile(n));
  return paths;
}

std::vector<HttpRoute> KnowledgeRoutes(std::shared_ptr<const KnowledgeSite> site) {
  if (!site) site = std::make_shared<const KnowledgeSite>();
  // Every page is made once a day at most (the calendar pages name the
  // day): the finished bytes are kept, within a room that holds the whole
  // site, and only the paths the site has (a 404 is made each time).
  auto made = std::make_shared<ReplyCache>(kKnowledgeCacheBytes);
  auto handler = [site, made](const HttpRequest& request) {
    const calendar::DateTime now = site->Now();
    const std::string key = std::to_string(now.year) + "-" + std::to_string(now.month) + "-" +
                            std::to_string(now.day) + " " + request.path;
    HttpReply reply;
    if (made->Find(key, reply.body)) return reply;
    reply = site->Reply(request.path);
    if (reply.status == 200) made->Keep(key, reply.body);
    return reply;
  };
  return {HttpRoute{"GET", "/", false, handler}, HttpRoute{"GET", "/P20090828/", true, handler}};
}

}  // namespace heduo::server::knowledge
