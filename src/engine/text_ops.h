// Character-level text operations of the name engine. All texts are GBK
// byte strings; positions are 1-based byte positions.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::engine {

// True when the text (blanks removed) is longer than one byte and its first
// two bytes lie in the GB2312 Chinese area (lead 0xB0..0xF7, trail 0xA1..0xFE).
bool IsChineseChar(std::string_view text);

// Blank -> 0xA1A1, '~' -> 0xA1AB, other bytes 0x21..0x7D -> 0xA3 (b | 0x80).
GbkText ToFullWidth(std::string_view text);
// The inverse of ToFullWidth; other two-byte characters are copied.
GbkText ToHalfWidth(std::string_view text);

// The half-width text cut into characters (one or two bytes each); every
// piece is returned, blanks and punctuation included.
std::vector<GbkText> SplitChars(std::string_view text);

// The pinyin of each Chinese character, followed by a blank when `spaced`;
// other characters are copied in half-width form.
GbkText PinyinOf(std::string_view text, bool spaced);

// Numerology stroke count: the value of the last stroke list holding the
// text as whole characters, 0 when none does.
int KangxiStrokes(std::string_view text);
// Modern stroke count, -1 outside the GB2312 Chinese area.
int ModernStrokes(std::string_view text);
// The element ("金", "木", "水", "火", "土") or the empty text.
const GbkText& ElementOf(std::string_view text);

// Per-character values of a name of 4, 6 or 8 bytes joined by "-"; the empty
// text for any other length.
GbkText ElementColumn(std::string_view name);
GbkText ModernStrokeColumn(std::string_view name);
GbkText KangxiStrokeColumn(std::string_view name);

// Applies up to five (old, new) pairs in order; each replaces every
// occurrence of its old text ignoring ASCII letter case. Empty olds are
// skipped.
GbkText ReplacePairs(std::string_view text, const std::vector<std::pair<GbkText, GbkText>>& pairs);

// Draws a character from a pool with the process-wide generator: n uniform in
// 1 .. floor(len / 2); the start byte is n + 1 for even n, n + 10 for odd n;
// the two bytes there (one at the last byte of an odd-length pool). A start
// beyond the end, which only pools of fewer than ten characters meet, takes
// the n-th character instead, so only an empty pool gives the empty text.
GbkText PickPoolChar(std::string_view pool);

// True when the text is one or more Chinese characters (CJK ideographs,
// extension A and the compatibility block) and nothing else.
bool IsChineseText(std::string_view text);

// The usual leading-number reading of a text: optional blanks, sign, digits
// and a fraction; 0 when the text does not start with a number.
double LeadingNumber(std::string_view text);

}  // namespace heduo::engine
