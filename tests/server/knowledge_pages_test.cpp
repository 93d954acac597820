// The generated knowledge pages say what the program computes: every number,
// class, verse, element, stroke count, reading and calendar value on them is
// checked against the engine, the calendar and the program's store loader.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "calendar/birth_chart.h"
#include "calendar/day_master_strength.h"
#include "calendar/chinese_calendar.h"
#include "calendar/day_master_strength.h"
#include "engine/element.h"
#include "store/local_store.h"
#include "engine/char_tables.h"
#include "engine/number_meanings.h"
#include "engine/numerology.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"
#include "server/knowledge/generated_articles.h"
#include "server/knowledge/knowledge_site.h"
#include "server/knowledge/name_grids.h"
#include "server/knowledge/program_tables.h"
#include "server/knowledge/stroke_articles.h"
#include "server/knowledge/surname_pages.h"
#include "server/knowledge/home_page.h"
#include "server/knowledge_html.h"
#include "support/test_support.h"
#include "services/knowledge.h"

namespace heduo::server::knowledge {
namespace {

using test::G;
using test::U;

const calendar::DateTime kNow{2025, 3, 15, 10, 0, 0};

const KnowledgeSite& Site() {
  static const KnowledgeSite s([] { return kNow; });
  return s;
}

std::string Article(int n) {
  const auto page = Site().PageUtf8(::heduo::services::KnowledgePagePath(n));
  EXPECT_TRUE(page.has_value()) << "article " << n;
  return page.value_or("");
}

// The engine's class of a number as the pages show it.
std::string EngineClass(int n) {
  const std::string c = U(engine::LuckClassOf(std::to_string(n)));
  return c.empty() ? kUnclassified : c;
}

// The first table whose header row starts with these cells.
test::Table TableHeaded(const std::string& html, const std::vector<std::string>& header) {
  for (const auto& table : test::Tables(html))
    if (!table.empty() && table[0].size() >= header.size() &&
        std::equal(header.begin(), header.end(), table[0].begin()))
      return test::Table(table.begin() + 1, table.end());
  ADD_FAILURE() << "no table headed " << header[0];
  return {};
}

TEST(GeneratedArticles, TheGeneratedSetIsTheAgreedOne) {
  std::set<int> expected = {37, 41, 42, 45, 46, 47, 127};
  for (int n = 7; n <= 22; ++n) expected.insert(n);
  for (int n = 25; n <= 35; ++n) expected.insert(n);
  for (int n = 305; n <= 324; ++n) expected.insert(n);
  std::set<int> generated;
  for (const auto& [n, maker] : GeneratedArticles()) generated.insert(n);
  EXPECT_EQ(generated, expected);
  EXPECT_EQ(generated.size(), 54u);
}

TEST(GeneratedArticles, EightyOneNumbersCarryTheEnginesClassAndVerse) {
  const auto rows = TableHeaded(Article(8), {"数", "吉凶", "数理诗"});
  ASSERT_EQ(rows.size(), 81u);
  for (int n = 1; n <= 81; ++n) {
    const auto& row = rows[static_cast<std::size_t>(n) - 1];
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], std::to_string(n));
    EXPECT_EQ(row[1], EngineClass(n)) << n;
    // The verse as stored, trailing blanks and all (the page keeps them).
    std::string verse = U(engine::NumberMeaning(n));
    while (!verse.empty() && verse.back() == ' ') verse.pop_back();
    EXPECT_EQ(row[2], verse) << n;
  }
  // Numbers no class list holds are named in the summary as unclassified,
  // and not by the class the store's number table writes beside them.
  const auto paragraphs = test::Paragraphs(Article(8));
  const auto summary = std::find_if(paragraphs.begin(), paragraphs.end(),
                                    [](const std::string& p) { return p.find("不在吉凶表的任何一类中") != std::string::npos; });
  ASSERT_NE(summary, paragraphs.end());
  for (int n = 1; n <= 81; ++n) {
    if (!U(engine::LuckClassOf(std::to_string(n))).empty()) continue;
    EXPECT_NE(summary->find(std::to_string(n)), std::string::npos) << n;
    EXPECT_EQ(summary->find(std::to_string(n) + "为"), std::string::npos) << n;
  }
}

