#include "engine/char_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/text_ops.h"
#include "support/test_support.h"

namespace heduo {
namespace {

using test::G;
using test::U;

TEST(CharTables, LastListHoldingACharacterDecides) {
  // 干 in the lists for 3 and 13, 千 in 3 and 24: the later list wins.
  const engine::LastWinsIndex index({{3, G("干千三")}, {13, G("干")}, {24, G("王千")}, {30, "ab\r\n"}});
  auto value = [&](const char* ch) {
    const GbkText g = G(ch);
    return index.ValueOf(static_cast<std::uint8_t>(g[0]), static_cast<std::uint8_t>(g[1]));
  };
  EXPECT_EQ(value("干"), 13);
  EXPECT_EQ(value("千"), 24);
  EXPECT_EQ(value("三"), 3);
  EXPECT_EQ(value("王"), 24);
  EXPECT_EQ(value("浩"), 0);
}

TEST(CharTables, WholeCharacterSearchNeverPairsAcrossCharacters) {
  // The search starts only at character boundaries: the trail byte of one
  // character and the lead byte of the next never form a hit.
  const GbkText text = "\xB0\xA1\xB0\xA2";  // 啊阿
  EXPECT_TRUE(engine::ContainsWholeChars(text, "\xB0\xA2"));
  EXPECT_FALSE(engine::ContainsWholeChars(text, "\xA1\xB0"));
  EXPECT_TRUE(engine::ContainsWholeChars("a" + text, "\xB0\xA1"));
  EXPECT_FALSE(engine::ContainsWholeChars(text, ""));
}

TEST(CharTables, TonesOfTheReadings) {
  auto index = [](const char* ch) {
    const GbkText g = G(ch);
    return engine::chartables::Gb2312Index(static_cast<std::uint8_t>(g[0]), static_cast<std::uint8_t>(g[1]));
  };
  const std::tuple<const char*, int, const char*, int> cases[] = {
      {"妈", 1, "ma", 1},    {"王", 2, "wang", 2},  {"好", 3, "hao", 3},  {"浩", 4, "hao", 4},
      {"子", 3, "zi", 3},    // a full tone before the neutral one
      {"单", 1, "shan", 4},  {"曾", 2, "zeng", 1},  {"长", 2, "zhang", 3},
      {"乐", 4, "yue", 4},   {"单", 1, "wang", 0},  // no such reading
  };
  for (const auto& [ch, first, syllable, tone] : cases) {
    EXPECT_EQ(engine::chartables::Tone(index(ch)), first) << ch;
    EXPECT_EQ(engine::chartables::ToneOfReading(index(ch), syllable), tone) << ch << " " << syllable;
  }
  // Every readable GB2312 character has its first reading with a tone.
  int untoned = 0;
  for (int i = 0; i < engine::chartables::kGb2312Count; ++i) {
    if (engine::chartables::Pinyin(i).empty()) continue;
    const std::string_view readings = engine::chartables::Readings(i);
    EXPECT_EQ(readings.substr(0, engine::chartables::Pinyin(i).size()), engine::chartables::Pinyin(i)) << i;
    untoned += engine::chartables::Tone(i) == 0;
  }
  EXPECT_EQ(untoned, 0);
}

TEST(CharTables, StrokeListsAreTheThirtyTwoValuesInOrder) {
  const auto& lists = engine::chartables::KangxiStrokeLists();
  ASSERT_EQ(lists.size(), 32u);
  std::vector<int> values;
  for (const auto& l : lists) values.push_back(l.value);
  std::vector<int> expected;
  for (int v = 1; v <= 30; ++v) expected.push_back(v);
  expected.push_back(32);
  expected.push_back(33);
  EXPECT_EQ(values, expected);
  // The one-stroke list holds 一 and 乙 and otherwise only single strokes (丨 丿 丶).
  EXPECT_TRUE(engine::ContainsWholeChars(lists[0].chars, G("一")));
  EXPECT_TRUE(engine::ContainsWholeChars(lists[0].chars, G("乙")));
  engine::ForEachChar(lists[0].chars, [](std::string_view c) { EXPECT_EQ(engine::ModernStrokes(c), 1) << U(c); });
  // Each list holds exactly the characters counting its value.
  for (const auto& l : lists)
    engine::ForEachChar(l.chars, [&](std::string_view c) { EXPECT_EQ(engine::KangxiStrokes(c), l.value) << U(c); });
}

TEST(CharTables, EveryGb2312CharacterHasACountAnElementAndAReading) {
  int characters = 0;
  std::array<int, 6> perElement{};
  for (int index = 0; index < engine::chartables::kGb2312Count; ++index) {
    const char ch[2] = {static_cast<char>(0xB0 + index / 94), static_cast<char>(0xA1 + index % 94)};
    const std::string_view c(ch, 2);
    if (gbk::DecodePair(static_cast<std::uint8_t>(ch[0]), static_cast<std::uint8_t>(ch[1])) == 0) {
      EXPECT_EQ(engine::ModernStrokes(c), 0);
      continue;
    }
    ++characters;
    EXPECT_GT(engine::KangxiStrokes(c), 0) << U(c);
    EXPECT_GT(engine::ModernStrokes(c), 0) << U(c);
    EXPECT_FALSE(engine::chartables::Pinyin(index).empty()) << U(c);
    EXPECT_FALSE(engine::ElementOf(c).empty()) << U(c);
    ++perElement[static_cast<std::size_t>(engine::chartables::ElementIndex().ValueOf(
        static_cast<std::uint8_t>(ch[0]), static_cast<std::uint8_t>(ch[1])))];
  }
  EXPECT_EQ(characters, 6763);
  EXPECT_EQ(perElement[0], 0);
  for (int e = 1; e <= 5; ++e) EXPECT_GT(perElement[static_cast<std::size_t>(e)], 300) << e;
}

TEST(CharTables, PinyinIsLowerCaseToneless) {
  for (int index = 0; index < engine::chartables::kGb2312Count; ++index)
    for (char c : engine::chartables::Pinyin(index)) ASSERT_TRUE(c >= 'a' && c <= 'z') << index;
}

// The element names round trip, and the order the program lists them in is
// 金 木 水 火 土 whatever the values of the type.
TEST(Elements, NamesRoundTripInListedOrder) {
  const char* names[] = {"金", "木", "水", "火", "土"};
  for (std::size_t i = 0; i < engine::kListedElements.size(); ++i) {
    const engine::Element e = engine::kListedElements[i];
    EXPECT_EQ(engine::ElementName(e), gbk::Lit(names[i]));
    EXPECT_EQ(engine::ElementFromName(gbk::Lit(names[i])), e) << names[i];
    EXPECT_EQ(engine::ListedIndex(e), static_cast<int>(i));
  }
  EXPECT_EQ(engine::ElementName(engine::Element::None), GbkText());
  EXPECT_EQ(engine::ListedIndex(engine::Element::None), -1);
  EXPECT_FALSE(engine::ElementFromName(gbk::Lit("铁")).has_value());
  EXPECT_FALSE(engine::ElementFromName("").has_value());
}

}  // namespace
}  // namespace heduo
