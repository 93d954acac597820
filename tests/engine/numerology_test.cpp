#include "engine/numerology.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

#include "engine/char_tables.h"
#include "engine/number_meanings.h"
#include "engine/text_ops.h"
#include "support/test_support.h"

namespace heduo {
namespace {

using test::G;
using test::U;

// A table of SC readings where every triple gets `verdict`, except those
// listed in `overrides`.
engine::ThreeTalentTable TableWith(const char* verdict, std::map<std::string, const char*> overrides = {}) {
  std::map<GbkText, engine::ThreeTalentReading> rows;
  const char* elements[] = {"木", "火", "土", "金", "水"};
  for (const char* h : elements)
    for (const char* p : elements)
      for (const char* e : elements) {
        const std::string title = std::string(h) + p + e;
        const auto it = overrides.find(title);
        rows[G(title)] = {G("三才"), G(it == overrides.end() ? verdict : it->second), G("说明")};
      }
  return engine::ThreeTalentTable(std::move(rows));
}

TEST(Numerology, FiveGridsByNameLength) {
  // 王 4, 浩 11, 然 12 (灬 as 火), 欧 15 (歐), 阳 17 (陽), 修 10, 文 4.
  // 司 5, 马 10 (馬), 光 6; 诸 16 (諸), 葛 15 (艹 as 艸), 亮 9.
  struct Case {
    const char* name;
    int surnameChars;  // 0: the layout the length gives
    const char* heaven;
    const char* earth;
    const char* outer;
    const char* total;
    const char* person;
  } cases[] = {
      {"王浩", 0, "5", "12", "2", "15", "15"},
      {"王浩然", 0, "5", "23", "13", "27", "15"},
      {"王浩然", 1, "5", "23", "13", "27", "15"},
      {"欧阳修文", 0, "32", "14", "19", "46", "27"},
      {"欧阳修文", 2, "32", "14", "19", "46", "27"},
      // A compound family name and a one-character given name: 天格 sums the
      // family name, 人格 its last character and the given name, 地格 the
      // given name and 1, 外格 the first character and 1.
      {"欧阳修", 2, "32", "11", "16", "42", "27"},
      {"欧阳修", 0, "16", "27", "11", "42", "32"},  // read as 欧 + 阳修 without the family name
      {"司马光", 2, "15", "7", "6", "21", "16"},
      {"诸葛亮", 2, "31", "10", "17", "40", "24"},
  };
  for (const auto& c : cases) {
    const engine::FiveGrids g = engine::ComputeFiveGrids(G(c.name), c.surnameChars);
    EXPECT_EQ(g.heaven, c.heaven) << c.name;
    EXPECT_EQ(g.earth, c.earth) << c.name;
    EXPECT_EQ(g.outer, c.outer) << c.name;
    EXPECT_EQ(g.total, c.total) << c.name;
    EXPECT_EQ(g.person, c.person) << c.name;
  }
  for (const char* odd : {"", "王", "王浩然文章"}) {
    const engine::FiveGrids g = engine::ComputeFiveGrids(G(odd));
    EXPECT_TRUE(g.heaven.empty() && g.earth.empty() && g.outer.empty() && g.total.empty() && g.person.empty());
  }
}

TEST(Numerology, LuckClasses) {
  struct Case {
    const char* grid;
    const char* luck;
  } cases[] = {
      {"1", "大吉"}, {"5", "大吉"}, {"9", "凶"},  {"10", "凶"}, {"2", "大凶"}, {"34", "大凶"}, {"6", "半吉"},
      {"7", "吉"},   {"8", "吉"},   {"81", "大吉"}, {"45", ""},  {"47", ""},    {"82", ""},     {"100", ""},
      {"0", ""},     {"", "大凶"},  // an empty grid pads to "0", which every list contains
      {"05", ""},    // already padded: "005" stands in no list
  };
  for (const auto& c : cases) EXPECT_EQ(U(engine::LuckClassOf(c.grid)), c.luck) << "grid " << c.grid;

  // The five lists are disjoint and cover 79 of the numbers 1 ... 81.
  int covered = 0;
  for (int n = 1; n <= 81; ++n) covered += !engine::LuckClassOf(std::to_string(n)).empty();
  EXPECT_EQ(covered, 79);
}

TEST(Numerology, TalentNumbersAndTheirElements) {
  engine::FiveGrids g{"20", "21", "10", "5", ""};  // heaven, earth, outer, total, person
  const auto t = engine::TalentNumbers(g);
  EXPECT_EQ(t[0], "10");  // heaven 20
  EXPECT_EQ(t[1], "");    // person (empty)
  EXPECT_EQ(t[2], "1");   // earth 21
  EXPECT_EQ(t[3], "5");   // total 5
  EXPECT_EQ(t[4], "10");  // outer 10
  const char* expected[] = {"", "木", "木", "火", "火", "土", "土", "金", "金", "水", "水", ""};
  for (int n = 0; n <= 11; ++n) EXPECT_EQ(U(engine::ElementOfNumber(n)), expected[n]) << n;
  EXPECT_EQ(engine::ElementOfNumber(-1), "");
}

TEST(Numerology, WorkedExampleAndPenalties) {
  // 王浩: person 15 大吉, earth 12 凶 (12), total 15 大吉; talents 5,5,2 -> 土土木.
  EXPECT_EQ(engine::ScoreNameValue(G("王浩"), TableWith("吉")), 88);
  EXPECT_EQ(engine::ScoreNameValue(G("王浩"), TableWith("吉", {{"土土木", "平"}})), 86);
  EXPECT_EQ(engine::ScoreNameValue(G("王浩"), TableWith("吉", {{"土土木", "凶"}})), 59);
  EXPECT_EQ(engine::ScoreNameValue(G("王浩"), TableWith("吉", {{"土土木", "大吉"}})), 88);  // other verdicts cost nothing
  EXPECT_EQ(engine::ScoreNameValue(G("王浩"), engine::ThreeTalentTable()), 88);  // no reading: no penalty
  // Any other length: all classes 大凶, no reading: 100 - (19 + 17 + 13 + 17).
  for (const char* odd : {"王浩然文章", "王", ""}) EXPECT_EQ(engine::ScoreNameValue(G(odd), TableWith("凶")), 34) << odd;
}

TEST(Numerology, FastScoreAgreesWithTheGridAndClassOperations) {
  // An independent reading of the scoring rule through the text operations.
  const std::map<std::string, int> person = {{"凶", 12}, {"半吉", 1}, {"大凶", 19}};
  const std::map<std::string, int> earth = {{"凶", 12}, {"半吉", 1}, {"大凶", 17}};
  const std::map<std::string, int> total = {{"凶", 11}, {"半吉", 1}, {"大凶", 13}};
  const std::map<std::string, int> outer = {{"凶", 12}, {"半吉", 1}, {"大凶", 17}};
  const std::map<std::string, int> verdict = {{"平", 2}, {"凶", 29}};
  auto cost = [](const std::map<std::string, int>& m, const GbkText& k) {
    const auto it = m.find(U(k));
    return it == m.end() ? 0 : it->second;
  };
  const engine::ThreeTalentTable table = TableWith("吉", {{"木火土", "凶"}, {"土土木", "平"}, {"水木火", "凶"},
                                                  {"金水木", "平"}, {"火土金", "凶"}});
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> lead(0xB0, 0xD7), trail(0xA1, 0xFE), len(2, 4);
  for (int i = 0; i < 20000; ++i) {
    GbkText name;
    const int chars = len(rng);
    for (int k = 0; k < chars; ++k) {
      name += static_cast<char>(lead(rng));
      name += static_cast<char>(trail(rng));
    }
    // Three-character names are scored both ways: one family-name character
    // or a compound family name.
    const int surnameChars = chars == 3 ? 1 + i % 2 : 0;
    const engine::FiveGrids g = engine::ComputeFiveGrids(name, surnameChars);
    const auto t = engine::TalentNumbers(g);
    const auto reading = engine::LookupThreeTalents(table, engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(t[0]))),
                                            engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(t[1]))),
                                            engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(t[2]))));
    int expected = 100 - cost(verdict, reading.verdict) - cost(person, engine::LuckClassOf(g.person)) -
                   cost(earth, engine::LuckClassOf(g.earth)) - cost(total, engine::LuckClassOf(g.total));
    if (name.size() != 4) expected -= cost(outer, engine::LuckClassOf(g.outer));
    ASSERT_EQ(engine::ScoreNameValue(name, surnameChars, table), expected) << U(name) << " " << surnameChars;
    if (surnameChars != 2) {
      ASSERT_EQ(engine::ScoreNameValue(name, table), expected) << U(name);
    }
    ASSERT_GE(expected, chars == 2 ? 22 : 5);
  }
}

