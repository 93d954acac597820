#include "engine/name_chars.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/char_tables.h"
#include "resources/resources.h"

namespace heduo::engine {
namespace {

inline unsigned CodeOf(std::string_view ch) {
  return static_cast<unsigned char>(ch[0]) << 8 | static_cast<unsigned char>(ch[1]);
}

struct Tables {
  std::vector<NameCharEntry> rows;
  std::array<std::int16_t, 0x10000> rowOf{};  // code -> row + 1, 0 none
  std::array<std::uint8_t, 0x10000> level{};
};

[[noreturn]] void Corrupt(const std::string& what) {
  throw std::runtime_error("built-in table of name characters is damaged: " + what);
}

std::unique_ptr<Tables> Build() {
  auto t = std::make_unique<Tables>();
  resources::ForEachTsvRow(resources::StandardLevels(), [&](std::string_view line) {
    const auto [level, chars] = resources::SplitTabs<2>(line);
    if (level.size() != 1 || level[0] < '1' || level[0] > '3') Corrupt("bad level line");
    ForEachChar(gbk::Lit(chars), [&](std::string_view ch) {
      if (ch.size() == 2) t->level[CodeOf(ch)] = static_cast<std::uint8_t>(level[0] - '0');
    });
  });
  static const GbkText good = gbk::Lit("宜"), usable = gbk::Lit("中"), avoid = gbk::Lit("忌");
  static const GbkText male = gbk::Lit("男"), female = gbk::Lit("女");
  resources::ForEachTsvRow(resources::NameCharsTsv(), [&](std::string_view line) {
    const auto f = resources::SplitTabs<6>(line);
    NameCharEntry e;
    e.ch = gbk::Lit(f[0]);
    if (e.ch.size() != 2) Corrupt("not one character: " + std::string(f[0]));
    const GbkText cls = gbk::Lit(f[1]), sex = gbk::Lit(f[2]);
    e.cls = cls == good ? NameCharClass::Good
            : cls == usable ? NameCharClass::Usable
            : cls == avoid ? NameCharClass::Avoid
                           : NameCharClass::Unlisted;
    if (e.cls == NameCharClass::Unlisted) Corrupt("unknown class of " + std::string(f[0]));
    e.sex = sex == male ? SexLean::Male : sex == female ? SexLean::Female : SexLean::Both;
    e.level = t->level[CodeOf(e.ch)];
    e.gloss = gbk::Lit(f[4]);
    e.reason = gbk::Lit(f[5]);
    std::int16_t& slot = t->rowOf[CodeOf(e.ch)];
    if (slot != 0) Corrupt("listed twice: " + std::string(f[0]));
    t->rows.push_back(std::move(e));
    slot = static_cast<std::int16_t>(t->rows.size());
  });
  return t;
}

const Tables& TheTables() {
  static const std::unique_ptr<Tables> t = Build();
  return *t;
}

}  // namespace

const std::vector<NameCharEntry>& NameCharTable() { return TheTables().rows; }

const NameCharEntry* FindNameChar(std::string_view ch) {
  if (ch.size() != 2) return nullptr;
  const Tables& t = TheTables();
  const std::int16_t row = t.rowOf[CodeOf(ch)];
  return row > 0 ? &t.rows[static_cast<std::size_t>(row - 1)] : nullptr;
}

GbkText ClassName(NameCharClass cls) {
  switch (cls) {
    case NameCharClass::Good:
      return gbk::Lit("宜");
    case NameCharClass::Usable:
      return gbk::Lit("中");
    case NameCharClass::Avoid:
      return gbk::Lit("忌");
    case NameCharClass::Unlisted:
      break;
  }
  return {};
}

int StandardLevel(std::string_view ch) { return ch.size() == 2 ? TheTables().level[CodeOf(ch)] : 0; }

GbkText GlossesOf(std::string_view chars) {
  static const GbkText colon = gbk::Lit("："), semicolon = gbk::Lit("；");
  GbkText out;
  ForEachChar(chars, [&](std::string_view ch) {
    const NameCharEntry* e = FindNameChar(ch);
    if (!e || e->gloss.empty()) return;
    if (!out.empty()) out += semicolon;
    out += e->ch + colon + e->gloss;
  });
  return out;
}

}  // namespace heduo::engine
