// Favourable elements by the strength of the day master: charts whose verdict
// a public textbook states, the overwhelming fire chart of 2026-06-12, the
// rules that must hold on any chart, and the report section's lines.
#include "calendar/day_master_strength.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/birth_chart.h"
#include "calendar/civil_date.h"
#include "support/test_support.h"

namespace heduo::calendar {
namespace {

using test::G;
using test::U;

FourPillars PillarsOf(const std::string& text) {
  std::istringstream in(text);
  std::string y, m, d, h;
  in >> y >> m >> d >> h;
  return {G(y), G(m), G(d), G(h)};
}

std::string Names(const std::vector<engine::Element>& elements) {
  std::string out;
  for (const engine::Element e : elements) out += U(engine::ElementName(e));
  return out;
}

// The element characters of a text, in the order they stand in it.
std::string ElementsIn(const std::string& text) {
  static const std::string kElements[5] = {"金", "木", "水", "火", "土"};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool found = false;
    for (const auto& e : kElements)
      if (text.compare(i, e.size(), e) == 0) {
        out += e;
        i += e.size();
        found = true;
        break;
      }
    if (!found) ++i;
  }
  return out;
}

bool Contains(const std::string& list, const std::string& element) { return list.find(element) != std::string::npos; }

// The characters of a UTF-8 list of element names such as "木火".
std::vector<std::string> EachElement(const std::string& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 3 <= list.size(); i += 3) out.push_back(list.substr(i, 3));
  return out;
}

// The line of the section that starts with the given words.
std::string LineOf(const std::vector<GbkText>& lines, const std::string& start) {
  for (const GbkText& line : lines)
    if (U(line).rfind(start, 0) == 0) return U(line);
  return "(no line " + start + ")";
}

struct DocumentedChart {
  const char* source;   // where the chart and its verdict stand
  const char* pillars;  // year month day hour
  StrengthVerdict verdict;
  const char* welcomed;  // elements the source calls good for the chart (its luck periods)
  const char* avoided;   // elements the source calls harmful
};