TEST(Numerology, ScoreLabel) {
  EXPECT_EQ(U(engine::ScoreLabel("95")), "【 95分】");
  EXPECT_EQ(U(engine::ScoreLabel("100")), "【100分】");
  // Bytes 3 to 5 hold the three-character score field the generators read back.
  EXPECT_EQ(engine::ScoreLabel("95").substr(2, 3), " 95");
  EXPECT_EQ(engine::ScoreLabel("100").substr(2, 3), "100");
}

TEST(Numerology, NameDetailRow) {
  engine::InstallThreeTalentTable(TableWith("吉"));
  const engine::NameDetailRow row = engine::MakeNameDetailRow(1, G("王浩"));
  const std::array<std::string, 8> expected = {"1", "王浩", "wang hao ", "土-水", "4-10", "4-11", "5,15,12,2,15", "88"};
  for (std::size_t c = 0; c < 8; ++c) EXPECT_EQ(U(row[c]), expected[c]) << "column " << c;
  EXPECT_EQ(U(engine::NameDetailHeaders()[6]), "五格");
  InstallThreeTalentTable(engine::ThreeTalentTable());
}

TEST(Numerology, ScoringWhileTablesAreReplaced) {
  // Workers score while the GUI thread installs a new table: every result is
  // the score under one of the two tables, and nothing crashes.
  const GbkText name = G("王浩");
  const int underJi = engine::ScoreNameValue(name, TableWith("吉"));
  const int underXiong = ScoreNameValue(name, TableWith("凶"));
  std::atomic<bool> stop{false}, bad{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w)
    workers.emplace_back([&] {
      while (!stop) {
        const int s = engine::ScoreNameValue(name);
        if (s != underJi && s != underXiong) bad = true;
      }
    });
  for (int i = 0; i < 50; ++i) engine::InstallThreeTalentTable(TableWith(i % 2 ? "吉" : "凶"));
  stop = true;
  for (auto& t : workers) t.join();
  EXPECT_FALSE(bad);
  engine::InstallThreeTalentTable(engine::ThreeTalentTable());
}

