#include "services/page_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "engine/ascii.h"
#include "engine/gbk_text.h"

namespace heduo::services {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The character a reference at the start of `s` ("&amp;", "&#20320;") stands
// for, and its length; nothing when `s` does not start with one.
bool DecodeReference(std::string_view s, std::string& out, std::size_t& length) {
  const std::size_t semi = s.find(';');
  if (semi == std::string_view::npos || semi < 2 || semi > 10) return false;
  const std::string_view name = s.substr(1, semi - 1);
  length = semi + 1;
  if (name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    std::uint32_t cp = 0;
    for (const char c : digits) {
      const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c))
                        ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                        : -1;
      if (v < 0) return false;
      cp = std::min<std::uint32_t>(cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v), 0x110000);
    }
    const bool valid = cp != 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    gbk::AppendUtf8(out, valid ? cp : 0xFFFD);
    return true;
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kNamed = {{
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
      {"middot", "\xC2\xB7"}, {"mdash", "\xE2\x80\x94"}, {"hellip", "\xE2\x80\xA6"}}};
  for (const auto& [n, text] : kNamed)
    if (name == n) {
      out += text;
      return true;
    }
  return false;
}

// Collects the text: blanks fold into one, breaks are asked for and put
// down only before the next text, so none is left at either end.
class TextBuilder {
 public:
  void Text(std::string_view s) {
    for (const char c : s) {
      if (IsBlank(c)) {
        blank_ = true;
        continue;
      }
      Put(std::string_view(&c, 1));
    }
  }
  // Text kept as it is (a decoded reference, a tab between cells).
  void Literal(std::string_view s) { Put(s); }
  // Asks for `lines` line breaks before the next text (2: an empty line).
  void Break(int lines) {
    breaks_ = std::max(breaks_, lines);
    blank_ = false;
  }
  std::string Finish() {
    Trim();
    if (!out_.empty()) out_ += '\n';
    return std::move(out_);
  }

 private:
  void Put(std::string_view s) {
    if (!out_.empty() && breaks_ > 0) {
      Trim();
      out_.append(static_cast<std::size_t>(breaks_), '\n');
    } else if (blank_ && !out_.empty() && out_.back() != '\n' && out_.back() != '\t') {
      out_ += ' ';
    }
    breaks_ = 0;
    blank_ = false;
    out_ += s;
  }
  void Trim() {
    while (!out_.empty() && (out_.back() == ' ' || out_.back() == '\t')) out_.pop_back();
  }

  std::string out_;
  int breaks_ = 0;
  bool blank_ = false;
};

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string PageText(std::string_view html) {
  TextBuilder text;
  const std::string lower = engine::LowerAsciiText(html);
  int cells = 0;  // cells of the current table row so far
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '&') {
      std::size_t length = 0;
      std::string decoded;
      if (DecodeReference(html.substr(i), decoded, length)) {
        text.Literal(decoded);
        i += length;
      } else {
        text.Text("&");
        ++i;
      }
      continue;
    }
    if (c != '<') {
      const std::size_t next = std::min(html.find_first_of("<&", i), html.size());
      text.Text(html.substr(i, next - i));
      i = next;
      continue;
    }
    if (lower.compare(i, 4, "<!--") == 0) {
      const std::size_t end = lower.find("-->", i + 4);
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    const std::size_t close = html.find('>', i);
    if (close == std::string_view::npos) break;  // a cut-off tag at the end
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    std::size_t n = i + (closing ? 2 : 1);
    const std::size_t nameStart = n;
    while (n < close && std::isalnum(static_cast<unsigned char>(html[n]))) ++n;
    const std::string name = lower.substr(nameStart, n - nameStart);
    i = close + 1;
    if (name.empty()) continue;  // <!DOCTYPE ...>, <?xml ...?>, stray "<"
    if (!closing && OneOf(name, {"head", "script", "style", "title", "template"})) {
      const std::size_t end = lower.find("</" + name, i);
      const std::size_t after = end == std::string::npos ? std::string::npos : lower.find('>', end);
      i = after == std::string::npos ? html.size() : after + 1;
      continue;
    }
    if (name == "br") {
      text.Break(1);
    } else if (name == "li" || name == "dt" || name == "dd") {
      text.Break(1);
      if (!closing && name == "li") text.Literal("\xC2\xB7 ");
    } else if (name == "tr") {
      text.Break(1);
      cells = 0;
    } else if ((name == "td" || name == "th") && !closing) {
      if (cells++ > 0) text.Literal("\t");
    } else if (OneOf(name, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "dl", "table", "blockquote",
                            "pre", "hr", "center", "section", "article", "header", "footer", "nav", "body",
                            "form", "fieldset", "address", "figure", "caption"})) {
      text.Break(2);
    }
  }
  return text.Finish();
}

}  // namespace heduo::services