// 《滴天髓阐微》 (任铁樵's commentary on 《滴天髓》, Qing; public text), by
// part and chapter, with the words that give the verdict. The elements are
// those the commentary names as welcome or harmful in the chart's luck
// periods; where it disagrees with the plain rule (it calls the 庚 of the
// first chart a fault, fears the 庚申 period of 戊寅 甲寅 甲辰 丁卯, welcomes
// the 寅 that feeds the 丙 of 辛酉 辛丑 己酉 丙寅, and warns the weak 丙 of
// 壬子 癸丑 丙午 壬辰 off a helping 丙) that element is left out.
const DocumentedChart kDocumentedCharts[] = {
    // 身强
    {"通神论·知命，王姓造：旺之极者宜泄而不宜克，以午火为用", "壬辰 壬寅 甲寅 庚午", StrengthVerdict::Strong, "火",
     ""},
    {"通神论·衰旺：木太旺者似金，以丁火为用；壬申运金水齐来，刑妻克子", "甲辰 丁卯 甲子 戊辰",
     StrengthVerdict::Strong, "火", "水"},
    {"通神论·方局：取丁火食神秀气，非前造从强论也；壬申，木火皆伤", "甲寅 丁卯 乙未 丁亥", StrengthVerdict::Strong,
     "火", "水"},
    {"通神论·地支：枭比当权得势；甲申乙酉运冲去寅卯之木，发财巨万", "庚寅 壬午 丁卯 癸卯", StrengthVerdict::Strong,
     "金", "木"},
    {"通神论·干支总论：喜其天干两透丙火；一路水木，生扶太过", "丙子 己亥 乙亥 丙子", StrengthVerdict::Strong, "火",
     "水木"},
    {"通神论·八格：旺之极矣，最喜丁火独发；水木之地刑丧破耗，戊戌丁运发财", "丁丑 癸卯 乙卯 己卯",
     StrengthVerdict::Strong, "火土", "水木"},
    {"通神论·方局：成方，干透元神（干透戊财，不作从强）；初中行运火土，中乡榜", "戊寅 甲寅 甲辰 丁卯",
     StrengthVerdict::Strong, "火土", ""},
    // Near the lines of 身强 and 身弱 (60.1, 71.0 | 46.0, 49.8 points).
    {"通神论·形象：秋金坚锐，官星虚脱，伤之有功；初运土金形伤破耗，丁未丙午家业鼎新", "丁丑 庚戌 庚子 甲申",
     StrengthVerdict::Strong, "火", "土金"},
    {"六亲论·闲神：两阳进气，旺印生身，支坐三寅，旺而且坚，丙火为用，水为仇神", "庚寅 戊子 甲寅 丙寅",
     StrengthVerdict::Strong, "火", "水"},
    // 身弱
    {"通神论·形象：满局官星，日主孤弱；甲寅乙卯，化杀生身", "壬子 癸丑 丙午 壬辰", StrengthVerdict::Weak, "木", ""},
    {"通神论·地支：全赖午火帮身，癸水为病；若运走东南木火之地，名利两全", "戊辰 辛酉 丙午 癸巳",
     StrengthVerdict::Weak, "木火", "水"},
    {"通神论·干支总论：春水多木，过于泄气，全赖亥时比劫帮身；戊土克泄并见，戊午运不寿", "戊午 乙卯 癸卯 癸亥",
     StrengthVerdict::Weak, "水", "土火"},
    {"通神论·干支总论（天全一气）：秋木休囚，不作旺论；寅卯亥子运衣食颇丰，庚辰破家", "甲申 甲戌 甲寅 甲戌",
     StrengthVerdict::Weak, "木水", "金"},
    {"通神论·干支总论（天全一气）：四金临绝；己丑戊子印绶生扶，丁亥生火克金而死", "辛卯 辛卯 辛卯 辛卯",
     StrengthVerdict::Weak, "土", "火"},
    {"通神论·八格：财多身弱；壬子辛水旺之地荫庇有余，庚戌财煞并旺", "丁未 癸丑 甲辰 甲戌", StrengthVerdict::Weak,
     "水", "金土"},
    {"通神论·知命：己土虽诞丑月，冬土寒湿，日主过泄，用神必在丙火，喜时中寅木；早运壬癸书香有阻",
     "辛酉 辛丑 己酉 丙寅", StrengthVerdict::Weak, "火", "水"},
    // 从强
    {"六亲论·从象（从旺）：旺之极矣，从其旺神；壬子印星照临，庚戌土金触其旺神", "癸卯 乙卯 甲寅 乙亥",
     StrengthVerdict::FollowStrong, "木水", "金土"},
    // The book's elements of the next three are those of the luck periods;
    // born at their season's extreme, their names take the climate first
    // (ClimateStepPutsTheSeasonsWantFirst holds their naming elements).
    {"六亲论·从象（从强）：四柱皆刃，强旺极矣，可顺而不可逆；申酉亥运凶，戊戌己运坦平", "丙午 甲午 丙午 甲午",
     StrengthVerdict::FollowStrong, "", ""},
    {"通神论·方局：木局全，其势从强；东南北运皆利，惟忌西方金运", "甲寅 乙亥 乙卯 癸未",
     StrengthVerdict::FollowStrong, "木火水", "金"},
    {"通神论·形象：支全火局，木从火势，格成炎上；惜木旺克土，秀气有伤；亥子运凶", "丙寅 甲午 丙戌 乙未",
     StrengthVerdict::FollowStrong, "", ""},
    {"通神论·形象：亥子丑全，局成润下；甲寅运登科，丙辰群劫争财不禄", "壬子 辛亥 癸丑 壬子",
     StrengthVerdict::FollowStrong, "", ""},
    {"通神论·衰旺：四柱皆水，一无克泄，其势冲奔；辛酉庚申吉，己未戊午凶", "癸亥 癸亥 壬子 庚子",
     StrengthVerdict::FollowStrong, "", ""},  // winter water: its name takes the climate first
    // 从弱: the one true follow of the book's charts (no 水 or 木 anywhere).
    {"通神论·衰旺：木衰极者似土；丙运获利，寅运破财，乙丑金局耗散，甲子水地不禄", "己巳 己巳 乙酉 丙戌",
     StrengthVerdict::FollowWeak, "火", "木金水"},
};

// Charts of the same book whose verdict here differs from the book's, each
// with the rule that decides it. The follow-weak charts the commentary calls
// 从财 or 从杀 while the day master keeps a root in a hidden stem (中气 or
// 余气) or a supporting stem are 假从 by its own test of a true follow ("天地
// 人元，绝无一毫生扶之意"); the program takes only the true follow and judges
// them 身弱. Two 身弱 charts whose day master is the month's own element on its
// 禄 are 中和 under the month-command rule (《子平真诠·论建禄月劫》).
const struct {
  const char* source;
  const char* pillars;
  StrengthVerdict bookVerdict;
  StrengthVerdict verdict;
  const char* why;  // words of the verdict line
} kChangedCharts[] = {
    {"六亲论·从象（从财）：四柱皆财，其势必从", "戊戌 丙辰 乙未 丙戌", StrengthVerdict::FollowWeak,
     StrengthVerdict::Weak, "地支藏干有比劫、印之根"},  // 辰 hides 癸 乙, 未 乙
    {"六亲论·从象（从财）：四支皆寅，戊土虽生犹死", "壬寅 壬寅 庚寅 戊寅", StrengthVerdict::FollowWeak,
     StrengthVerdict::Weak, "地支藏干有比劫、印之根"},  // 戊 on the hour and in every 寅
    {"六亲论·从象（从杀）：支全火局，从象斯真", "丁卯 壬寅 庚午 丙戌", StrengthVerdict::FollowWeak,
     StrengthVerdict::Weak, "地支藏干有比劫、印之根"},  // 寅 and 戌 hide 戊, 午 己, 戌 辛
    {"六亲论·从象（从杀）：支全金局，干透两辛", "辛巳 辛丑 乙酉 乙酉", StrengthVerdict::FollowWeak,
     StrengthVerdict::Weak, "地支藏干有比劫、印之根"},  // 丑 hides 癸; 乙 on the hour
    {"通神论·干支总论：天地合而从官", "己丑 丙子 丁亥 庚子", StrengthVerdict::FollowWeak, StrengthVerdict::Weak,
     "地支藏干有比劫、印之根"},  // 亥 hides 甲
    {"通神论·衰旺：火衰极者似金", "辛亥 壬辰 丙申 己亥", StrengthVerdict::FollowWeak, StrengthVerdict::Weak,
     "地支藏干有比劫、印之根"},  // 辰 hides 乙, 亥 甲
    {"通神论·衰旺：金衰极者似木", "己亥 丁卯 庚寅 丙子", StrengthVerdict::FollowWeak, StrengthVerdict::Weak,
     "地支藏干有比劫、印之根"},  // 寅 hides 戊; 己 on the year
    {"通神论·形象：丙火生于巳月，庚辛重叠根深，财多身弱", "庚申 辛巳 丙辰 乙未", StrengthVerdict::Weak,
     StrengthVerdict::Balanced, "在 50 至 60 分之间"},  // 丙 on its 禄 巳 in the 巳 month
    {"通神论·中和：癸日子月，似乎旺相，不知财杀太重，旺中变弱", "己酉 丙子 癸未 戊午", StrengthVerdict::Weak,
     StrengthVerdict::Balanced, "在 50 至 60 分之间"},  // 癸 on its 禄 子 in the 子 month
};

