#include "net/remote_protocol.h"
#include "engine/ascii.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace heduo::net {
namespace {

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Reads a whole text as a decimal integer with an optional sign.
template <typename T>
bool ReadInt(std::string_view s, T& out) {
  if (s.empty()) return false;
  const char* first = s.data();
  if (*first == '+') {
    ++first;
    if (first == s.data() + s.size()) return false;
  }
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<KeyList> ParseKeyList(std::string_view text) {
  KeyList keys{};
  std::size_t count = 0;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = engine::TrimBlanks(text.substr(0, comma));
    int value = 0;
    if (count == keys.size() || !ReadInt(piece, value) || value < 0 || value > 99 || piece.front() == '+' ||
        piece.front() == '-')
      return std::nullopt;
    keys[count++] = value;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count != keys.size()) return std::nullopt;
  return keys;
}

KeyList KeyListOr(std::string_view text) {
  if (auto keys = ParseKeyList(text)) return *keys;
  return *ParseKeyList(kDefaultKeyList);
}

std::string ScrambleField(std::string_view text, const KeyList& keys) {
  std::string out;
  out.reserve(text.size() * 4);
  std::size_t k = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int code = b0;
    if (b0 >= 0x80 && i + 1 < text.size()) {
      code = b0 * 256 + static_cast<unsigned char>(text[i + 1]) - 65536;
      ++i;
    }
    out += std::to_string(code ^ keys[k]);
    out += 'A';
    k = (k + 1) % keys.size();
  }
  return out;
}

std::string ScrambleField(std::string_view text, std::string_view keyListText) {
  return ScrambleField(text, KeyListOr(keyListText));
}

std::optional<GbkText> UnscrambleField(std::string_view scrambled, const KeyList& keys) {
  GbkText out;
  std::size_t k = 0;
  while (!scrambled.empty()) {
    const std::size_t a = scrambled.find('A');
    if (a == std::string_view::npos || a == 0 || a > 7) return std::nullopt;
    const std::string_view number = scrambled.substr(0, a);
    if (number.front() == '+') return std::nullopt;
    int value = 0;
    if (!ReadInt(number, value)) return std::nullopt;
    const int code = value ^ keys[k];
    if (code >= 0 && code <= 0xFF) {
      // A single byte; a lone byte of 0x80 and above only stands at the end.
      if (code >= 0x80 && a + 1 != scrambled.size()) return std::nullopt;
      out += static_cast<char>(code);
    } else if (code >= -32768 && code < 0) {
      const int u = code + 65536;
      out += static_cast<char>(u >> 8);
      out += static_cast<char>(u & 0xFF);
    } else {
      return std::nullopt;
    }
    k = (k + 1) % keys.size();
    scrambled.remove_prefix(a + 1);
  }
  return out;
}

const GbkText& ReplySeparator() {
  static const GbkText s = gbk::Lit("々☆");
  return s;
}

const GbkText& PrefixEnd() {
  static const GbkText s = gbk::Lit("☆々☆");
  return s;
}

GbkText BuildStatement(std::string_view table, std::string_view fields, std::string_view condition) {
  GbkText s = "select ";
  s += fields.empty() ? std::string_view("*") : fields;
  s += " from ";
  s += table;
  if (!condition.empty()) {
    s += " where ";
    s += condition;
  }
  return s;
}

std::vector<GbkText> SplitReply(std::string_view reply, std::string_view separator) {
  std::vector<GbkText> pieces;
  if (separator.empty()) {
    if (!reply.empty()) pieces.emplace_back(reply);
    return pieces;
  }
  std::size_t start = 0, i = 0;
  while (i < reply.size()) {
    if (reply.compare(i, separator.size(), separator) == 0) {
      pieces.emplace_back(reply.substr(start, i - start));
      i += separator.size();
      start = i;
    } else {
      i += (IsLead(reply[i]) && i + 1 < reply.size()) ? 2 : 1;
    }
  }
  if (start < reply.size()) pieces.emplace_back(reply.substr(start));
  return pieces;
}

std::vector<GbkText> ReplyValues(std::string_view reply) {
  auto pieces = SplitReply(reply, ReplySeparator());
  if (!pieces.empty()) pieces.erase(pieces.begin());
  return pieces;
}