TEST(GeneratedArticles, EveryNumberIsExplainedOnceWithTheStoresRow) {
  test::TempFolder folder;
  store::LocalStore db;
  ASSERT_TRUE(db.OpenStore(folder.Path() / "store.db")) << db.LastError();
  std::map<int, int> seen;
  for (int k = 311; k <= 318; ++k) {
    const std::string html = Article(k);
    const auto headings = test::Elements(html, "h4");
    const auto tables = test::Tables(html);
    const auto paragraphs = test::Paragraphs(html);
    ASSERT_EQ(headings.size(), tables.size()) << k;
    for (std::size_t i = 0; i < headings.size(); ++i) {
      const std::string heading = test::TextOf(headings[i]);  // "第12数：凶"
      const int n = std::stoi(heading.substr(3));
      ++seen[n];
      EXPECT_EQ(heading, "第" + std::to_string(n) + "数：" + EngineClass(n));
      const auto row = store::ReadNumberMeaningRow(db, n);  // id, meaning, class, foundation, explanation
      ASSERT_EQ(tables[i].size(), 3u);
      std::string verse = U(engine::NumberMeaning(n));
      while (!verse.empty() && verse.back() == ' ') verse.pop_back();
      EXPECT_EQ(tables[i][0][1], verse);
      EXPECT_EQ(tables[i][1][1], U(row[1]));
      EXPECT_EQ(tables[i][2][1], U(row[3]));
      EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), U(row[4])), paragraphs.end()) << n;
    }
  }
  ASSERT_EQ(seen.size(), 81u);
  for (const auto& [n, times] : seen) EXPECT_EQ(times, 1) << n;
}

TEST(GeneratedArticles, GridSumsAreTheEnginesForEveryLayout) {
  std::mt19937 random(13);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(Gb2312Chars().size()) - 1);
  for (const NameLayout& layout : NameLayouts()) {
    for (int trial = 0; trial < 300; ++trial) {
      std::string name;
      std::array<int, 4> strokes{};
      for (int i = 0; i < layout.length; ++i) {
        const std::string ch = Gb2312Chars()[static_cast<std::size_t>(pick(random))];
        name += ch;
        strokes[static_cast<std::size_t>(i)] = engine::KangxiStrokes(G(ch));
      }
      const engine::FiveGrids g = engine::ComputeFiveGrids(G(name));
      const std::array<GbkText, 5> engine = {g.heaven, g.person, g.earth, g.outer, g.total};
      for (int grid = kHeaven; grid <= kTotal; ++grid)
        ASSERT_EQ(std::to_string(SumValue(layout.grids[static_cast<std::size_t>(grid)], strokes)),
                  engine[static_cast<std::size_t>(grid)])
            << layout.kind << " " << kGridNames[static_cast<std::size_t>(grid)] << " " << name;
    }
  }
}

TEST(GeneratedArticles, WorkedExampleShowsTheEnginesGridsAndScore) {
  const std::string html = Article(7);  // 王浩然
  const auto grids = TableHeaded(html, {"格", "算法", "本例", "吉凶"});
  ASSERT_EQ(grids.size(), 5u);
  const engine::FiveGrids g = engine::ComputeFiveGrids(G("王浩然"));
  const std::array<GbkText, 5> engine = {g.heaven, g.person, g.earth, g.outer, g.total};
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string& shown = grids[i][2];  // "4 + 1 = 5"
    EXPECT_EQ(shown.substr(shown.rfind("= ") + 2), U(engine[i]));
    EXPECT_EQ(grids[i][3], EngineClass(std::stoi(engine[i])));
  }
  test::TempFolder folder;
  store::LocalStore db;
  ASSERT_TRUE(db.OpenStore(folder.Path() / "store.db"));
  const engine::ThreeTalentTable table = store::LoadThreeTalentTable(db);
  const std::string score = "评分是" + std::to_string(engine::ScoreNameValue(G("王浩然"), table)) + "分";
  const auto paragraphs = test::Paragraphs(html);
  EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(),
                          [&](const std::string& p) { return p.find(score) != std::string::npos; }));
}