TEST(DayMasterStrength, ChartsTheRulesJudgeApartFromTheBook) {
  for (const auto& c : kChangedCharts) {
    const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf(c.pillars));
    const std::string why = std::string(c.pillars) + " (" + c.source + ")";
    ASSERT_NE(c.verdict, c.bookVerdict) << why;
    EXPECT_EQ(U(StrengthVerdictName(s.verdict)), U(StrengthVerdictName(c.verdict))) << why << " support " << s.support;
    const std::string line = LineOf(DayMasterStrengthSection(s), "结论：");
    EXPECT_NE(line.find(c.why), std::string::npos) << why << ": " << line;
  }
}

TEST(DayMasterStrength, ChartsWhoseVerdictTheTextbookStates) {
  std::set<StrengthVerdict> covered;
  for (const auto& c : kDocumentedCharts) {
    const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf(c.pillars));
    const std::string why = std::string(c.pillars) + " (" + c.source + ")";
    ASSERT_TRUE(s.valid) << why;
    EXPECT_EQ(U(StrengthVerdictName(s.verdict)), U(StrengthVerdictName(c.verdict))) << why << " support " << s.support;
    const std::string good = Names(s.favourable), bad = Names(s.unfavourable);
    for (const std::string& e : EachElement(c.welcomed))
      EXPECT_TRUE(Contains(good, e)) << why << ": " << e << " not in 喜用 " << good;
    for (const std::string& e : EachElement(c.avoided))
      EXPECT_TRUE(Contains(bad, e)) << why << ": " << e << " not in 忌神 " << bad;
    covered.insert(c.verdict);
  }
  EXPECT_EQ(covered.size(), 4u);
}

// 2026-06-12 12:00: a 丁 day in the 午 month with nothing but fire and wood
// around it. Support is overwhelming and nothing restrains the day master, so
// it follows its strength instead of being an ordinary 身强 chart that would
// want water and metal.
TEST(DayMasterStrength, AllFireAndWoodChartFollowsItsStrength) {
  const FourPillars pillars = fourPillarsOf({2026, 6, 12, 12, 0, 0});
  ASSERT_EQ(U(pillars.year + " " + pillars.month + " " + pillars.day + " " + pillars.hour), "丙午 甲午 丁巳 丙午");
  const DayMasterStrength s = AnalyseDayMasterStrength(pillars);
  EXPECT_EQ(U(StrengthVerdictName(s.verdict)), "从强");
  // Born in the hottest month on a fire day: the chart keeps following its
  // strength, but its name takes the climate first, water and the metal
  // that feeds it; fire, its wood and the earth that stops water are avoided.
  EXPECT_EQ(s.climate, engine::Element::Water);
  EXPECT_TRUE(s.climateApplied);
  EXPECT_EQ(Names(s.favourable), "水金");
  EXPECT_EQ(Names(s.unfavourable), "木火土");
  // By hand: 月令 旺 30×1.0; roots 午 (丁's 禄, whole) 10, 午 13, 巳 丙0.6×14,
  // 午 10; stems 丙 7, 甲 8, 丙 8.
  EXPECT_EQ(s.seasonSupport, 300);
  EXPECT_EQ(s.rootSupport, 100 + 130 + 84 + 100);
  EXPECT_EQ(s.stemSupport, 230);
  EXPECT_EQ(s.support, 944);
}