GbkText TimeStampPrefix(int secondsOfDay) {
  if (secondsOfDay < 0) return {};
  secondsOfDay %= 86400;
  const int second = secondsOfDay % 60;
  if (second == 0) return {};
  return gbk::Number(secondsOfDay / 3600) + ":" + gbk::Number(secondsOfDay / 60 % 60) + ":" + gbk::Number(second) +
         PrefixEnd();
}

std::optional<GbkText> StripTimeStampPrefix(std::string_view statement) {
  const std::size_t end = statement.find(PrefixEnd());
  // A statement starts with a letter; digits first mean a prefix.
  if (statement.empty() || statement.front() < '0' || statement.front() > '9') return GbkText(statement);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view head = statement.substr(0, end);
  int parts[3] = {-1, -1, -1};
  for (int n = 0; n < 3; ++n) {
    const std::size_t colon = n < 2 ? head.find(':') : head.size();
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view piece = head.substr(0, colon);
    if (piece.empty() || piece.size() > 2 || piece.front() == '+' || piece.front() == '-' ||
        !ReadInt(piece, parts[n]))
      return std::nullopt;
    head.remove_prefix(colon == head.size() ? colon : colon + 1);
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59 || parts[2] == 0) return std::nullopt;
  return GbkText(statement.substr(end + PrefixEnd().size()));
}

std::optional<int> ParseServerTime(std::string_view reply) {
  static const GbkText am = gbk::Lit("上午"), pm = gbk::Lit("下午");
  static const GbkText units[] = {gbk::Lit("年"), gbk::Lit("月"), gbk::Lit("日"),
                                  gbk::Lit("时"), gbk::Lit("分"), gbk::Lit("秒")};
  bool isAm = false, isPm = false;
  std::vector<long> numbers;
  std::size_t i = 0;
  bool afterNumber = false;
  while (i < reply.size()) {
    const char c = reply[i];
    if (c >= '0' && c <= '9') {
      if (afterNumber) return std::nullopt;
      long value = 0;
      std::size_t digits = 0;
      while (i < reply.size() && reply[i] >= '0' && reply[i] <= '9') {
        if (++digits > 6) return std::nullopt;
        value = value * 10 + (reply[i] - '0');
        ++i;
      }
      numbers.push_back(value);
      afterNumber = true;
      continue;
    }
    afterNumber = false;
    if (c == '-' || c == '/' || c == '.' || c == ':' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    const std::string_view rest = reply.substr(i);
    if (rest.substr(0, am.size()) == am || rest.substr(0, pm.size()) == pm) {
      (rest.substr(0, am.size()) == am ? isAm : isPm) = true;
      i += am.size();
      continue;
    }
    bool unit = false;
    for (const auto& u : units)
      if (rest.substr(0, 2) == u) unit = true;
    if (!unit) return std::nullopt;
    i += 2;
  }
  if (numbers.size() < 3 || numbers.size() > 6 || (isAm && isPm)) return std::nullopt;
  numbers.resize(6, 0);
  const long month = numbers[1], day = numbers[2];
  long hour = numbers[3];
  const long minute = numbers[4], second = numbers[5];
  if (month < 1 || month > 12 || day < 1 || day > 31 || minute > 59 || second > 59) return std::nullopt;
  if (isAm || isPm) {
    // 12-hour clock: 上午 12 is midnight, 下午 12 is noon.
    if (hour < 1 || hour > 12) return std::nullopt;
    if (isAm && hour == 12) hour = 0;
    if (isPm && hour < 12) hour += 12;
  } else if (hour > 23) {
    return std::nullopt;
  }
  return static_cast<int>(hour * 3600 + minute * 60 + second);
}

std::string FormatServerTime(int year, int month, int day, int hour, int minute, int second) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d-%d-%d %d:%02d:%02d", year, month, day, hour, minute, second);
  return buffer;
}

GbkText QuoteLiteralText(std::string_view text) {
  GbkText out;
  out.reserve(text.size() + 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLead(text[i]) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
    } else {
      out += text[i];
      if (text[i] == '\'') out += '\'';
    }
  }
  return out;
}

}  // namespace heduo::net
