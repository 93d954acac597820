// The reviewed table of given-name characters (resources/names/name_chars.tsv)
// and the levels of the 通用规范汉字表 (resources/chardata/standard_levels.txt).
//
// Every character a generator, the search of names from the classics or the
// naming assistant may put into a given name has a row: its class for given
// names (宜 good, 中 usable, 忌 avoid), the sex it leans to, its standard
// level, a short gloss of what it brings to a name and, for 中 and 忌, the
// reason. A character without a row is unjudged (the combination and poetry
// modes take any character a person gives them).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::engine {

enum class NameCharClass : std::uint8_t { Unlisted, Good, Usable, Avoid };
enum class SexLean : std::uint8_t { Both, Male, Female };

struct NameCharEntry {
  GbkText ch;  // one character (GBK)
  NameCharClass cls = NameCharClass::Unlisted;
  SexLean sex = SexLean::Both;
  int level = 0;  // 1 ... 3, 0 outside the 通用规范汉字表
  GbkText gloss, reason;
};

// The rows in file order.
const std::vector<NameCharEntry>& NameCharTable();
// The row of one GBK character (two bytes), or null.
const NameCharEntry* FindNameChar(std::string_view ch);

// 宜 or 中: a character a name may take.
inline bool IsNameWorthy(const NameCharEntry& e) {
  return e.cls == NameCharClass::Good || e.cls == NameCharClass::Usable;
}
// True when the character suits a child of that sex (its lean is that sex
// or both).
inline bool SuitsSex(const NameCharEntry& e, bool male) {
  return e.sex == SexLean::Both || (e.sex == SexLean::Male) == male;
}
// 宜, 中, 忌 (GBK) of a class; empty for Unlisted.
GbkText ClassName(NameCharClass cls);

// The level of a GBK character in the 通用规范汉字表: 1 (the 3,500 常用字),
// 2, 3, or 0 when the table does not hold it.
int StandardLevel(std::string_view ch);

// "浩：水势盛大，胸怀宽广；然：…" — the glosses of the characters of a text
// that have one, for showing beside a name.
GbkText GlossesOf(std::string_view chars);

}  // namespace heduo::engine