TEST(NumberMeanings, TellingRowsAndIdenticalPairs) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {1, "（太极之数）太极之数，万物开泰，生发无穷，利禄亨通。"},
      {2, "（两仪之数）两仪之数，混沌未开，进退保守，志望难达。"},
      {3, "（三才之数）三才之数，天地人和，大事大业，繁荣昌隆。　"},
      {14, "（破兆） 家庭缘薄，孤独遭难，谋事不达，悲惨不测。"},
      {21, "（明月中天）光风霁月，万物确立，官运亨通，大搏名利。女性不宜此数。"},
      {41, "（有德） 纯阳独秀，德高望重，和顺畅达，博得名利。此数为最大好运数。　"},
      {81, "（万物回春）最吉之数，还本归元，吉祥重叠，富贵尊荣。"},
  };
  for (const auto& c : cases) EXPECT_EQ(U(engine::NumberMeaning(c.number)), c.text) << c.number;
  for (auto [a, b] : {std::pair{3, 53}, {35, 36}, {68, 69}, {73, 74}}) EXPECT_EQ(engine::NumberMeaning(a), engine::NumberMeaning(b));
  for (long long n : {0LL, -1LL, 82LL, 83LL}) EXPECT_EQ(engine::NumberMeaning(n), "") << n;
}

TEST(NumberMeanings, FormOfEveryVerse) {
  const std::set<int> fullWidthEnd = {3, 6, 24, 41, 42, 48, 53, 55, 60, 77, 78};
  const std::set<int> blankAfterTitle = {14, 15, 16, 17, 19, 23, 25, 26, 27, 29, 30, 34, 40, 41, 44, 45,
                                         49, 51, 52, 55, 60, 62, 64, 68, 69, 72, 75, 76, 77, 78, 80};
  for (int n = 1; n <= 81; ++n) {
    const std::string text = U(engine::NumberMeaning(n));
    ASSERT_EQ(text.rfind("（", 0), 0u) << n;
    const std::size_t close = text.find("）");
    ASSERT_NE(close, std::string::npos) << n;
    const bool blank = text.compare(close + 3, 1, " ") == 0;
    EXPECT_EQ(blank, blankAfterTitle.count(n) == 1) << n;
    const bool fullWidth = text.size() >= 3 && text.compare(text.size() - 3, 3, "　") == 0;
    EXPECT_EQ(fullWidth, fullWidthEnd.count(n) == 1) << n;
    const std::string body = text.substr(0, text.size() - (fullWidth ? 3 : 0));
    EXPECT_EQ(body.compare(body.size() - 3, 3, "。"), 0) << n;
  }
  EXPECT_NE(U(engine::NumberMeaning(23)).find("女性不宜此数。"), std::string::npos);
  EXPECT_NE(U(engine::NumberMeaning(28)).find("女性不宜此数。"), std::string::npos);
  EXPECT_NE(U(engine::NumberMeaning(33)).find("女性不宜此数。"), std::string::npos);
}

}  // namespace
}  // namespace heduo
