#include "services/knowledge_site.h"
#include "engine/ascii.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "net/http_client.h"
#include "net/web_fetch.h"

namespace heduo::services {
namespace {

// The charset named after "charset=" in a text already lower-cased, if any.
std::optional<PageCharset> NamedCharset(std::string_view text) {
  const std::size_t at = text.find("charset=");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view name = text.substr(at + 8);
  while (!name.empty() && (name.front() == '"' || name.front() == '\'' || name.front() == ' ')) name.remove_prefix(1);
  std::size_t end = 0;
  while (end < name.size() && (std::isalnum(static_cast<unsigned char>(name[end])) || name[end] == '-' ||
                               name[end] == '_'))
    ++end;
  name = name.substr(0, end);
  if (name == "utf-8" || name == "utf8") return PageCharset::Utf8;
  if (name == "gbk" || name == "gb2312" || name == "gb18030" || name == "x-gbk" || name == "cp936")
    return PageCharset::Gbk;
  if (name == "big5" || name == "big5-hkscs" || name == "cp950") return PageCharset::Big5;
  return std::nullopt;
}

// The Content-Type line of the raw headers, lower-cased (the last one, as
// the final response of a redirect chain comes last).
std::string ContentType(std::string_view rawHeaders) {
  const std::string all = engine::LowerAsciiText(rawHeaders);
  std::string found;
  for (std::size_t at = 0; (at = all.find("content-type:", at)) != std::string::npos; at += 13) {
    if (at != 0 && all[at - 1] != '\n') continue;
    const std::size_t end = all.find('\n', at);
    found = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return found;
}

// Valid UTF-8 holding at least one multi-byte sequence.
bool LooksUtf8(std::string_view body) {
  bool multiByte = false;
  for (std::size_t i = 0; i < body.size();) {
    const auto c = static_cast<unsigned char>(body[i]);
    std::size_t n = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) n = 1;
    else if (c >= 0xE0 && c <= 0xEF) n = 2;
    else if (c >= 0xF0 && c <= 0xF4) n = 3;
    else return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= body.size()) return false;
      if ((static_cast<unsigned char>(body[i + k]) & 0xC0) != 0x80) return false;
    }
    multiByte = true;
    i += n + 1;
  }
  return multiByte;
}

}  // namespace

std::string SiteAddress(std::string_view host, std::string_view path) {
  host = engine::TrimWhitespace(host);
  if (host.empty()) return {};
  std::string base(host);
  if (net::SchemeOf(base) == net::UrlScheme::None) base = "http://" + base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return base + "/" + std::string(path);
}

const GbkText& NoSiteLine() {
  static const GbkText line =
      gbk::Lit("未配置取名知识网站，无法显示此网页（请在配置文件 data/heduo.ini 的 [knowledge] 一节填写 site_host）。");
  return line;
}

const std::vector<std::pair<GbkText, std::string>>& ToolPagePaths() {
  static const std::vector<std::pair<GbkText, std::string>> paths = {
      {gbk::Lit("新华字典拼音"), "P20090828/html2/"},
      {gbk::Lit("新华字典笔画"), "P20090828/html/"},
      {gbk::Lit("姓氏起源"), "P20090828/page3/index.htm"},
      {gbk::Lit("百家姓"), "P20090828/gzzs/bjx.htm"},
  };
  return paths;
}

PageCharset CharsetOf(std::string_view rawHeaders, std::string_view body) {
  if (const auto named = NamedCharset(ContentType(rawHeaders))) return *named;
  if (const auto named = NamedCharset(engine::LowerAsciiText(body.substr(0, std::min<std::size_t>(body.size(), 4096)))))
    return *named;
  return LooksUtf8(body) ? PageCharset::Utf8 : PageCharset::Gbk;
}

std::string PageHtml(std::string_view rawHeaders, std::string_view body) {
  switch (CharsetOf(rawHeaders, body)) {
    case PageCharset::Utf8: return std::string(body);
    case PageCharset::Big5: return gbk::ToUtf8(net::DecodeBody(body, net::Decoding::Big5));
    case PageCharset::Gbk: break;
  }
  return gbk::ToUtf8(body);
}

}  // namespace heduo::services
