#include "engine/gbk_text.h"

#include <array>
#include <memory>

#include "engine/utf8.h"

namespace heduo::engine::gbk {
namespace {

#include "engine/gbk_table.inc"

// Reverse table: BMP code point -> GBK bytes (lead << 8 | trail), 0 = none.
struct ReverseTable {
  std::unique_ptr<std::uint16_t[]> map{new std::uint16_t[0x10000]()};
  ReverseTable() {
    for (unsigned lead = kGbkLeadFirst; lead <= kGbkLeadLast; ++lead) {
      for (unsigned trail = kGbkTrailFirst; trail <= kGbkTrailLast; ++trail) {
        const char16_t cp = kGbkToUnicode[(lead - kGbkLeadFirst) * kGbkTrailCount + (trail - kGbkTrailFirst)];
        if (cp != 0 && map[cp] == 0) map[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
  }
};

const ReverseTable& Reverse() {
  static const ReverseTable table;
  return table;
}

void SetError(ConversionError* error, std::size_t offset, std::string message) {
  if (error) {
    error->offset = offset;
    error->message = std::move(message);
  }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

char32_t DecodePair(std::uint8_t lead, std::uint8_t trail) {
  if (lead < kGbkLeadFirst || lead > kGbkLeadLast || trail < kGbkTrailFirst || trail > kGbkTrailLast) return 0;
  return kGbkToUnicode[(lead - kGbkLeadFirst) * kGbkTrailCount + (trail - kGbkTrailFirst)];
}

int EncodeCodePoint(char32_t cp, char out[2]) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp > 0xFFFF) return 0;
  const std::uint16_t code = Reverse().map[cp];
  if (code == 0) return 0;
  out[0] = static_cast<char>(code >> 8);
  out[1] = static_cast<char>(code & 0xFF);
  return 2;
}

std::optional<GbkText> FromUtf8(std::string_view utf8, ConversionError* error) {
  GbkText out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      SetError(error, i, "invalid UTF-8 at byte " + std::to_string(i + 1));
      return std::nullopt;
    }
    char bytes[2];
    const int n = EncodeCodePoint(cp, bytes);
    if (n == 0) {
      SetError(error, i, "the character \"" + std::string(utf8.substr(i, len)) + "\" at byte " +
                             std::to_string(i + 1) + " has no GBK form");
      return std::nullopt;
    }
    out.append(bytes, static_cast<std::size_t>(n));
    i += len;
  }
  return out;
}

std::string ToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  std::size_t i = 0;
  while (i < gbk.size()) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    if (i + 1 < gbk.size()) cp = DecodePair(b, static_cast<unsigned char>(gbk[i + 1]));
    if (cp != 0) {
      AppendUtf8(out, cp);
      i += 2;
    } else {
      AppendUtf8(out, 0xFFFD);
      ++i;  // resynchronise on the next byte
    }
  }
  return out;
}

bool IsValid(std::string_view gbk, ConversionError* error) {
  std::size_t i = 0;
  while (i < gbk.size()) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (i + 1 >= gbk.size()) {
      SetError(error, i, "truncated GBK character at byte " + std::to_string(i + 1));
      return false;
    }
    if (DecodePair(b, static_cast<unsigned char>(gbk[i + 1])) == 0) {
      SetError(error, i, "invalid GBK character at byte " + std::to_string(i + 1));
      return false;
    }
    i += 2;
  }
  return true;
}

}  // namespace heduo::engine::gbk

namespace heduo::engine {

GbkText GbkText::FromLiteral(std::string_view literal) {
  bool ascii = true;
  for (std::size_t i = 0; i < literal.size();) {
    if (static_cast<unsigned char>(literal[i]) < 0x80) {
      ++i;
      continue;
    }
    ascii = false;
    char32_t cp = 0;
    const std::size_t len = gbk::DecodeUtf8(literal, i, cp);
    if (len == 0) return GbkText(literal);  // GBK bytes already
    i += len;
  }
  return ascii ? GbkText(literal) : gbk::Lit(literal);
}

}  // namespace heduo::engine

namespace heduo::engine::gbk {

GbkText Lit(std::string_view utf8) {
  GbkText out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    std::size_t len = DecodeUtf8(utf8, i, cp);
    char bytes[2];
    const int n = len ? EncodeCodePoint(cp, bytes) : 0;
    if (n == 0) {
      out += '?';
      i += len ? len : 1;
      continue;
    }
    out.append(bytes, static_cast<std::size_t>(n));
    i += len;
  }
  return out;
}

}  // namespace heduo::engine::gbk
