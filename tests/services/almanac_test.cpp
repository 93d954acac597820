#include "services/almanac.h"

#include <gtest/gtest.h>

#include <set>

#include "calendar/chinese_calendar.h"
#include "calendar/civil_date.h"
#include "support/test_support.h"
#include "services/knowledge.h"

namespace heduo::services {
namespace {

using test::G;
using test::U;

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

TEST(DayOfficers, FollowTheDayAndMonthBranches) {
  // 2012-02-03 is a 甲午 day of the 丑 month; 2012-02-04, the day of 立春, a 乙未 day of the 寅 month:
  // the officer repeats on the day a solar month begins, then runs on.
  EXPECT_EQ(U(services::DayOfficerName(services::DayOfficer(2012, 2, 3))), "执");
  EXPECT_EQ(U(services::DayOfficerName(services::DayOfficer(2012, 2, 4))), "执");
  EXPECT_EQ(U(services::DayOfficerName(services::DayOfficer(2012, 2, 5))), "破");
  EXPECT_EQ(services::DayOfficer(1800, 1, 1), -1);  // outside the calendar
}

// The officers run on by one a day and repeat on the day a solar month begins
// (a 节 before 23:00, or the next day: the day is read at 22:59:59), in any
// year the list covers.
TEST(DayOfficers, RepeatOnlyWhereASolarMonthBegins) {
  for (const int year : {services::kFirstLuckyDayYear, 1984, 2026, services::kLastLuckyDayYear}) {
    std::set<std::int64_t> repeats;
    for (int term = 1; term <= 23; term += 2) {  // 立春, 惊蛰 ... 大雪, 小寒
      const calendar::DateTime at = calendar::solarTermMoment(year, term);
      repeats.insert(calendar::DaysFromCivil(at.year, at.month, at.day) + (at.hour == 23 ? 1 : 0));
    }
    int previous = services::DayOfficer(year, 1, 1);
    ASSERT_GE(previous, 0) << year;
    int repeated = 0;
    for (int m = 1; m <= 12; ++m)
      for (int d = (m == 1 ? 2 : 1); d <= calendar::DaysInMonth(year, m); ++d) {
        const int officer = services::DayOfficer(year, m, d);
        const bool repeat = repeats.count(calendar::DaysFromCivil(year, m, d)) > 0;
        ASSERT_EQ(officer, repeat ? previous : (previous + 1) % 12) << year << "-" << m << "-" << d;
        repeated += repeat;
        previous = officer;
      }
    EXPECT_EQ(repeated, 12) << year;
  }
}

TEST(LuckyDays, ListFormAndRuleInAnyCoveredYear) {
  for (const int year : {services::kFirstLuckyDayYear, 2012, 2026, services::kLastLuckyDayYear}) {
    SCOPED_TRACE(year);
    const std::string list = U(services::LuckyDayList(year));
    const auto lines = SplitCrLf(list);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], std::to_string(year) + "年黄道吉日表");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(list.substr(list.size() - 6), "\r\n\r\n\r\n");  // three line breaks at the end
    const std::size_t days = lines.size() - 5;
    EXPECT_GE(days, 115u);  // four officers of twelve: about a third of the year
    EXPECT_LE(days, 130u);
    // Every listed day is lucky, every lucky day is listed, in date order,
    // each a whole line.
    std::size_t next = 2;
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= calendar::DaysInMonth(year, m); ++d) {
        if (!services::IsLuckyDay(year, m, d)) continue;
        ASSERT_LT(next, lines.size());
        const std::string line = U(services::LuckyDayLine(year, m, d));
        EXPECT_EQ(line.rfind(std::to_string(year) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日 农历", 0), 0u)
            << line;
        EXPECT_EQ(lines[next++], line);
      }
    EXPECT_EQ(next, lines.size() - 3);
  }
}

TEST(LuckyDays, YearsOutsideTheCalendarGiveNothing) {
  EXPECT_EQ(services::LuckyDayList(services::kFirstLuckyDayYear - 1), "");  // lunar dates begin on 1901-02-19
  EXPECT_EQ(services::LuckyDayList(services::kLastLuckyDayYear + 1), "");
  EXPECT_EQ(services::LuckyDayList(0), "");
  // The year a list opens on: the current one, or the nearest one covered.
  EXPECT_EQ(services::LuckyDayYearFor(2026), 2026);
  EXPECT_EQ(services::LuckyDayYearFor(1850), services::kFirstLuckyDayYear);
  EXPECT_EQ(services::LuckyDayYearFor(2100), services::kLastLuckyDayYear);
}

TEST(LuckyDays, DayLineForm) {
  // Lunar new year 2012: a Monday, a 癸未 day of a 30-day 正月.
  EXPECT_EQ(U(services::LuckyDayLine(2012, 1, 23)), "2012年1月23日 农历01月(大)01日  星期一 冲牛(丁丑)煞西  ");
  // The first day of the intercalary fourth month, a 壬午 day.
  EXPECT_EQ(U(services::LuckyDayLine(2012, 5, 21)), "2012年5月21日 农历04月(润)01日  星期一 冲鼠(丙子)煞北  ");
  // The last day of the 29-day twelfth month of 2011.
  EXPECT_NE(U(services::LuckyDayLine(2012, 1, 22)).find(" 农历12月(小)29日  "), std::string::npos);
  // Lunar new year 2026, a Tuesday; 正月 runs to 2026-03-18 (30 days).
  EXPECT_EQ(U(services::LuckyDayLine(2026, 2, 17)).rfind("2026年2月17日 农历01月(大)01日  星期二 冲", 0), 0u);
  EXPECT_NE(U(services::LuckyDayLine(2026, 3, 18)).find(" 农历01月(大)30日  "), std::string::npos);
}

// The size of the last lunar month of 2048, whose day 30 falls in 2049,
// comes from the calendar's table like every other.
TEST(LuckyDays, MonthSizeAtTheEndOfTheRange) {
  const auto day30 = calendar::CalendarLunarDate(2049, 1, 3);  // 2048-12-31 is day 27 of the eleventh month
  ASSERT_TRUE(day30);
  const std::string size = day30->day == 30 ? "(大)" : "(小)";
  EXPECT_NE(U(services::LuckyDayLine(2048, 12, 31)).find(" 农历11月" + size + "27日  "), std::string::npos)
      << U(services::LuckyDayLine(2048, 12, 31));
}

TEST(ZodiacYearTable, FollowsItsRule) {
  const GbkText table = services::ZodiacYearTable();
  EXPECT_EQ(table.size(), 1172u);
  const auto lines = SplitCrLf(U(table));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "鼠   牛   虎   兔   龙   蛇   马   羊   猴   鸡   狗   猪 ");
  EXPECT_EQ(lines[1], "子   丑   寅   卯   辰   巳   午   未   申   酉   戌   亥 ");
  EXPECT_EQ(lines[2], "1900 1901 1902 1903 1904 1905 1906 1907 1908 1909 1910 1911 ");
  EXPECT_EQ(lines[18], "2092 2093 2094 2095 2096 2097 2098 2099 2100 2101 2102 2103 ");
}