TEST(GeneratedArticles, ThreeTalentsAreTheStoreLoadersTable) {
  test::TempFolder folder;
  store::LocalStore db;
  ASSERT_TRUE(db.OpenStore(folder.Path() / "store.db"));
  const engine::ThreeTalentTable loaded = store::LoadThreeTalentTable(db);
  ASSERT_EQ(TalentTable().Size(), 125u);
  ASSERT_EQ(loaded.Size(), 125u);
  const auto rows = TableHeaded(Article(324), {"三才", "判定", "判语"});
  ASSERT_EQ(rows.size(), 125u);
  for (const auto& row : rows) {
    const engine::ThreeTalentReading* mine = TalentTable().Find(G(row[0]));
    const engine::ThreeTalentReading* program = loaded.Find(G(row[0]));
    ASSERT_TRUE(mine && program) << row[0];
    EXPECT_EQ(mine->caption, program->caption);
    EXPECT_EQ(mine->verdict, program->verdict);
    EXPECT_EQ(mine->text, program->text);
    EXPECT_EQ(row[1], U(program->verdict));
    std::string lines = U(program->text);
    for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.replace(at, 2, "\n");
    while (!lines.empty() && lines.front() == '\n') lines.erase(0, 1);
    EXPECT_EQ(row[2], lines) << row[0];
  }
}

TEST(GeneratedArticles, ElementPagesListExactlyTheEnginesCharacters) {
  const std::pair<int, const char*> pages[] = {{26, "金"}, {27, "木"}, {28, "水"}, {29, "火"}, {30, "土"}};
  std::set<std::string> listed;
  for (const auto& [n, element] : pages) {
    std::set<std::string> onPage;
    for (const auto& row : TableHeaded(Article(n), {"数理笔画", "字"}))
      for (const std::string& ch : SplitUtf8(row[1])) {
        EXPECT_EQ(U(engine::ElementOf(G(ch))), element) << ch;
        EXPECT_EQ(std::to_string(engine::KangxiStrokes(G(ch))), row[0]) << ch;
        EXPECT_TRUE(onPage.insert(ch).second) << ch << " twice";
        EXPECT_TRUE(listed.insert(ch).second) << ch << " on two pages";
      }
    // The common name characters of the element, with their engine values.
    for (const auto& row : TableHeaded(Article(n), {"字", "读音", "数理笔画", "简体笔画"})) {
      EXPECT_EQ(U(engine::ElementOf(G(row[0]))), element);
      EXPECT_EQ(row[1], U(engine::PinyinOf(G(row[0]), false)));
    }
  }
  // Every GB2312 character with an element is on its page.
  std::size_t withElement = 0;
  for (const std::string& ch : Gb2312Chars()) withElement += !engine::ElementOf(G(ch)).empty();
  EXPECT_EQ(listed.size(), withElement);
  EXPECT_GT(withElement, 6000u);
}

TEST(GeneratedArticles, RadicalExamplesDifferByTheirRadical) {
  for (const RadicalRule& rule : RadicalRules()) {
    ASSERT_FALSE(rule.examples.empty()) << rule.radical;
    for (const char* ch : rule.examples)
      EXPECT_EQ(engine::KangxiStrokes(G(ch)) - engine::ModernStrokes(G(ch)), rule.counted - rule.written)
          << rule.radical << " " << ch;
  }
}

TEST(GeneratedArticles, NumeralsShowTheEnginesStrokes) {
  const auto rows = TableHeaded(Article(15), {"字", "数目", "书写笔画", "数理笔画"});
  ASSERT_EQ(rows.size(), 10u);
  for (const auto& row : rows) {
    EXPECT_EQ(row[2], std::to_string(engine::ModernStrokes(G(row[0]))));
    EXPECT_EQ(row[3], std::to_string(engine::KangxiStrokes(G(row[0]))));
  }
}

