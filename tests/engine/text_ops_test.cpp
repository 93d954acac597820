#include "engine/text_ops.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/random.h"
#include "support/test_support.h"

namespace heduo {
namespace {

using test::G;
using test::U;

TEST(TextOps, IsChineseChar) {
  struct Case {
    std::string text;
    bool chinese;
  } cases[] = {
      {G("王"), true},
      {G("王浩"), true},
      {" " + G("王"), false},   // the first byte itself must be a lead byte
      {G("Ａ"), false},          // full-width letter
      {G("，"), false},          // punctuation
      {G("張"), false},          // GBK extension area
      {G("齄"), true},           // last GB2312 position
      {"\xB0", false},          // a lone lead byte
      {"ab", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::IsChineseChar(c.text), c.chinese) << U(c.text);
}

TEST(TextOps, FullAndHalfWidthAreInverse) {
  struct Case {
    std::string half, full;
  } cases[] = {
      {" ", "\xA1\xA1"},
      {"~", "\xA1\xAB"},
      {"A", "\xA3\xC1"},
      {"}", "\xA3\xFD"},
      {"!", "\xA3\xA1"},
      {"Wang 1", G("Ｗａｎｇ　１")},
      {G("王") + "a", G("王ａ")},
      {"\t", "\t"},  // control bytes stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ToFullWidth(c.half), c.full) << c.half;
    EXPECT_EQ(engine::ToHalfWidth(c.full), c.half) << c.half;
  }
  for (int b = 0x20; b < 0x7F; ++b) {
    const std::string s(1, static_cast<char>(b));
    EXPECT_EQ(engine::ToHalfWidth(engine::ToFullWidth(s)), s) << b;
    EXPECT_EQ(engine::ToFullWidth(s).size(), 2u) << b;
  }
  EXPECT_EQ(engine::ToHalfWidth("\xA3\xFE"), "\xA3\xFE");  // outside the full-width letters
  EXPECT_EQ(engine::ToHalfWidth("\xCD"), "\xCD");          // truncated character survives
}

TEST(TextOps, SplitChars) {
  const auto pieces = engine::SplitChars(G("王a 浩Ｂ") + "\xCD");
  const std::vector<GbkText> expected = {G("王"), "a", " ", G("浩"), "B", "\xCD"};
  EXPECT_EQ(pieces, expected);
  EXPECT_TRUE(engine::SplitChars("").empty());
}

TEST(TextOps, PinyinOf) {
  EXPECT_EQ(engine::PinyinOf(G("王浩"), true), "wang hao ");
  EXPECT_EQ(engine::PinyinOf(G("王浩"), false), "wanghao");
  EXPECT_EQ(engine::PinyinOf(G("王") + "a", true), "wang a");
  EXPECT_EQ(engine::PinyinOf(G("王") + "a", false), "wanga");
  EXPECT_EQ(engine::PinyinOf(G("吕"), false), "lv");  // ü is written v
  EXPECT_EQ(engine::PinyinOf(G("女"), false), "nv");
  EXPECT_EQ(engine::PinyinOf(G("张，") + "1", false), "zhang,1");  // other characters in half-width form
  EXPECT_EQ(engine::PinyinOf("", true), "");
}

TEST(TextOps, ModernStrokes) {
  struct Case {
    std::string ch;
    int strokes;
  } cases[] = {
      {G("啊"), 10}, {G("阿"), 7},  {G("癌"), 17}, {G("薄"), 16}, {G("齄"), 23},
      {"\xD7\xFA", 0}, {"\xD7\xFE", 0},  // empty code positions
      {"ab", -1},      {G("張"), -1},    {G("Ａ"), -1}, {"", -1}, {"\xB0", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ModernStrokes(c.ch), c.strokes) << U(c.ch);
}

TEST(TextOps, KangxiStrokesFollowTheNamingConvention) {
  struct Case {
    const char* ch;
    int strokes;
  } cases[] = {
      // Numerals count by value.
      {"一", 1}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5}, {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9}, {"十", 10},
      {"乙", 1},
      // Common family names.
      {"王", 4}, {"李", 7}, {"张", 11}, {"刘", 15}, {"陈", 16}, {"杨", 13}, {"黄", 12}, {"赵", 14},
      {"高", 10}, {"罗", 20}, {"谢", 17}, {"卢", 16}, {"邱", 12}, {"闫", 11}, {"邵", 12},
      // Characters that simplify several traditional ones count the form used in names.
      {"周", 8}, {"吁", 6}, {"千", 3}, {"干", 3}, {"并", 8}, {"升", 4}, {"系", 7},
      {"发", 12}, {"胡", 11}, {"沈", 8}, {"于", 3}, {"余", 7}, {"志", 7}, {"才", 3}, {"松", 8},
      // Radicals in their full form.
      {"浩", 11}, {"江", 7}, {"林", 8},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::KangxiStrokes(G(c.ch)), c.strokes) << c.ch;
  EXPECT_EQ(engine::KangxiStrokes(G("張")), 11);  // traditional forms are counted too
  EXPECT_EQ(engine::KangxiStrokes(G("Ａ")), 0);
  EXPECT_EQ(engine::KangxiStrokes("a"), 0);
  EXPECT_EQ(engine::KangxiStrokes(""), 0);
}

TEST(TextOps, ElementOf) {
  struct Case {
    const char* ch;
    const char* element;
  } cases[] = {
      {"王", "土"}, {"浩", "水"}, {"一", "土"}, {"三", "金"}, {"高", "木"}, {"罗", "火"}, {"李", "火"},
      {"杨", "木"}, {"黄", "土"}, {"文", "水"}, {"章", "火"}, {"自", "火"},
  };
  for (const auto& c : cases) EXPECT_EQ(U(engine::ElementOf(G(c.ch))), c.element) << c.ch;
  EXPECT_EQ(engine::ElementOf("ab"), "");
  EXPECT_EQ(engine::ElementOf(G("Ａ")), "");
  EXPECT_EQ(engine::ElementOf(""), "");
}

TEST(TextOps, NameColumns) {
  EXPECT_EQ(U(engine::ElementColumn(G("王浩"))), "土-水");
  EXPECT_EQ(engine::ModernStrokeColumn(G("王浩")), "4-10");
  EXPECT_EQ(engine::KangxiStrokeColumn(G("王浩")), "4-11");
  EXPECT_EQ(engine::KangxiStrokeColumn(G("欧阳修文")), "15-17-10-4");
  EXPECT_EQ(U(engine::ElementColumn(G("王浩然"))), "土-水-" + U(engine::ElementOf(G("然"))));
  // A non-GB2312 character gives -1, which stands beside the separator.
  EXPECT_EQ(engine::ModernStrokeColumn(G("王張")), "4--1");
  // A character without an element leaves its place empty.
  EXPECT_EQ(U(engine::ElementColumn(G("王Ａ"))), "土-");
  for (const char* odd : {"王", "王浩然文章"}) {
    EXPECT_EQ(engine::ElementColumn(G(odd)), "") << odd;
    EXPECT_EQ(engine::ModernStrokeColumn(G(odd)), "") << odd;
    EXPECT_EQ(engine::KangxiStrokeColumn(G(odd)), "") << odd;
  }
}

TEST(TextOps, ReplacePairs) {
  const std::vector<std::pair<GbkText, GbkText>> breaks = {{"<BR>", "\r\n"}, {"<br />", "\r\n"}};
  EXPECT_EQ(engine::ReplacePairs("a<BR>b<br>c<Br />d<bR>", breaks), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(engine::ReplacePairs("abc", {{"", "x"}, {"B", "y"}}), "ayc");  // empty old text changes nothing
  EXPECT_EQ(engine::ReplacePairs("aaa", {{"a", "aa"}}), "aaaaaa");         // no re-scan of replaced text
  EXPECT_EQ(engine::ReplacePairs("abc", {{"a", "b"}, {"b", "c"}}), "ccc");  // pairs apply in order
  const std::vector<std::pair<GbkText, GbkText>> six = {{"1", "a"}, {"2", "b"}, {"3", "c"},
                                                        {"4", "d"}, {"5", "e"}, {"6", "f"}};
  EXPECT_EQ(engine::ReplacePairs("123456", six), "abcde6");  // at most five pairs
}

// A pool shorter than ten characters: the draws whose start lies beyond the
// pool's end take character n instead, so no draw is empty; the others are
// those of the usual reach. The characters each length can give:
TEST(TextOps, PickPoolCharNeverComesBackEmptyFromAShortPool) {
  const std::vector<GbkText> chars = engine::SplitChars(G("甲乙丙丁戊己庚辛壬癸"));
  struct Case {
    std::size_t length;
    const char* drawn;  // the characters of the pool a draw gives
  } cases[] = {{1, "甲"},           {2, "甲乙"},           {3, "甲乙丙"},
               {4, "甲乙丙"},       {5, "甲乙丙戊"},       {6, "乙丙丁戊己"},
               {7, "乙丙丁戊己庚"}, {8, "乙丙丁戊己庚辛"}, {9, "乙丙丁戊己庚辛壬"},
               {10, "乙丙丁戊己庚辛壬癸"}};
  engine::random::Seed(12345);
  for (const auto& c : cases) {
    GbkText pool;
    for (std::size_t i = 0; i < c.length; ++i) pool += chars[i];
    std::set<GbkText> drawn;
    for (int i = 0; i < 400; ++i) {
      const GbkText d = engine::PickPoolChar(pool);
      ASSERT_EQ(d.size(), 2u) << c.length;
      ASSERT_EQ(pool.find(d) % 2, 0u) << c.length;
      drawn.insert(d);
    }
    std::set<GbkText> want;
    for (const auto& ch : engine::SplitChars(G(c.drawn))) want.insert(ch);
    EXPECT_EQ(drawn, want) << c.length << " characters";
  }
  // Nothing can be drawn from nothing.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(engine::PickPoolChar(""), "");
}

TEST(TextOps, PickPoolCharDrawsOnlyTheReachablePart) {
  engine::random::Seed(12345);
  // A pool of 40 distinct characters (80 bytes): starts run from byte 3 to
  // byte 50, so characters 2 ... 25 are reachable and the first never is.
  const GbkText pool = G("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥春夏秋冬东南西北");
  std::set<GbkText> drawn;
  for (int i = 0; i < 20000; ++i) {
    const GbkText c = engine::PickPoolChar(pool);
    ASSERT_EQ(c.size(), 2u);
    const std::size_t at = pool.find(c);
    ASSERT_EQ(at % 2, 0u);
    drawn.insert(c);
  }
  EXPECT_FALSE(drawn.count(G("一")));
  EXPECT_TRUE(drawn.count(G("二")));
  EXPECT_TRUE(drawn.count(G("卯")));   // character 24, start byte 47
  EXPECT_TRUE(drawn.count(G("辰")));   // character 25, start byte 49
  EXPECT_FALSE(drawn.count(G("巳")));  // character 26 lies beyond the reach
  EXPECT_EQ(drawn.size(), 24u);
}

TEST(TextOps, LeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"90", 90}, {" 95", 95}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-3", -3}, {"2.5x", 2.5},
               {".5", 0.5}, {"1e", 1}, {"+", 0}, {".", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(engine::LeadingNumber(c.text), c.value) << c.text;
}

TEST(TextOps, ChineseTextIsOnlyChineseCharacters) {
  struct Case {
    const char* text;
    bool chinese;
  } cases[] = {{"王", true},   {"欧阳", true}, {"", false},   {"Wang", false}, {"王a", false},
               {"王 ", false}, {"，", false},  {"１", false}, {"丂", true}};
  for (const auto& c : cases) EXPECT_EQ(engine::IsChineseText(G(c.text)), c.chinese) << c.text;
  EXPECT_FALSE(engine::IsChineseText(G("王").substr(0, 1)));  // half a character
}

}  // namespace
}  // namespace heduo
