// What the knowledge articles state, written or generated, against what the
// program computes: every luck class of a number, element of a number, stem,
// branch or nayin, branch clash, the day a birth after 23:00 counts on, the
// months 土 is in season and the dating of the grid method that an article
// puts into words is read back from its text and compared with the engine and
// the calendar. A statement the program does not compute is not read.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "calendar/birth_chart.h"
#include "calendar/chinese_calendar.h"
#include "calendar/day_master_strength.h"
#include "engine/element.h"
#include "engine/numerology.h"
#include "server/knowledge_html.h"
#include "server/knowledge/knowledge_site.h"
#include "server/knowledge/program_tables.h"
#include "services/knowledge.h"
#include "support/test_support.h"

namespace heduo::server::knowledge {
namespace {

using test::G;
using test::U;

const calendar::DateTime kNow{2025, 3, 15, 10, 0, 0};
constexpr int kArticleCount = 366;

// Every article as the site serves it, by number.
const std::map<int, std::string>& Pages() {
  static const std::map<int, std::string> pages = [] {
    const KnowledgeSite site([] { return kNow; });
    std::map<int, std::string> out;
    for (int n = 1; n <= kArticleCount; ++n) {
      const auto page = site.PageUtf8(services::KnowledgePagePath(n));
      if (page) out[n] = *page;
    }
    return out;
  }();
  return pages;
}

// The text of every article (paragraphs and table cells), by number.
const std::map<int, std::string>& Texts() {
  static const std::map<int, std::string> texts = [] {
    std::map<int, std::string> out;
    for (const auto& [n, page] : Pages()) out[n] = test::TextOf(page);
    return out;
  }();
  return texts;
}

// Every match of a pattern in every article: the article number and the
// captured groups.
struct Hit {
  int article;
  std::vector<std::string> groups;
};
std::vector<Hit> Find(const std::string& pattern) {
  const std::regex re(pattern);
  std::vector<Hit> out;
  for (const auto& [n, text] : Texts())
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
      Hit hit{n, {}};
      for (std::size_t g = 0; g < it->size(); ++g) hit.groups.push_back((*it)[static_cast<int>(g)].str());
      out.push_back(hit);
    }
  return out;
}

// The sentences (up to 。！？ or a line break) of an article that hold a word.
std::vector<std::string> SentencesWith(const std::string& text, const std::string& word) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    for (const char* stop : {"。", "！", "？", "\n"}) {
      const std::size_t at = text.find(stop, start);
      if (at != std::string::npos && at < end) end = at;
    }
    const std::string sentence = text.substr(start, end - start);
    if (sentence.find(word) != std::string::npos) out.push_back(sentence);
    start = end + (end < text.size() && text[end] == '\n' ? 1 : 3);
  }
  return out;
}

const std::string kStems = "(甲|乙|丙|丁|戊|己|庚|辛|壬|癸)";
const std::string kBranches = "(子|丑|寅|卯|辰|巳|午|未|申|酉|戌|亥)";
const std::string kElements = "(木|火|土|金|水)";

int BranchIndex(const std::string& b) {
  static const std::vector<std::string> all = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == b) return static_cast<int>(i);
  return -1;
}

// The engine's luck class of a number, "" when it has none.
std::string EngineClass(int n) { return U(engine::LuckClassOf(std::to_string(n))); }

TEST(ArticleFacts, EveryArticleIsRead) { EXPECT_EQ(Texts().size(), static_cast<std::size_t>(kArticleCount)); }

TEST(ArticleFacts, LuckClassesOfNumbersAreTheEngines) {
  // "21为大吉", "45数是吉数", "大吉数有1、3、5": every number named with a class.
  int read = 0;
  for (const auto& h : Find("(^|[^0-9])([1-9][0-9]?)数?(为|是|属于|属)(大吉|半吉|吉|大凶|凶)")) {
    const int n = std::stoi(h.groups[2]);
    if (n > 81) continue;
    ++read;
    EXPECT_EQ(EngineClass(n), h.groups[4]) << "article " << h.article << ": " << h.groups[0];
  }
  for (const auto& h : Find("(大吉|半吉|吉|大凶|凶)(数|的数)(有|是|为|：)([0-9]+(、[0-9]+)+)")) {
    const std::string& list = h.groups[4];
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t end = list.find("、", at);
      const int n = std::stoi(list.substr(at, end - at));
      ++read;
      EXPECT_EQ(EngineClass(n), h.groups[1]) << "article " << h.article << ": " << n << " in " << h.groups[0];
      at = end == std::string::npos ? list.size() : end + 3;
    }
  }
  EXPECT_GT(read, 0);
}