// Each step of the method shows in its line with the numbers it used, after
// the sentence names follow and the plain sentence.
TEST(DayMasterStrength, SectionShowsEachStepWithItsNumbers) {
  const auto lines = DayMasterStrengthSection(AnalyseDayMasterStrength(fourPillarsOf({2026, 6, 12, 12, 0, 0})));
  ASSERT_EQ(lines.size(), 12u);
  const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
      {"喜用神（日主强弱法）：", {}},
      {"按日主强弱推算，取名以此为准：", {"强弱平衡", "出生季节", "只作参考"}},
      {"宝宝的本命五行属火，八字里火极旺，又生在炎热的夏月，取名以清凉为先，名字宜带水、金，少用木、火、土。", {}},
      {"推算步骤", {}},
      {"日主：", {"丁火", "日柱丁巳", "阴火"}},
      {"月令：", {"午月", "旺", "得令", "30×1.0 = 30.0 分"}},
      {"通根：", {"年支午 丁禄1.0×10 = 10.0", "月支午 丁禄1.0×13 = 13.0", "日支巳 丙0.6×14 = 8.4", "共 41.4 分"}},
      {"天干帮扶：", {"年干丙（比劫）7.0", "月干甲（印）8.0", "时干丙（比劫）8.0", "共 23.0 分"}},
      {"结论：", {"94.4 分", "从强（炎上）"}},
      {"调候：", {"午月（夏）", "需水", "水列为喜用之首"}},
      {"喜用：", {"水（官杀）", "金（财）", "取名以调候为急"}},
      {"忌神：", {"木（印）", "火（比劫）", "土（食伤）"}},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string line = U(lines[i]);
    EXPECT_EQ(line.rfind(expected[i].first, 0), 0u) << line;
    for (const char* part : expected[i].second) EXPECT_NE(line.find(part), std::string::npos) << line << " lacks " << part;
  }
}

TEST(DayMasterStrength, RootsLineNamesABranchSetAndCountsItsBranchesWhole) {
  // 寅午戌 all stand: the 寅 of the year counts as fire, wholly.
  const auto lines = DayMasterStrengthSection(AnalyseDayMasterStrength(PillarsOf("丙寅 甲午 丙戌 乙未")));
  const std::string roots = LineOf(lines, "通根：");
  EXPECT_NE(roots.find("寅午戌会齐"), std::string::npos) << roots;
  EXPECT_NE(roots.find("年支寅 火1.0×10 = 10.0"), std::string::npos) << roots;
  EXPECT_NE(roots.find("月支午 丙刃1.0×13 = 13.0"), std::string::npos) << roots;
  EXPECT_NE(roots.find("日支戌 火1.0×14 = 14.0"), std::string::npos) << roots;
  // 未 is outside the set and keeps its hidden stems: only its 乙 (印) and 丁 (比劫) are roots.
  EXPECT_NE(roots.find("时支未（乙0.3+丁0.1）×10 = 4.0"), std::string::npos) << roots;
}

// A 禄 (or, for a yang stem, a 羊刃) counts as a root with all of its
// branch's points, whatever else the branch hides: the 巳 of a 戊 day master
// (丙 印 0.6 + 戊 0.1, 庚 食伤 0.3) gives 1.0, not 0.7; the 卯 of a 乙 day
// master is its 禄, the 午 of a 丙 its 刃; the 未 of a 丁 (a yin stem, no 刃)
// keeps its shares.
TEST(DayMasterStrength, SalaryAndBladeBranchesCountWhole) {
  const struct {
    const char* pillars;
    int place;  // 0 year … 3 hour
    bool salary;
    int support;
  } cases[] = {
      {"甲子 丙子 戊子 丁巳", 3, true, 100},
      {"甲子 丙子 戊子 己未", 3, false, 10 * 6 + 10 * 1},  // 己 0.6 + 丁 0.1 for an earth day master
      {"甲子 丙子 乙丑 己卯", 3, true, 100},
      {"甲子 丙子 丙子 甲午", 3, true, 100},
      {"甲子 丙子 丁丑 丁未", 3, false, 10 * 1 + 10 * 3},  // 丁 0.1 比劫 + 乙 0.3 印
  };
  for (const auto& c : cases) {
    const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf(c.pillars));
    const BranchRoots& r = s.branches[static_cast<std::size_t>(c.place)];
    EXPECT_EQ(r.salary, c.salary) << c.pillars;
    EXPECT_EQ(r.support, c.support) << c.pillars;
  }
}

// A chart with little support does not follow the weak side while a root in
// any hidden stem, or a supporting stem, is left: both are 身弱, and the
// verdict line says why. The first is a chart 《滴天髓阐微·从象》 calls 从财
// (the 戊 of the hour and the 余气 戊 of the four 寅 are "虽生犹死"); the
// program takes only the true follow (see the header).
TEST(DayMasterStrength, ARootOrASupportingStemKeepsAWeakChartFromFollowing) {
  const struct {
    const char* pillars;
    const char* says;
  } cases[] = {
      {"壬寅 壬寅 庚寅 戊寅", "地支藏干有比劫、印之根，不从"},
      {"壬午 己酉 甲戌 庚午", "天干有比劫、印相助，不从"},  // 壬 印 on the year, no wood or water hidden
  };
  for (const auto& c : cases) {
    const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf(c.pillars));
    EXPECT_EQ(s.verdict, StrengthVerdict::Weak) << c.pillars;
    const std::string verdict = LineOf(DayMasterStrengthSection(s), "结论：");
    EXPECT_NE(verdict.find(c.says), std::string::npos) << c.pillars << ": " << verdict;
  }
}

