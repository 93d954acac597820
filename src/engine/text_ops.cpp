#include "engine/text_ops.h"
#include "engine/ascii.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/char_tables.h"
#include "engine/random.h"

namespace heduo::engine {
namespace {

inline unsigned char ByteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }


// The values of the name's characters (fixed two-byte windows) joined by "-".
template <typename F>
GbkText JoinColumn(std::string_view name, F&& valueOf) {
  if (name.size() != 4 && name.size() != 6 && name.size() != 8) return {};
  GbkText out;
  for (std::size_t i = 0; i < name.size(); i += 2) {
    if (i) out += '-';
    out += valueOf(name.substr(i, 2));
  }
  return out;
}

}  // namespace

bool IsChineseChar(std::string_view text) {
  std::size_t nonBlank = 0;
  for (char c : text)
    if (c != ' ') ++nonBlank;
  if (nonBlank <= 1 || text.size() < 2) return false;
  const unsigned char lead = ByteAt(text, 0), trail = ByteAt(text, 1);
  return lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

GbkText ToFullWidth(std::string_view text) {
  GbkText out;
  out.reserve(text.size() * 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = ByteAt(text, i);
    if (b >= 0x80) {
      const std::size_t len = i + 1 < text.size() ? 2 : 1;
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    if (b == ' ') {
      out += "\xA1\xA1";
    } else if (b == '~') {
      out += "\xA1\xAB";
    } else if (b >= 0x21 && b <= 0x7D) {
      out += '\xA3';
      out += static_cast<char>(b | 0x80);
    } else {
      out += static_cast<char>(b);
    }
    ++i;
  }
  return out;
}

GbkText ToHalfWidth(std::string_view text) {
  GbkText out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = ByteAt(text, i);
    if (b < 0x80 || i + 1 >= text.size()) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const unsigned char t = ByteAt(text, i + 1);
    if (b == 0xA1 && t == 0xA1) {
      out += ' ';
    } else if (b == 0xA1 && t == 0xAB) {
      out += '~';
    } else if (b == 0xA3 && t >= 0xA1 && t <= 0xFD) {
      out += static_cast<char>(t & 0x7F);
    } else {
      out += static_cast<char>(b);
      out += static_cast<char>(t);
    }
    i += 2;
  }
  return out;
}

std::vector<GbkText> SplitChars(std::string_view text) {
  const GbkText half = ToHalfWidth(text);
  std::vector<GbkText> pieces;
  pieces.reserve(half.size());
  ForEachChar(half, [&](std::string_view piece) { pieces.emplace_back(piece); });
  return pieces;
}

GbkText PinyinOf(std::string_view text, bool spaced) {
  const GbkText full = ToFullWidth(text);
  GbkText out;
  out.reserve(full.size() * 3);
  for (std::size_t i = 0; i + 1 < full.size(); i += 2) {
    const std::string_view piece(full.data() + i, 2);
    if (IsChineseChar(piece)) {
      out += chartables::Pinyin(chartables::Gb2312Index(ByteAt(piece, 0), ByteAt(piece, 1)));
      if (spaced) out += ' ';
    } else {
      out += ToHalfWidth(piece);
    }
  }
  return out;
}

int KangxiStrokes(std::string_view text) {
  if (text.size() == 2 && ByteAt(text, 0) >= 0x80)
    return chartables::KangxiIndex().ValueOf(ByteAt(text, 0), ByteAt(text, 1));
  if (text.size() < 2 || ByteAt(text, 0) < 0x80) return 0;  // the lists hold Chinese characters only
  // A longer text: only lists holding its first character can hold it whole.
  const auto& lists = chartables::KangxiStrokeLists();
  std::uint32_t candidates = chartables::KangxiIndex().ListsHolding(ByteAt(text, 0), ByteAt(text, 1));
  int value = 0;
  for (std::size_t k = 0; candidates != 0; ++k, candidates >>= 1)
    if ((candidates & 1) && ContainsWholeChars(lists[k].chars, text)) value = lists[k].value;
  return value;
}

int ModernStrokes(std::string_view text) {
  if (text.size() < 2) return -1;
  const int index = chartables::Gb2312Index(ByteAt(text, 0), ByteAt(text, 1));
  return index < 0 ? -1 : chartables::ModernStrokes(index);
}

const GbkText& ElementOf(std::string_view text) {
  auto id = Element::None;
  if (text.size() == 2 && ByteAt(text, 0) >= 0x80) {
    id = static_cast<Element>(chartables::ElementIndex().ValueOf(ByteAt(text, 0), ByteAt(text, 1)));
  } else if (text.size() > 2 && ByteAt(text, 0) >= 0x80) {
    const auto& lists = chartables::ElementLists();
    std::uint32_t candidates = chartables::ElementIndex().ListsHolding(ByteAt(text, 0), ByteAt(text, 1));
    for (std::size_t k = 0; candidates != 0; ++k, candidates >>= 1)
      if ((candidates & 1) && ContainsWholeChars(lists[k], text)) id = static_cast<Element>(k + 1);
  }
  return ElementName(id);
}

GbkText ElementColumn(std::string_view name) {
  return JoinColumn(name, [](std::string_view c) { return ElementOf(c); });
}

GbkText ModernStrokeColumn(std::string_view name) {
  return JoinColumn(name, [](std::string_view c) { return std::to_string(ModernStrokes(c)); });
}

GbkText KangxiStrokeColumn(std::string_view name) {
  return JoinColumn(name, [](std::string_view c) { return std::to_string(KangxiStrokes(c)); });
}

GbkText ReplacePairs(std::string_view text, const std::vector<std::pair<GbkText, GbkText>>& pairs) {
  GbkText current(text);
  std::size_t used = 0;
  for (const auto& [from, to] : pairs) {
    if (++used > 5) break;
    if (from.empty()) continue;
    std::string lowered(current.size(), '\0');
    for (std::size_t i = 0; i < current.size(); ++i) lowered[i] = LowerAscii(current[i]);
    std::string needle(from.size(), '\0');
    for (std::size_t i = 0; i < from.size(); ++i) needle[i] = LowerAscii(from[i]);
    GbkText out;
    out.reserve(current.size());
    std::size_t pos = 0;
    for (std::size_t hit = lowered.find(needle); hit != std::string::npos; hit = lowered.find(needle, pos)) {
      out.append(current, pos, hit - pos);
      out += to;
      pos = hit + needle.size();
    }
    out.append(current, pos, std::string::npos);
    current = std::move(out);
  }
  return current;
}

GbkText PickPoolChar(std::string_view pool) {
  const auto half = static_cast<std::int64_t>(pool.size() / 2);
  const std::int64_t n = random::Uniform(1, half);  // an empty pool draws from 0 .. 1
  const std::int64_t start = (n % 2 == 0) ? n + 1 : n + 10;  // 1-based byte position
  auto offset = static_cast<std::size_t>(start - 1);
  // In a pool of fewer than ten characters an odd n may start beyond the
  // end; that draw takes character n instead of nothing. Only such draws
  // change: every other draw, and every draw from a longer pool, is the
  // one above.
  if (offset >= pool.size()) {
    if (n < 1) return {};  // an empty pool
    offset = static_cast<std::size_t>(2 * (n - 1));
  }
  return GbkText(pool.substr(offset, 2));
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  const std::size_t digitsStart = j;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
  std::size_t end = j;
  if (j < text.size() && text[j] == '.') {
    std::size_t k = j + 1;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
    if (k > j + 1 || j > digitsStart) end = k;
  }
  if (end == digitsStart || (end == digitsStart + 1 && text[digitsStart] == '.')) return 0.0;
  return std::strtod(std::string(text.substr(i, end - i)).c_str(), nullptr);
}

bool IsChineseText(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80 || i + 1 >= text.size()) return false;
    const char32_t cp = gbk::DecodePair(lead, static_cast<unsigned char>(text[i + 1]));
    const bool han = (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF);
    if (!han) return false;
  }
  return true;
}

}  // namespace heduo::engine