TEST(ArticleFacts, ElementsOfNumbersAreTheEngines) {
  // "尾数为1、2的属木", "个位是9或0的属水".
  int read = 0;
  for (const auto& h : Find("(尾数|个位)(为|是)?([0-9])(、|和|或)([0-9])的?(数)?(属|为)" + kElements)) {
    for (const int g : {3, 5}) {
      ++read;
      EXPECT_EQ(U(engine::ElementOfNumber(std::stoi(h.groups[static_cast<std::size_t>(g)]))), h.groups[8])
          << "article " << h.article << ": " << h.groups[0];
    }
  }
  // Tables of last digits and their elements.
  for (const auto& [n, page] : Pages())
    for (const auto& table : test::Tables(page)) {
      if (table.empty() || table[0].size() < 2 || table[0][0] != "末位数" || table[0][1] != "五行") continue;
      for (std::size_t r = 1; r < table.size(); ++r) {
        ++read;
        EXPECT_EQ(U(engine::ElementOfNumber(std::stoll(table[r][0]))), table[r][1]) << "article " << n << ": " << table[r][0];
      }
    }
  EXPECT_GT(read, 0);
}

TEST(ArticleFacts, ElementsOfStemsAndBranchesAreTheCalendars) {
  // "甲乙属木", "寅卯属木", "子属水": the chart's element of the character.
  auto elementOfStem = [](const std::string& stem) {
    for (int k = 1; k <= 60; ++k)
      if (U(calendar::cycleName(k)).substr(0, 3) == stem)
        return U(calendar::birthChartOf(calendar::FourPillars{calendar::cycleName(k), {}, {}, {}}).elementsText).substr(0, 3);
    return std::string();
  };
  auto elementOfBranch = [](const std::string& branch) {
    for (int k = 1; k <= 60; ++k)
      if (U(calendar::cycleName(k)).substr(3, 3) == branch)
        return U(calendar::birthChartOf(calendar::FourPillars{calendar::cycleName(k), {}, {}, {}}).elementsText).substr(4, 3);
    return std::string();
  };
  int read = 0;
  for (const auto& h : Find(kStems + kStems + "(属|为)" + kElements))
    for (const int g : {1, 2}) {
      ++read;
      EXPECT_EQ(elementOfStem(h.groups[static_cast<std::size_t>(g)]), h.groups[4]) << "article " << h.article << ": " << h.groups[0];
    }
  // A branch after a stem is a cycle name, one before 局 a trine: neither is read.
  for (const auto& h : Find(kStems + "?" + kBranches + "(属|为)" + kElements + "(局)?")) {
    if (!h.groups[1].empty() || !h.groups[5].empty()) continue;
    ++read;
    EXPECT_EQ(elementOfBranch(h.groups[2]), h.groups[4]) << "article " << h.article << ": " << h.groups[0];
  }
  EXPECT_GT(read, 0);
}

TEST(ArticleFacts, ClashesAreBranchesSixApart) {
  // "寅申相冲", "寅与申相冲", "子午冲".
  int read = 0;
  for (const auto& h : Find(kBranches + "(与|和)?" + kBranches + "相?冲")) {
    ++read;
    const int d = (BranchIndex(h.groups[1]) - BranchIndex(h.groups[3]) + 12) % 12;
    EXPECT_EQ(d, 6) << "article " << h.article << ": " << h.groups[0];
  }
  EXPECT_GT(read, 0);
}

TEST(ArticleFacts, NayinNamedForACycleIsTheCalendars) {
  // "甲子乙丑海中金", "甲子、乙丑为海中金": the table's name or its usual one.
  const std::map<std::string, std::string> usual = {
      {"路边土", "路旁土"}, {"城墙土", "城头土"}, {"金泊金", "金箔金"}, {"佛灯火", "覆灯火"}, {"桑松木", "桑柘木"}};
  int read = 0;
  for (const auto& h : Find(kStems + kBranches + "、?" + kStems + kBranches + "(为|是|纳音为|纳音是)?(......(金|木|水|火|土))")) {
    const std::string cycle = h.groups[1] + h.groups[2];
    std::string nayin;
    for (int k = 1; k <= 60; ++k)
      if (U(calendar::cycleName(k)) == cycle) nayin = U(calendar::nayinOf(calendar::cycleName(k)));
    if (nayin.empty()) continue;
    ++read;
    const std::string& said = h.groups[6];
    const auto alt = usual.find(nayin);
    EXPECT_TRUE(said == nayin || (alt != usual.end() && said == alt->second))
        << "article " << h.article << ": " << h.groups[0] << " (the calendar: " << nayin << ")";
  }
  // Where a page shows the table's name, the usual one stands beside it.
  for (const auto& [table, common] : usual)
    for (const auto& [n, text] : Texts())
      for (std::size_t at = text.find(table); at != std::string::npos; at = text.find(table, at + 1))
        if (text.find("（通常作" + common, at) != at + table.size() &&
            text.find("”通常写作“" + common, at) != at + table.size())
          ADD_FAILURE() << "article " << n << " shows " << table << " without " << common;
  EXPECT_GE(read, 0);
}

