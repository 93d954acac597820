// GBK text: the byte strings every engine operation works on, and the
// conversions to and from UTF-8 used at the edges (GUI, command line, files
// meant for people).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace heduo::engine {

// A text in code page 936: one byte below 0x80, or two bytes whose first is
// 0x80 or above. Positions are 1-based byte positions, lengths count bytes.
using GbkText = std::string;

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
}  // namespace heduo::engine

// The text type every layer speaks, and its conversions, also by their
// short names.
namespace heduo {
using engine::GbkText;
namespace gbk = engine::gbk;
}  // namespace heduo
