// Percent-encoding, TextBetween, EscapeRegex and ExtractAllBetween.
#include "net/text_extract.h"

#include <gtest/gtest.h>

#include <random>

#include "support/test_support.h"

namespace heduo::net {
namespace {

using test::G;
using test::U;

TEST(PercentEncode, EveryByteBecomesTwoUpperCaseDigitsUnlessKeptPlain) {
  struct Case {
    std::string text;
    bool keepPlain;
    std::string expected;
  };
  const Case cases[] = {
      {G("王"), false, "%CD%F5"},
      {"A", false, "%41"},  // letters too, without the option
      {G("王浩"), true, "%CD%F5%BA%C6"},
      {"az,-./09AZ", true, "az,-./09AZ"},
      {"a b&=", true, "a%20b%26%3D"},
      {"\n\t", false, "%0A%09"},  // bytes below 16 keep two digits
      {std::string("\0\xFF", 2), false, "%00%FF"},
      {"", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(net::PercentEncode(c.text, c.keepPlain), c.expected) << c.expected;
}

TEST(PercentDecode, TwoHexDigitsMakeAByteAnythingElseIsCopied) {
  const std::pair<std::string, std::string> cases[] = {
      {"%CD%F5", G("王")},   {"%cd%f5", G("王")}, {"a%41b", "aAb"},   {"%4", "%4"},  {"%G1", "%G1"},
      {"%%41", "%A"},        {"100%", "100%"},     {"%0A%00", std::string("\n\0", 2)}, {"", ""},
      {G("鼠"), G("鼠")},  // GBK text without "%" comes through unchanged
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(net::PercentDecode(in), out) << in;
}

TEST(PercentDecode, UndoesPercentEncodeForAnyBytes) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), len(0, 40);
  for (int i = 0; i < 2000; ++i) {
    std::string s;
    for (int k = len(rng); k > 0; --k) s += static_cast<char>(byte(rng));
    ASSERT_EQ(net::PercentDecode(net::PercentEncode(s)), s);
    ASSERT_EQ(net::PercentDecode(net::PercentEncode(s, true)), s);
  }
}

TEST(TextBetween, CutsBetweenTheFirstStartMarkerAndTheNextEndMarker) {
  struct Case {
    std::string text, start, end;
    long long from;
    bool caseSensitive;
    std::string expected;
  };
  const Case cases[] = {
      {"a<b>X</b>c", "<b>", "</b>", 1, false, "X"},
      {"[x]1[x]2|", "[x]", "|", 1, false, "1[x]2"},  // a start marker twice: after the first one
      {"<B>x</B>", "<b>", "</b>", 1, false, "x"},
      {"<B>x</B>", "<b>", "</b>", 1, true, ""},
      {"<b>x</b>", "<b>", "</b>", 1, true, "x"},
      {"no markers", "<b>", "</b>", 1, false, ""},
      {"<b>no end", "<b>", "</b>", 1, false, ""},
      {"a\"q\"b", G("#引号"), G("#引号"), 1, false, "q"},
      {"ab|cd|efgh|", "|", "|", 4, false, "efgh"},  // the end is searched from position 4 of the rest too
      {"ab|cd|ef|", "|", "|", 4, false, ""},        // ... so "|" at position 3 of the rest is not seen
      {"ab|cd|", "|", "|", 0, false, "cd"},
      {"ab|cd|", "|", "|", 99, false, ""},
      {G("结果：大吉</div>"), G("结果："), "</div>", 1, false, G("大吉")},
      {"ab", "", "b", 1, false, "a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U(net::TextBetween(c.text, c.start, c.end, c.from, c.caseSensitive)), U(c.expected))
        << U(c.text) << " from " << c.from;
}

TEST(EscapeRegex, EscapesQuantifiersBracketsAndBracesOnly) {
  EXPECT_EQ(net::EscapeRegex("a?b*c+[d](e){f}"), "a\\?b\\*c\\+\\[d\\]\\(e\\)\\{f\\}");
  EXPECT_EQ(net::EscapeRegex(".\\^$|"), ".\\^$|");
  EXPECT_EQ(net::EscapeRegex(G("王浩")), G("王浩"));
}

TEST(ExtractAllBetween, EveryShortestItemOnOneLine) {
  struct Case {
    std::string text, start, end;
    std::vector<GbkText> expected;
  };
  const Case cases[] = {
      {"<li>a</li><li>b</li>", "<li>", "</li>", {"a", "b"}},
      {"<li>a\n</li>", "<li>", "</li>", {}},  // start and end on different lines
      {"<li>a</li>\n<li>b\n</li><li>c</li>", "<li>", "</li>", {"a", "c"}},
      {"<LI>x</Li>", "<li>", "</li>", {"x"}},  // letter case ignored
      {"<li>a</li>b</li>", "<li>", "</li>", {"a"}},
      {"(x)1[y] (x)2[y]", "(x)", "[y]", {"1", "2"}},  // brackets are escaped
      {G("开始甲结束开始乙结束"), G("开始"), G("结束"), {G("甲"), G("乙")}},
      {"no items here", "<li>", "</li>", {}},
  };
  for (const auto& c : cases) {
    std::vector<GbkText> items{"left over"};
    const int n = net::ExtractAllBetween(c.text, c.start, c.end, items);
    EXPECT_EQ(n, static_cast<int>(items.size()));
    EXPECT_EQ(items, c.expected) << U(c.text);
  }
}

TEST(ExtractAllBetween, MarkersAreMatchedAsWholeCharacters) {
  // 埃化 is B0A3 BBAF: its middle bytes A3 BB are those of "；", which is not
  // in the text.
  std::vector<GbkText> items;
  EXPECT_EQ(net::ExtractAllBetween(G("埃化x"), G("；"), "x", items), 0);
  EXPECT_EQ(net::ExtractAllBetween(G("；化x"), G("；"), "x", items), 1);
  EXPECT_EQ(U(items.at(0)), "化");
}

TEST(ExtractAllBetween, PrefixSuffixMarkersAndMaximumLength) {
  const std::string page = "<li>abc</li><li>d</li>";
  std::vector<GbkText> items;
  net::ExtractAllBetween(page, "<li>", "</li>", items, 0, "<br>", "<br>");
  EXPECT_EQ(items, (std::vector<GbkText>{"<br>abc<br>", "<br>d<br>"}));
  net::ExtractAllBetween(page, "<li>", "</li>", items, 0, "", "", true, false);
  EXPECT_EQ(items, (std::vector<GbkText>{"<li>abc", "<li>d"}));
  net::ExtractAllBetween(page, "<li>", "</li>", items, 0, "", "", false, true);
  EXPECT_EQ(items, (std::vector<GbkText>{"abc</li>", "d</li>"}));
  net::ExtractAllBetween(page, "<li>", "</li>", items, 2, "[", "]", true, true);
  EXPECT_EQ(items, (std::vector<GbkText>{"<li>[d]</li>"}));  // "abc" is longer than 2 bytes
}

}  // namespace
}  // namespace heduo::net