TEST(ArticleFacts, ABirthAfterElevenAtNightCountsAsTheProgramCountsIt) {
  // The calendar moves the day pillar on at 23:00 (or at midnight): every
  // sentence on the day a birth in the late 子 hour counts on says the same.
  const calendar::DateTime day{kNow.year, kNow.month, kNow.day, 22, 59, 0};
  const bool nextDayAt23 =
      calendar::fourPillarsOf(day).day != calendar::fourPillarsOf(calendar::DateTime{kNow.year, kNow.month, kNow.day, 23, 0, 0}).day;
  int read = 0;
  for (const auto& [n, text] : Texts())
    for (const char* hour : {"十一点", "23点", "23:00", "二十三点"})
      for (const auto& sentence : SentencesWith(text, hour)) {
        if (sentence.find("日柱") == std::string::npos) continue;
        ++read;
        const bool saysNext = sentence.find("次日") != std::string::npos || sentence.find("第二天") != std::string::npos;
        EXPECT_EQ(saysNext, nextDayAt23) << "article " << n << ": " << sentence;
      }
  EXPECT_GT(read, 0);
  // Article 45: the late and the early 子 hour carry the pillars of their days.
  const std::string& hours = Texts().at(45);
  const GbkText late = calendar::fourPillarsOf(calendar::DateTime{kNow.year, kNow.month, kNow.day, 23, 30, 0}).hour;
  const GbkText early = calendar::fourPillarsOf(calendar::DateTime{kNow.year, kNow.month, kNow.day, 0, 30, 0}).hour;
  EXPECT_NE(hours.find("23:00—23:59"), std::string::npos);
  const std::size_t earlyRow = hours.find("早子");
  ASSERT_NE(earlyRow, std::string::npos);
  EXPECT_NE(hours.find(U(early), earlyRow), std::string::npos) << hours.substr(earlyRow, 200);
  const std::size_t lateRow = hours.find("夜子");
  ASSERT_NE(lateRow, std::string::npos);
  EXPECT_NE(hours.find(U(late), lateRow), std::string::npos) << hours.substr(lateRow, 200);
}

TEST(ArticleFacts, EarthIsInSeasonInTheMonthsTheProgramSays) {
  // The program holds the element of the month branch's main stem in season:
  // a sentence giving 土 its months names 辰、未、戌、丑, one giving the
  // eighteen days of another school says it is another, and an article that
  // gives them says what the program takes.
  std::set<std::string> earthMonths;
  for (int month = 1; month <= 12; ++month) {
    const calendar::FourPillars p = calendar::fourPillarsOf(calendar::DateTime{kNow.year, month, 20, 12, 0, 0});
    if (calendar::AnalyseDayMasterStrength(p).seasonElement == engine::Element::Earth) earthMonths.insert(U(p.month).substr(3, 3));
  }
  EXPECT_EQ(earthMonths, (std::set<std::string>{"辰", "未", "戌", "丑"}));
  int read = 0;
  for (const auto& [n, text] : Texts())
    for (const char* word : {"土旺", "土当令"})
      for (const auto& sentence : SentencesWith(text, word)) {
        ++read;
        if (sentence.find("十八天") != std::string::npos) {
          EXPECT_TRUE(sentence.find("另有") != std::string::npos || sentence.find("另一种") != std::string::npos ||
                      sentence.find("不采用") != std::string::npos)
              << "article " << n << ": " << sentence;
        } else if (sentence.find("月") != std::string::npos && sentence.find("辰") != std::string::npos) {
          for (const auto& b : earthMonths) EXPECT_NE(sentence.find(b), std::string::npos) << "article " << n << ": " << sentence;
        }
      }
  EXPECT_GT(read, 0);
  for (const auto& [n, text] : Texts()) {
    const bool eighteen = text.find("十八天") != std::string::npos &&
                          (text.find("土旺") != std::string::npos || text.find("土当令") != std::string::npos);
    if (eighteen) {
      EXPECT_NE(text.find("辰、未、戌、丑"), std::string::npos) << "article " << n << " gives the eighteen days alone";
    }
  }
}

TEST(ArticleFacts, TheGridMethodIsDatedAlike) {
  // 熊崎健翁's book came out in 1928: every article dating the making of his
  // method in Japan says "二十世纪二十年代末".
  int read = 0;
  for (const auto& [n, text] : Texts())
    for (const auto& sentence : SentencesWith(text, "日本")) {
      if (sentence.find("世纪") == std::string::npos) continue;
      bool dating = false;
      for (const char* word : {"熊崎", "形成", "整理", "成书"}) dating = dating || sentence.find(word) != std::string::npos;
      if (!dating) continue;
      ++read;
      EXPECT_NE(sentence.find("二十世纪二十年代末"), std::string::npos) << "article " << n << ": " << sentence;
    }
  EXPECT_GE(read, 3);
}

}  // namespace
}  // namespace heduo::server::knowledge
