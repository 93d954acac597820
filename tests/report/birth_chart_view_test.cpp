#include "report/birth_chart_view.h"

#include <gtest/gtest.h>

#include "calendar/day_master_strength.h"
#include "support/test_support.h"

namespace heduo::report {
namespace {

using test::G;
using test::U;

calendar::BirthMoment Birth(const char* y, const char* mo, const char* d, const char* h, const char* mi) {
  return calendar::BirthMomentOf(calendar::DateTexts{G(y), G(mo), G(d), G(h), G(mi)});
}

std::vector<std::string> Rows(const BirthChartView& v) {
  std::vector<std::string> out;
  for (const auto& r : v.elementRows) out.push_back(U(r));
  return out;
}

TEST(BirthChartView, ChartOfAGoodDate) {
  const BirthChartView v = FillBirthChartView(Birth("2012", "05", "12", "12", "12"));
  EXPECT_EQ(U(v.analysis),
            "\r\n公历日期:2012年05月12日 12时\r\n农历日期:2012年4月22日 12时\r\n\r\n八字四柱:壬辰 乙巳 癸酉 戊午\r\n"
            "八字五行:水,土,木,火,水,金,土,火,");
  ASSERT_TRUE(v.advice.has_value());
  EXPECT_EQ(U(*v.advice).rfind("\r\n壬辰年，属相(生肖)：龙\r\n龙年出生的人取名偏旁部首：\r\n宜：水、金", 0), 0u);
  EXPECT_EQ(Rows(v), (std::vector<std::string>{"--------", "【金】1", "【木】1", "【水】2", "【火】2", "【土】2",
                                               "--------"}));
  EXPECT_TRUE(v.selectedRows.empty());
  EXPECT_TRUE(v.missingLabel.empty());
}

TEST(BirthChartView, MinutesPlayNoPartAndMissingElementsAreMarked) {
  const BirthChartView v = FillBirthChartView(Birth("1984", "03", "01", "12", "30"));
  EXPECT_NE(U(v.analysis).find("八字四柱:甲子 丙寅 甲午 庚午"), std::string::npos);
  ASSERT_TRUE(v.advice.has_value());
  EXPECT_EQ(U(*v.advice).rfind("\r\n甲子年，属相(生肖)：鼠\r\n鼠年出生的人取名偏旁部首：\r\n宜：", 0), 0u);
  EXPECT_EQ(U(*v.advice).find("<br>"), std::string::npos);
  EXPECT_EQ(v.selectedRows, std::vector<int>{5});
  EXPECT_EQ(U(v.missingLabel), "五行缺： 土");
}

TEST(BirthChartView, BeforeLichunTheAdviceIsThePreviousYears) {
  const BirthChartView v = FillBirthChartView(Birth("2024", "01", "20", "10", "00"));
  ASSERT_TRUE(v.advice.has_value());
  EXPECT_EQ(U(*v.advice).rfind("\r\n癸卯年，属相(生肖)：兔", 0), 0u);
}

TEST(BirthChartView, CoverageOfTheTypedMoment) {
  EXPECT_EQ(FillBirthChartView(Birth("2012", "05", "12", "12", "12")).coverage, calendar::PillarCoverage::Covered);
  EXPECT_EQ(FillBirthChartView(Birth("2012", "13", "40", "12", "00")).coverage, calendar::PillarCoverage::InvalidMoment);
  // 2049 and 2100 are years the boxes take but the calendar does not cover;
  // 1800 and 9999 are not years the boxes take at all.
  const std::pair<const char*, calendar::PillarCoverage> years[] = {
      {"2049", calendar::PillarCoverage::OutOfRange}, {"2100", calendar::PillarCoverage::OutOfRange},
      {"1800", calendar::PillarCoverage::InvalidMoment}, {"9999", calendar::PillarCoverage::InvalidMoment}};
  for (const auto& [year, coverage] : years) {
    const BirthChartView v = FillBirthChartView(Birth(year, "06", "01", "12", "00"));
    EXPECT_EQ(v.coverage, coverage) << year;
    EXPECT_FALSE(v.advice.has_value()) << year;
  }
}

// A date without pillars is said in one line; nothing is counted or marked
// as missing.
TEST(BirthChartView, ADateWithoutPillarsIsSaidInOneLine) {
  const BirthChartView v = FillBirthChartView(Birth("2012", "13", "40", "12", "00"));
  EXPECT_EQ(U(v.analysis), "\r\n这个日期不存在：月份应在 01 到 12 之间。");
  EXPECT_FALSE(v.advice.has_value());
  EXPECT_TRUE(v.elementRows.empty());
  EXPECT_TRUE(v.selectedRows.empty());
  EXPECT_TRUE(v.missingLabel.empty());
  EXPECT_TRUE(v.strength.empty());
  // A good date carries the section of the day master's strength: the one
  // sentence names follow, then the plain sentence of the naming API.
  const BirthChartView good = FillBirthChartView(Birth("2012", "05", "12", "12", "12"));
  ASSERT_GE(good.strength.size(), 3u);
  EXPECT_EQ(U(good.strength[0]), "喜用神（日主强弱法）：");
  EXPECT_EQ(U(good.strength[1]).rfind(U(calendar::NamingBasisMark()), 0), 0u);
  EXPECT_EQ(good.strength[2], calendar::NamingElementsOf(calendar::DateTime{2012, 5, 12, 12, 0, 0}).sentence);
}

TEST(BirthChartView, AdviceTable) {
  EXPECT_EQ(U(report::NamingAdvice(1)),
            "甲子年，属相(生肖)：鼠<br>鼠年出生的人取名偏旁部首：<br>宜：宀、米、豆、鱼、艹、金、玉、人、木、月、田、钅等部首为吉"
            "<br>忌：山、刀、力、弓、土、穴、心、石、皮、氵、马、酉、才、火、车等部首");
  EXPECT_EQ(U(report::NamingAdvice(29)).rfind("壬辰年，属相(生肖)：龙", 0), 0u);
  EXPECT_EQ(U(report::NamingAdvice(60)).rfind("癸亥年，属相(生肖)：猪", 0), 0u);
  EXPECT_EQ(report::NamingAdvice(0), "");
  EXPECT_EQ(report::NamingAdvice(61), "");
}

}  // namespace
}  // namespace heduo::report