TEST(Conception, AnswersFromTheChart) {
  struct Case {
    const char* age;
    const char* wish;
    const char* name;
    const char* expected;
  } cases[] = {
      {"18", "小公主", "",
       "亲爱的网友,你好\r\n您如果想生个小公主，那么建议您在农历 今年 ：一月 三月   明年：二月 四月 五月 十一月 十二月  "
       "怀孕的话机会比较大！"},
      {"21", "小王子", "小红",
       "亲爱的小红,你好\r\n您如果想生个小王子，那么建议您在农历 今年 ：一月   明年：二月 三月 五月 八月  "
       "怀孕的话机会比较大！"},
      {"45", "小王子", "",
       "亲爱的网友,你好\r\n您如果想生个小王子，那么建议您在农历 今年 ：二月 三月 七月 九月 十一月 十二月   "
       "明年：一月 二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月  怀孕的话机会比较大！"},
      {" 22", "小王子", "", "亲爱的网友,你好\r\n"},
      {"22岁", "小王子", "", "亲爱的网友,你好\r\n"},
      {"17", "小王子", "", "亲爱的网友,你好\r\n"},
      {"46", "小王子", "", "亲爱的网友,你好\r\n"},
      {"22", "男孩", "", "亲爱的网友,你好\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(U(services::ConceptionAnswer(G(c.age), G(c.wish), G(c.name))), c.expected) << c.age;
}

TEST(ZodiacFortunes, KeysAndTexts) {
  const auto& keys = services::ZodiacFortuneKeys();
  EXPECT_EQ(U(keys[0]), "生肖鼠的2012年的运程 ");
  EXPECT_EQ(U(keys[11]), "生肖猪的2012年的运程 ");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto text = services::ZodiacFortune(keys[i]);
    ASSERT_TRUE(text.has_value()) << i;
    const auto lines = SplitCrLf(U(*text));
    EXPECT_EQ(lines[0], i == 0 ? "属鼠的人2012年龙年总体运势" : "属" + U(keys[i]).substr(6, 3) + "的人2012年总体运势");
    EXPECT_EQ(lines[2].rfind("断言：", 0), 0u);
    EXPECT_NE(U(*text).find("流年运程正月运程"), std::string::npos);
  }
  EXPECT_FALSE(services::ZodiacFortune(G("生肖鼠的2012年的运程")).has_value());  // the final blank is part of the key
}

TEST(Knowledge, TitlesAndPages) {
  const auto& titles = services::KnowledgeTitles();
  ASSERT_EQ(titles.size(), 366u);
  EXPECT_EQ(U(titles[5]), "姓名与运气");
  EXPECT_EQ(U(titles[7]), "81个数理含义详细解析");
  EXPECT_EQ(U(titles[365]), "改名要谨慎");
  EXPECT_EQ(services::KnowledgePagePath(366), "P20090828/page2/2009_05_09_366.htm");
  EXPECT_FALSE(services::Intro().intro.empty());
  EXPECT_FALSE(services::Intro().features.empty());
  EXPECT_FALSE(services::Intro().contact.empty());
}

TEST(Festivals, MonthsSeparatedByBlankLines) {
  const auto lines = SplitCrLf(U(services::FestivalList()));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " "), 11);
  EXPECT_NE(U(services::FestivalList()).find("[农历正月初一]"), std::string::npos);
}

}  // namespace
}  // namespace heduo::services
