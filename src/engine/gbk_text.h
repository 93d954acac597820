// GBK text: the byte strings every engine operation works on, and the
// conversions to and from UTF-8 used at the edges (GUI, command line, files
// meant for people).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace heduo::engine {

// A text in code page 936: one byte below 0x80, or two bytes whose first is
// 0x80 or above. Positions are 1-based byte positions, lengths count bytes.
//
// A type of its own so that the edges are visible: a GbkText reads as the
// bytes it holds (it is a std::string and a std::string_view), but bytes
// become a GbkText only when the code says so, GbkText(bytes), or through
// the conversions of gbk:: below. Pieces of a GbkText (substr, +) stay GBK.
// A string literal becomes the GBK form of its text: "<BR>" and "王" (the
// source is UTF-8) alike; a literal that is not UTF-8 is taken to be GBK
// bytes already ("\xA3\xA0").
class GbkText : public std::string {
 public:
  GbkText() = default;
  explicit GbkText(const std::string& bytes) : std::string(bytes) {}
  explicit GbkText(std::string&& bytes) noexcept : std::string(std::move(bytes)) {}
  explicit GbkText(std::string_view bytes) : std::string(bytes) {}
  GbkText(const char* bytes, size_type count) : std::string(bytes, count) {}
  // (Up to its first NUL: a char array may be a buffer, not a literal.)
  template <std::size_t N>
  GbkText(const char (&literal)[N])  // NOLINT(google-explicit-constructor): literals on purpose
      : GbkText(FromLiteral(std::string_view(literal, LengthWithin(literal, N)))) {}
  GbkText(size_type count, char c) : std::string(count, c) {}
  GbkText(std::initializer_list<char> bytes) : std::string(bytes) {}
  template <typename It>
  GbkText(It first, It last) : std::string(first, last) {}

  GbkText substr(size_type pos = 0, size_type count = npos) const { return GbkText(std::string::substr(pos, count)); }

  friend GbkText operator+(const GbkText& a, const GbkText& b) {
    GbkText out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
  }
  friend GbkText operator+(GbkText&& a, const GbkText& b) {
    a.append(b);
    return std::move(a);
  }
  // ASCII pieces (digits, marks, CR LF) are the same bytes in GBK.
  template <std::size_t N>
  friend GbkText operator+(const GbkText& a, const char (&literal)[N]) {
    return a + GbkText(literal);
  }
  template <std::size_t N>
  friend GbkText operator+(GbkText&& a, const char (&literal)[N]) {
    return std::move(a) + GbkText(literal);
  }
  template <std::size_t N>
  friend GbkText operator+(const char (&literal)[N], const GbkText& b) {
    return GbkText(literal) + b;
  }
  friend GbkText operator+(const GbkText& a, char c) {
    GbkText out(a);
    out.push_back(c);
    return out;
  }
  friend GbkText operator+(GbkText&& a, char c) {
    a.push_back(c);
    return std::move(a);
  }

 private:
  static GbkText FromLiteral(std::string_view literal);
  static constexpr std::size_t LengthWithin(const char* text, std::size_t size) {
    std::size_t n = 0;
    while (n < size && text[n] != '\0') ++n;
    return n;
  }
};

namespace gbk {

// The Unicode code point of a GBK double-byte sequence, or 0 when the pair is
// not a GBK character.
char32_t DecodePair(std::uint8_t lead, std::uint8_t trail);

// The GBK bytes of a code point (one or two bytes), or 0 bytes when the code
// point has no GBK form. Returns the number of bytes written to out.
int EncodeCodePoint(char32_t cp, char out[2]);

// Appends the UTF-8 bytes of a code point (at most 0x10FFFF, not a
// surrogate) to out.
void AppendUtf8(std::string& out, char32_t cp);

struct ConversionError {
  std::size_t offset = 0;  // byte offset of the first offending input byte
  std::string message;     // a sentence for a person (English)
};

// Strict UTF-8 -> GBK. Fails on invalid UTF-8 (overlong forms, surrogates,
// truncated sequences) and on characters GBK cannot hold.
std::optional<GbkText> FromUtf8(std::string_view utf8, ConversionError* error = nullptr);

// GBK -> UTF-8. Bytes that do not form a GBK character become U+FFFD; never
// fails. Use isValid() first where a person must be told about bad input.
std::string ToUtf8(std::string_view gbk);

// Strict check of a GBK byte string.
bool IsValid(std::string_view gbk, ConversionError* error = nullptr);

// Lossy UTF-8 -> GBK, for literals in code and for texts from outside that
// are shown as they come (fetched pages): a character without a GBK form and
// every byte of a malformed sequence become '?'.
GbkText Lit(std::string_view utf8);

}  // namespace gbk

namespace gbk {

// A whole number in decimal digits (ASCII: the same bytes in GBK).
inline GbkText Number(long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  return GbkText(digits, static_cast<GbkText::size_type>(end - digits));
}

}  // namespace gbk
}  // namespace heduo::engine

template <>
struct std::hash<heduo::engine::GbkText> : std::hash<std::string> {};

// The text type every layer speaks, and its conversions, also by their
// short names.
namespace heduo {
using engine::GbkText;
namespace gbk = engine::gbk;
}  // namespace heduo