TEST(GeneratedArticles, CalendarPagesFollowTheCalendar) {
  // Solar terms of the page's year, with the month pillar from each 节.
  const auto terms = TableHeaded(Article(47), {"节气", "交节时刻"});
  ASSERT_EQ(terms.size(), 24u);
  const int order[24] = {23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  for (std::size_t i = 0; i < 24; ++i) {
    const calendar::DateTime moment = calendar::solarTermMoment(kNow.year, order[i]);
    EXPECT_EQ(terms[i][0], U(calendar::solarTermName(order[i])));
    EXPECT_EQ(terms[i][1], U(calendar::dateTimeText(moment)));
    if (order[i] % 2 == 1) {
      EXPECT_EQ(terms[i][3].substr(0, 6), U(calendar::fourPillarsOf(moment).month));
      // The element in season, as the day-master analysis holds it.
      EXPECT_EQ(terms[i][4],
                U(engine::ElementName(calendar::AnalyseDayMasterStrength(calendar::fourPillarsOf(moment)).seasonElement)));
    }
  }
  // Sixty cycle names with their nayin.
  const auto cycle = TableHeaded(Article(42), {"序", "干支", "纳音"});
  ASSERT_EQ(cycle.size(), 60u);
  for (int k = 1; k <= 60; ++k) {
    EXPECT_EQ(cycle[static_cast<std::size_t>(k) - 1][1], U(calendar::cycleName(k)));
    // The table's name first (the usual one may stand beside it).
    EXPECT_EQ(cycle[static_cast<std::size_t>(k) - 1][2].rfind(U(calendar::nayinOf(calendar::cycleName(k))), 0), 0u);
  }
  // Twelve double hours, the 子 hour in its early and its late half; each
  // row carries the hour pillar the calendar gives a birth in it today.
  const auto hours = TableHeaded(Article(45), {"时辰", "钟点", "别称", "今日时柱"});
  ASSERT_EQ(hours.size(), 13u);
  EXPECT_EQ(hours.front()[0], "子时（早子）");
  EXPECT_EQ(hours.front()[1], "00:00—00:59");
  EXPECT_EQ(hours.back()[0], "子时（夜子）");
  EXPECT_EQ(hours.back()[1], "23:00—23:59");
  for (const auto& row : hours) {
    const int first = std::stoi(row[1].substr(0, 2));
    const GbkText pillar = calendar::fourPillarsOf(calendar::DateTime{kNow.year, kNow.month, kNow.day, first, 30, 0}).hour;
    EXPECT_EQ(row[0].substr(0, 6), U(pillar.substr(2, 2)) + "时");
    EXPECT_EQ(row[3], U(pillar)) << row[1];
  }
  // Today's lunar date as the calendar has it.
  calendar::LunarDate lunar;
  ASSERT_TRUE(calendar::lunarDateOf(kNow, lunar));
  const std::string lunarText = U(calendar::lunarMonthName(lunar.month)) + "月" + U(calendar::lunarDayName(lunar.day));
  const auto paragraphs = test::Paragraphs(Article(46));
  EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(),
                          [&](const std::string& p) { return p.find(lunarText) != std::string::npos; }))
      << lunarText;
}

TEST(GeneratedArticles, MissingElementExampleIsABirthChartLackingIt) {
  const char* elements[5] = {"金", "木", "水", "火", "土"};
  for (int i = 0; i < 5; ++i) {
    const auto paragraphs = test::Paragraphs(Article(31 + i));
    const auto example = std::find_if(paragraphs.begin(), paragraphs.end(),
                                      [](const std::string& p) { return p.starts_with("举个例子："); });
    ASSERT_NE(example, paragraphs.end()) << elements[i];
    // "举个例子：2025年1月1日1时出生，..."
    const std::string when = example->substr(std::string("举个例子：").size(),
                                             example->find("出生") - std::string("举个例子：").size());
    const calendar::DateTime t = calendar::parseDateTime(G(when));
    ASSERT_NE(t, calendar::kNullDate) << when;
    const std::string missing = "缺" + std::string(elements[i]);
    EXPECT_NE(example->find(missing), std::string::npos);
    bool lacks = false;
    for (const GbkText& m : calendar::birthChartOf(calendar::fourPillarsOf(t)).missing) lacks = lacks || U(m) == elements[i];
    EXPECT_TRUE(lacks) << when;
    // The next paragraph says whether this chart wants the element at all,
    // by the day master's strength, as the report does.
    ASSERT_LT(example + 1, paragraphs.end());
    const std::string& verdict = *(example + 1);
    EXPECT_TRUE(verdict.starts_with("缺了要不要补，还得看日主强弱。")) << verdict;
    const calendar::NamingElements naming = calendar::NamingElementsOf(t);
    std::string good;
    bool wanted = false;
    for (const engine::Element e : naming.favourable) {
      good += (good.empty() ? "" : "、") + U(engine::ElementName(e));
      wanted = wanted || U(engine::ElementName(e)) == elements[i];
    }
    EXPECT_NE(verdict.find("喜用" + good + "，忌"), std::string::npos) << verdict;
    EXPECT_EQ(verdict.find("正在喜用之列") != std::string::npos, wanted) << verdict;
    EXPECT_EQ(verdict.find("属于忌神") != std::string::npos, !wanted) << verdict;
  }
}

}  // namespace
}  // namespace heduo::server::knowledge