TEST(DayMasterStrength, IncompletePillarsCannotBeJudged) {
  for (const FourPillars& p : {FourPillars{}, PillarsOf("甲子 丙寅 戊辰 x"), fourPillarsOf({1850, 1, 1, 12, 0, 0})}) {
    const DayMasterStrength s = AnalyseDayMasterStrength(p);
    EXPECT_FALSE(s.valid);
    EXPECT_TRUE(s.favourable.empty());
    const auto lines = DayMasterStrengthSection(s);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(U(lines[1]), "四柱不全，无法判断日主强弱。");
  }
}

// One branch whose main qi restrains the day master (the 己 of 丑 against a
// water day master) keeps an overwhelming chart from following: "绝无一毫财星
// 官杀之气" is the condition of 从强.
TEST(DayMasterStrength, ARestrainingBranchKeepsAStrongChartFromFollowing) {
  const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf("辛酉 庚子 癸酉 癸丑"));
  ASSERT_GE(s.support, kFollowStrongSupport);
  EXPECT_EQ(s.verdict, StrengthVerdict::Strong);
  EXPECT_NE(LineOf(DayMasterStrengthSection(s), "结论：").find("但见财、官杀，不从"), std::string::npos);
}

// 调候: a weak 壬 day master of the 丑 month would list 火 (财) among the
// unfavourable elements by help and restraint alone; the cold season wants it
// first. A weak 丁 of the 未 month takes 水 the same way. A following chart in
// its own season (润下) keeps its elements, and a spring chart has no climate
// element at all.
TEST(DayMasterStrength, ClimateStepPutsTheSeasonsWantFirst) {
  const struct {
    const char* pillars;
    StrengthVerdict verdict;
    const char* favourable;
    const char* unfavourable;
    const char* line;
  } cases[] = {
      {"庚辰 己丑 壬辰 己酉", StrengthVerdict::Weak, "火金水", "木土", "丑月（冬），水日主逢寒，需火 → 火列为喜用之首"},
      {"甲辰 辛未 丁丑 辛亥", StrengthVerdict::Weak, "水木火", "土金", "未月（夏），火日主逢燥热，需水 → 水列为喜用之首"},
      // 从强 at the extreme of its own season: the verdict stays, the name
      // takes the climate and its feeder first.
      {"壬子 辛亥 癸丑 壬子", StrengthVerdict::FollowStrong, "火木", "金水土", "需火 → 火列为喜用之首"},
      {"丙午 甲午 丙午 甲午", StrengthVerdict::FollowStrong, "水金", "木火土", "需水 → 水列为喜用之首"},
      {"丙寅 甲午 丙戌 乙未", StrengthVerdict::FollowStrong, "水金", "木火土", "需水 → 水列为喜用之首"},
      {"癸亥 癸亥 壬子 庚子", StrengthVerdict::FollowStrong, "火木", "金水土", "需火 → 火列为喜用之首"},
      {"甲辰 丁卯 甲子 戊辰", StrengthVerdict::Strong, "金火土", "木水", "不另取调候"},
  };
  for (const auto& c : cases) {
    const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf(c.pillars));
    EXPECT_EQ(s.verdict, c.verdict) << c.pillars;
    EXPECT_EQ(Names(s.favourable), c.favourable) << c.pillars;
    EXPECT_EQ(Names(s.unfavourable), c.unfavourable) << c.pillars;
    const std::string line = LineOf(DayMasterStrengthSection(s), "调候：");
    EXPECT_NE(line.find(c.line), std::string::npos) << c.pillars << ": " << line;
  }
}

// The plain sentence follows the verdict and the climate step; it names the
// elements in the order of the lists, never a fixed text.
TEST(DayMasterStrength, PlainSentenceSaysTheVerdictInEverydayWords) {
  const struct {
    const char* pillars;
    const char* sentence;
  } cases[] = {
      {"甲辰 丁卯 甲子 戊辰", "宝宝的本命五行属木，八字里木偏旺，名字宜带金、火、土，少用木、水。"},
      {"庚辰 己丑 壬辰 己酉", "宝宝的本命五行属水，八字里水偏弱，又生在寒冷的冬月，名字宜带火、金、水，少用木、土。"},
      {"己巳 己巳 乙酉 丙戌", "宝宝的本命五行属木，八字里木极弱，火最旺，宜顺着这股旺势，名字宜带火、土，少用木、水、金。"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U(PlainNamingSentence(AnalyseDayMasterStrength(PillarsOf(c.pillars)))), c.sentence) << c.pillars;
  const DayMasterStrength balanced = AnalyseDayMasterStrength(PillarsOf("庚申 辛巳 丙辰 乙未"));
  ASSERT_EQ(balanced.verdict, StrengthVerdict::Balanced);
  const std::string sentence = U(PlainNamingSentence(balanced));
  EXPECT_EQ(sentence.rfind("宝宝的本命五行属火，八字五行比较平衡，又生在炎热的夏月，名字宜带水", 0), 0u) << sentence;
  EXPECT_NE(sentence.find("保持平衡，少用"), std::string::npos) << sentence;
  EXPECT_TRUE(PlainNamingSentence(AnalyseDayMasterStrength(FourPillars{})).empty());
  EXPECT_FALSE(NamingElementsOf(FourPillars{}).valid);
}

// 从强 in the narrow sense (印绶重重): when the producing element outweighs
// the day master's own, the outlet 食伤 is not welcome either.
TEST(DayMasterStrength, FollowingWithHeavyResourceShunsTheOutlet) {
  const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf("甲寅 丙寅 丙寅 甲午"));
  EXPECT_EQ(s.verdict, StrengthVerdict::FollowStrong);
  EXPECT_GT(s.groupStrength[static_cast<int>(ElementGroup::Resource)],
            s.groupStrength[static_cast<int>(ElementGroup::Companion)]);
  EXPECT_EQ(Names(s.favourable), "火木");
  EXPECT_EQ(Names(s.unfavourable), "土金水");
}

