#include "net/text_extract.h"
#include "engine/ascii.h"

#include <algorithm>

#include "engine/regex_matcher.h"

namespace heduo::net {
namespace {


// Byte position of needle in haystack at or after `from` (0-based), or npos.
// An empty needle is found at `from` itself.
std::size_t FindFrom(std::string_view haystack, std::string_view needle, std::size_t from, bool caseSensitive) {
  if (from > haystack.size()) return std::string_view::npos;
  if (caseSensitive || needle.empty()) return haystack.find(needle, from);
  // Candidates start where the needle's first byte stands in either letter
  // case; the rest is compared with letter case folded.
  const char first = engine::LowerAscii(needle[0]);
  const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : first;
  const bool folds = first != firstUpper;
  std::size_t nextLower = haystack.find(first, from);
  std::size_t nextUpper = folds ? haystack.find(firstUpper, from) : std::string_view::npos;
  for (;;) {
    const std::size_t at = std::min(nextLower, nextUpper);
    if (at == std::string_view::npos || at + needle.size() > haystack.size()) return std::string_view::npos;
    std::size_t k = 1;
    while (k < needle.size() && engine::LowerAscii(haystack[at + k]) == engine::LowerAscii(needle[k])) ++k;
    if (k == needle.size()) return at;
    if (at == nextLower) nextLower = haystack.find(first, at + 1);
    else nextUpper = haystack.find(firstUpper, at + 1);
  }
}

GbkText WithQuotes(std::string_view marker) {
  static const GbkText quoteWord = gbk::Lit("#引号");
  GbkText out;
  std::size_t pos = 0;
  for (std::size_t hit = marker.find(quoteWord); hit != std::string_view::npos; hit = marker.find(quoteWord, pos)) {
    out.append(marker.substr(pos, hit - pos));
    out += '"';
    pos = hit + quoteWord.size();
  }
  out.append(marker.substr(pos));
  return out;
}

char HexDigit(unsigned v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10)); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

GbkText PercentEncode(std::string_view text, bool keepPlain) {
  GbkText out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ',' ||
                       b == '-' || b == '.' || b == '/';
    if (keepPlain && plain) {
      out += c;
    } else {
      // Always two digits: a single digit for bytes below 16 would run into
      // the following byte when the value is decoded.
      out += '%';
      out += HexDigit(b >> 4);
      out += HexDigit(b & 0x0F);
    }
  }
  return out;
}

GbkText PercentDecode(std::string_view text) {
  GbkText out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

GbkText TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                    long long startPos, bool caseSensitive) {
  const GbkText start = WithQuotes(startMarker);
  const GbkText end = WithQuotes(endMarker);
  const std::size_t from = startPos < 1 ? 0 : static_cast<std::size_t>(startPos - 1);
  const std::size_t at = FindFrom(text, start, from, caseSensitive);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at + start.size());
  const std::size_t stop = FindFrom(rest, end, from, caseSensitive);
  if (stop == std::string_view::npos) return {};
  return GbkText(rest.substr(0, stop));
}

GbkText EscapeRegex(std::string_view text) {
  GbkText out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    switch (c) {
      case '?': case '*': case '+': case '[': case ']': case '(': case ')': case '{': case '}':
        out += '\\';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

int ExtractAllBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                      std::vector<GbkText>& out, long long maxLength, std::string_view prefix, std::string_view suffix,
                      bool keepStartMarker, bool keepEndMarker) {
  out.clear();
  engine::RegexMatcher matcher;
  matcher.Match(EscapeRegex(startMarker) + "(.*?)" + EscapeRegex(endMarker), text);
  const int count = matcher.MatchCount();
  for (int m = 1; m <= count; ++m) {
    const GbkText s = matcher.SubmatchText(m, 1);
    if (maxLength != 0 && static_cast<long long>(s.size()) > maxLength) continue;
    GbkText item;
    if (keepStartMarker) item.append(startMarker);
    item.append(prefix);
    item += s;
    item.append(suffix);
    if (keepEndMarker) item.append(endMarker);
    out.push_back(std::move(item));
  }
  return static_cast<int>(out.size());
}

}  // namespace heduo::net