// 旺相休囚死 of a wood day master through the seasons, with the month
// command's factor; 辰 and 戌 are earth months.
TEST(DayMasterStrength, SeasonStateOfAWoodDayMaster) {
  const struct {
    const char* pillars;
    SeasonState state;
    const char* shown;
  } cases[] = {
      {"甲子 丁卯 甲子 甲子", SeasonState::Prosperous, "旺（同气当令），得令，计 30×1.0 = 30.0"},
      {"甲子 丙子 甲子 甲子", SeasonState::Prime, "相（月令生之），得令，计 30×0.8 = 24.0"},
      {"甲子 庚午 甲子 甲子", SeasonState::Resting, "休（生月令而泄），失令，计 30×0.4 = 12.0"},
      {"甲子 戊辰 甲子 甲子", SeasonState::Confined, "囚（克月令而耗），失令，计 30×0.2 = 6.0"},
      {"甲子 甲戌 甲子 甲子", SeasonState::Confined, "囚（克月令而耗），失令，计 30×0.2 = 6.0"},
      {"甲子 壬申 甲子 甲子", SeasonState::Dead, "死（受月令之克），失令，计 30×0.0 = 0.0"},
  };
  for (const auto& c : cases) {
    const DayMasterStrength s = AnalyseDayMasterStrength(PillarsOf(c.pillars));
    EXPECT_EQ(s.state, c.state) << c.pillars;
    const std::string line = LineOf(DayMasterStrengthSection(s), "月令：");
    EXPECT_NE(line.find(c.shown), std::string::npos) << c.pillars << ": " << line;
  }
}

// A random moment of the calendar between two days (seconds included).
DateTime RandomMoment(std::mt19937& rng, std::int64_t first, std::int64_t last) {
  std::uniform_int_distribution<std::int64_t> dayOf(first, last);
  std::uniform_int_distribution<int> secondOf(0, 86399);
  DateTime t;
  calendar::CivilFromDays(dayOf(rng), t.year, t.month, t.day);
  const int sec = secondOf(rng);
  t.hour = sec / 3600;
  t.minute = sec / 60 % 60;
  t.second = sec % 60;
  return t;
}

// The text between two markers of a line, or empty.
std::string Between(const std::string& line, const std::string& from, const std::string& to) {
  const std::size_t a = line.find(from);
  if (a == std::string::npos) return {};
  const std::size_t b = line.find(to, a + from.size());
  return line.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

// Charts of random moments of 1901-2048 (seeded, so every run sees the same
// ones): the elements follow the verdict, every element is judged once, the
// section says what the value says, its plain sentence names the same
// elements, exactly one of its sentences says names follow it, and all five
// verdicts occur.
TEST(DayMasterStrength, RulesHoldOnRandomChartsOfTheCalendar) {
  std::mt19937 rng(20260612);
  const std::int64_t first = calendar::DaysFromCivil(1901, 2, 19), last = calendar::DaysFromCivil(2048, 12, 31);
  std::map<StrengthVerdict, int> seen;
  for (int n = 0; n < 20000; ++n) {
    const DateTime t = RandomMoment(rng, first, last);
    bool ok = false;
    const FourPillars pillars = fourPillarsOf(t, &ok);
    ASSERT_TRUE(ok) << U(dateTimeText(t));
    const DayMasterStrength s = AnalyseDayMasterStrength(pillars);
    ASSERT_TRUE(s.valid);
    ++seen[s.verdict];
    const std::string chart = U(pillars.year + " " + pillars.month + " " + pillars.day + " " + pillars.hour);
    const engine::Element self = s.element, producer = ElementOfGroup(s.element, ElementGroup::Resource);
    // The climate element (火 for a cold water or metal day master, 水 for a
    // hot fire or earth one) always drains or restrains the day master, so
    // it changes none of the rules by side below.
    const std::set<engine::Element> good(s.favourable.begin(), s.favourable.end());
    const bool helped = good.count(self) || good.count(producer);
    switch (s.verdict) {
      case StrengthVerdict::Strong:
      case StrengthVerdict::FollowWeak:
        ASSERT_FALSE(helped) << chart;
        break;
      case StrengthVerdict::Weak:
        ASSERT_TRUE(helped) << chart;
        break;
      case StrengthVerdict::FollowStrong:
        // Following its strength, unless it stands at its season's extreme:
        // then its name wants the climate and the element feeding it.
        ASSERT_EQ(helped, !s.climateApplied) << chart;
        break;
      case StrengthVerdict::Balanced:
        // One element from each side keeps the balance (and the climate's
        // own may join the draining side).
        ASSERT_EQ(good.count(self) + good.count(producer), 1u) << chart;
        ASSERT_TRUE(good.size() == 2 || (s.climateApplied && good.size() == 3)) << chart;
        break;
    }
    // The climate step: the season's want comes first, never for a chart
    // that follows the weak side.
    if (s.climateApplied) {
      ASSERT_EQ(s.favourable.front(), s.climate) << chart;
      ASSERT_NE(s.climate, self);
      ASSERT_NE(s.climate, producer);
      ASSERT_NE(s.verdict, StrengthVerdict::FollowWeak) << chart;
    }
    std::set<engine::Element> all(s.favourable.begin(), s.favourable.end());
    all.insert(s.unfavourable.begin(), s.unfavourable.end());
    ASSERT_EQ(all.size(), 5u) << chart;
    ASSERT_EQ(s.favourable.size() + s.unfavourable.size(), 5u) << chart;

    const auto lines = DayMasterStrengthSection(s);
    ASSERT_EQ(lines.size(), 12u) << chart;
    int basis = 0;
    for (const auto& line : lines) {
      const std::string text = U(line);
      for (std::size_t at = text.find(U(NamingBasisMark())); at != std::string::npos;
           at = text.find(U(NamingBasisMark()), at + 1))
        ++basis;
      ASSERT_EQ(line.find('?'), GbkText::npos) << chart << text;
    }
    ASSERT_EQ(basis, 1) << chart;
    const std::string plain = U(lines[2]);
    ASSERT_EQ(plain, U(PlainNamingSentence(s))) << chart;
    ASSERT_EQ(ElementsIn(Between(plain, "名字宜带", "，少用")), Names(s.favourable)) << chart << plain;
    ASSERT_EQ(ElementsIn(Between(plain, "少用", "。")), Names(s.unfavourable)) << chart << plain;
    const std::string verdict = LineOf(lines, "结论："), favoured = LineOf(lines, "喜用："),
                      avoided = LineOf(lines, "忌神：");
    for (const StrengthVerdict v : {StrengthVerdict::Strong, StrengthVerdict::Weak, StrengthVerdict::FollowStrong,
                                    StrengthVerdict::FollowWeak, StrengthVerdict::Balanced})
      ASSERT_EQ(verdict.find(U(StrengthVerdictName(v))) != std::string::npos, v == s.verdict) << chart << verdict;
    ASSERT_EQ(ElementsIn(Between(favoured, "喜用：", "；")), Names(s.favourable)) << chart << favoured;
    ASSERT_EQ(ElementsIn(avoided), Names(s.unfavourable)) << chart << avoided;
    const NamingElements naming = NamingElementsOf(t);
    ASSERT_TRUE(naming.valid);
    ASSERT_EQ(Names(naming.favourable), Names(s.favourable)) << chart;
    ASSERT_EQ(Names(naming.unfavourable), Names(s.unfavourable)) << chart;
    ASSERT_EQ(naming.sentence, PlainNamingSentence(s)) << chart;
  }
  EXPECT_EQ(seen.size(), 5u);
  for (const auto& [verdict, count] : seen) EXPECT_GT(count, 0) << U(StrengthVerdictName(verdict));
}

// The hidden stems of the twelve branches (本气, 中气, 余气) as 《渊海子平》
// lists them, written out here apart from the method's own table: 子 癸; 丑 己
// 辛 癸; 寅 甲 丙 戊; 卯 乙; 辰 戊 癸 乙; 巳 丙 庚 戊; 午 丁 己; 未 己 乙 丁; 申
// 庚 壬 戊; 酉 辛; 戌 戊 丁 辛; 亥 壬 甲.
const char* const kBookHiddenStems[12] = {"癸", "己辛癸", "甲丙戊", "乙", "戊癸乙", "丙庚戊",
                                          "丁己", "己乙丁", "庚壬戊", "辛", "戊丁辛", "壬甲"};

// Whether a stem (by its character) is 印 or 比劫 of the day master.
bool SupportsDayMaster(const DayMasterStrength& s, const std::string& stem) {
  const int index = static_cast<int>(std::string("甲乙丙丁戊己庚辛壬癸").find(stem) / 3);
  const engine::Element e = StemElement(index);
  return e == s.element || e == ElementOfGroup(s.element, ElementGroup::Resource);
}

// 2,000 random birth moments of 1950-2030 (the sample bench's
// heduo-day-master-survey prints): the follow-weak verdict is rare and only
// ever given to a day master without a single 印 or 比劫 among the stems and
// the hidden stems of all four branches (as the book lists them); a day
// master that is the month's own element and has its 禄 among the branches is
// never 身弱 or 从弱. On this sample the method before these rules called 202
// charts (10.1 %) 从弱, and 35 of the 173 month-commanding charts 身弱.
TEST(DayMasterStrength, FollowWeakIsRareAndTrueAndTheMonthCommandIsNeverWeak) {
  std::mt19937 rng(19502030u);
  const std::int64_t first = calendar::DaysFromCivil(1950, 1, 1), last = calendar::DaysFromCivil(2030, 12, 31);
  const std::string stems = "甲乙丙丁戊己庚辛壬癸", branches = "子丑寅卯辰巳午未申酉戌亥";
  const std::string salaryOf[10] = {"寅", "卯", "巳", "午", "巳", "午", "申", "酉", "亥", "子"};
  constexpr int kCharts = 2000;
  int followWeak = 0, commanding = 0;
  std::map<StrengthVerdict, int> seen;
  for (int n = 0; n < kCharts; ++n) {
    const FourPillars pillars = fourPillarsOf(RandomMoment(rng, first, last));
    const DayMasterStrength s = AnalyseDayMasterStrength(pillars);
    ASSERT_TRUE(s.valid);
    ++seen[s.verdict];
    const std::string chart = U(pillars.year + " " + pillars.month + " " + pillars.day + " " + pillars.hour);
    const std::string text[4] = {U(pillars.year), U(pillars.month), U(pillars.day), U(pillars.hour)};
    bool supportingStem = false, hiddenRoot = false, salary = false;
    for (int p = 0; p < 4; ++p) {
      if (p != 2) supportingStem = supportingStem || SupportsDayMaster(s, text[p].substr(0, 3));
      const std::string branch = text[p].substr(3, 3);
      const std::string hidden = kBookHiddenStems[branches.find(branch) / 3];
      for (std::size_t k = 0; k < hidden.size(); k += 3)
        hiddenRoot = hiddenRoot || SupportsDayMaster(s, hidden.substr(k, 3));
      salary = salary || branch == salaryOf[stems.find(text[2].substr(0, 3)) / 3];
    }
    if (s.verdict == StrengthVerdict::FollowWeak) {
      ++followWeak;
      EXPECT_FALSE(supportingStem) << chart;
      EXPECT_FALSE(hiddenRoot) << chart;
    }
    if (s.element == s.seasonElement && salary) {
      ++commanding;
      EXPECT_TRUE(s.verdict == StrengthVerdict::Strong || s.verdict == StrengthVerdict::FollowStrong ||
                  s.verdict == StrengthVerdict::Balanced)
          << chart << " " << U(StrengthVerdictName(s.verdict)) << " " << s.support;
    }
  }
  EXPECT_LE(followWeak * 100, kCharts * 3);
  EXPECT_GT(followWeak, 0);    // the true follow still occurs
  EXPECT_GT(commanding, 100);  // the second rule was tried on enough charts
  // Neither side swallows the other.
  for (const StrengthVerdict v : {StrengthVerdict::Strong, StrengthVerdict::Weak, StrengthVerdict::Balanced})
    EXPECT_GT(seen[v] * 10, kCharts) << U(StrengthVerdictName(v));
}

// The hidden stems of every branch, as 《渊海子平》 lists them (one stem in 子
// 卯 酉, two in 午 亥, three elsewhere), in the order the header describes:
// the main qi is the branch's own element; the 中气 of a branch that is the
// start or the end of a trine is the trine's element; the 余气 is the element
// the month before leaves. The shares add up to the whole branch.
TEST(DayMasterStrength, HiddenStemsOfEveryBranch) {
  const std::string counts = "133133233132";              // 子 … 亥
  const char* branchElement = "水土木木土火火土金金土水";  // 子 … 亥
  const char* trineElement = "水金火木水金火木水金火木";   // 申子辰 水, 巳酉丑 金, 寅午戌 火, 亥卯未 木
  auto element = [](const char* list, int b) { return U(G(list).substr(2 * static_cast<std::size_t>(b), 2)); };
  for (int b = 0; b < 12; ++b) {
    const GbkText pillar = cycleName(b + 1);  // four equal pillars on this branch: no set, no trine
    const DayMasterStrength s = AnalyseDayMasterStrength({pillar, pillar, pillar, pillar});
    ASSERT_TRUE(s.valid) << b;
    const auto& hidden = s.branches[2].hidden;
    ASSERT_EQ(hidden.size(), static_cast<std::size_t>(counts[static_cast<std::size_t>(b)] - '0')) << b;
    auto elementOf = [&](std::size_t k) {
      return U(engine::ElementName(ElementOfGroup(s.element, hidden[k].group)));
    };
    EXPECT_EQ(elementOf(0), element(branchElement, b)) << b;
    if (b % 3 != 0 && hidden.size() > 1) {
      EXPECT_EQ(elementOf(1), element(trineElement, b)) << b;
    }
    if (hidden.size() == 3) {
      EXPECT_EQ(elementOf(2), element(branchElement, (b + 11) % 12)) << b;
    }
    int shares = 0;
    for (const auto& h : hidden) shares += h.share;
    EXPECT_EQ(shares, 10) << b;
  }
}

}  // namespace
}  // namespace heduo::calendar
