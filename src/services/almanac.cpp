#include "services/almanac.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/chinese_calendar.h"
#include "calendar/civil_date.h"
#include "engine/gbk_lines.h"
#include "resources/resources.h"

namespace heduo::services {
namespace {

GbkText L(std::string_view utf8) { return gbk::Lit(utf8); }

constexpr const char* kStems = "甲乙丙丁戊己庚辛壬癸";
constexpr const char* kBranches = "子丑寅卯辰巳午未申酉戌亥";
constexpr const char* kAnimals = "鼠牛虎兔龙蛇马羊猴鸡狗猪";

// The k-th character (0-based) of a UTF-8 text of Chinese characters.
GbkText Nth(const char* utf8, int k) { return L(std::string_view(utf8).substr(static_cast<std::size_t>(k) * 3, 3)); }

GbkText TwoDigits(int v) { return (v < 10 ? GbkText("0") : GbkText()) + gbk::Number(v); }

// Branch index (0 = 子) of the second character of a cycle name.
int BranchOf(const GbkText& cycle) {
  const int index = calendar::CycleIndexOf(cycle);
  return index == 0 ? -1 : (index - 1) % 12;
}

// The pillars of a day, taken late in the day so that the day of a month's
// 节 already belongs to the new month, but before 23:00 when the day
// pillar moves on.
calendar::FourPillars DayPillars(int year, int month, int day) { return calendar::fourPillarsOf({year, month, day, 22, 59, 59}); }

using calendar::DaysInMonth;

// Adds n days to a date.
calendar::DateTime AddDays(calendar::DateTime t, int n) {
  calendar::CivilFromDays(calendar::DaysFromCivil(t.year, t.month, t.day) + n, t.year, t.month, t.day);
  return t;
}

// 大 for a lunar month of 30 days, 小 for 29, 润 for an intercalary month.
// Day 30 of the last months of 2048 falls in 2049, beyond lunarDateOf but
// within the calendar's table.
GbkText MonthSize(const calendar::DateTime& t, const calendar::LunarDate& d) {
  if (d.leap) return L("润");
  const calendar::DateTime day30 = AddDays(t, 30 - d.day);
  const auto last = calendar::CalendarLunarDate(day30.year, day30.month, day30.day);
  return (last && last->month == d.month && last->leap == d.leap && last->day == 30) ? L("大") : L("小");
}

}  // namespace

int DayOfficer(int year, int month, int day) {
  const calendar::FourPillars p = DayPillars(year, month, day);
  const int dayBranch = BranchOf(p.day), monthBranch = BranchOf(p.month);
  if (dayBranch < 0 || monthBranch < 0) return -1;
  return ((dayBranch - monthBranch) % 12 + 12) % 12;
}

const GbkText& DayOfficerName(int officer) {
  static const std::array<GbkText, 13> names = {L("建"), L("除"), L("满"), L("平"), L("定"), L("执"), L("破"),
                                                L("危"), L("成"), L("收"), L("开"), L("闭"), GbkText()};
  return names[officer >= 0 && officer < 12 ? static_cast<std::size_t>(officer) : 12];
}

bool IsLuckyDay(int year, int month, int day) {
  const int officer = DayOfficer(year, month, day);
  return officer == 1 || officer == 4 || officer == 8 || officer == 10;  // 除 定 成 开
}

GbkText LuckyDayLine(int year, int month, int day) {
  const calendar::DateTime t{year, month, day, 12, 0, 0};
  calendar::LunarDate d;
  if (!calendar::lunarDateOf(t, d)) return {};
  const calendar::FourPillars p = DayPillars(year, month, day);
  const int index = calendar::CycleIndexOf(p.day);
  if (index == 0) return {};
  const int stem = (index - 1) % 10, branch = (index - 1) % 12;
  const int clashBranch = (branch + 6) % 12;
  // The 煞 direction of the day's branch group: 申子辰 南, 寅午戌 北, 亥卯未 西, 巳酉丑 东.
  static constexpr const char* kSha[12] = {"南", "东", "北", "西", "南", "东", "北", "西", "南", "东", "北", "西"};
  static constexpr const char* kWeekdays[8] = {"", "日", "一", "二", "三", "四", "五", "六"};
  GbkText line = gbk::Number(year) + L("年") + gbk::Number(month) + L("月") + gbk::Number(day) + L("日") +
                 " " + L("农历") + TwoDigits(d.month) + L("月") + "(" + MonthSize(t, d) + ")" + TwoDigits(d.day) +
                 L("日") + "  " + L("星期") + L(kWeekdays[calendar::WeekdayOf(t)]) + " " + L("冲") + Nth(kAnimals, clashBranch) +
                 "(" + Nth(kStems, (stem + 4) % 10) + Nth(kBranches, clashBranch) + ")" + L("煞") + L(kSha[branch]) +
                 "  ";
  return line;
}

int LuckyDayYearFor(int currentYear) { return std::clamp(currentYear, kFirstLuckyDayYear, kLastLuckyDayYear); }

GbkText LuckyDayList(int year) {
  if (year < kFirstLuckyDayYear || year > kLastLuckyDayYear) return {};
  GbkText out = gbk::Number(year) + L("年黄道吉日表") + "\r\n\r\n";
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= DaysInMonth(year, month); ++day)
      if (IsLuckyDay(year, month, day)) out += LuckyDayLine(year, month, day) + "\r\n";
  return out + "\r\n\r\n";
}

const GbkText& FestivalList() {
  static const GbkText text = engine::GbkBlock(resources::Festivals());
  return text;
}

GbkText ZodiacYearTable() {
  auto spread = [](const char* chars) {
    GbkText line;
    for (int k = 0; k < 12; ++k) line += Nth(chars, k) + (k < 11 ? "   " : " ");
    return line;
  };
  GbkText out = spread(kAnimals) + "\r\n" + spread(kBranches);
  for (int k = 0; k <= 16; ++k) {
    out += "\r\n";
    for (int y = 0; y < 12; ++y) out += gbk::Number(1900 + 12 * k + y) + " ";
  }
  return out;
}

GbkText ConceptionAnswer(std::string_view ageText, std::string_view wishText, std::string_view name) {
  static const std::vector<GbkText> chart = engine::GbkLines(resources::ConceptionChart());  // "AGE\tLETTERS"
  static const char* kMonths[12] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                    "七月", "八月", "九月", "十月", "十一月", "十二月"};
  const GbkText greeting = name.empty() ? L("亲爱的网友,你好") : L("亲爱的") + GbkText(name) + L(",你好");
  int age = 0;
  const bool exactAge = ageText.size() == 2 && ageText[0] >= '1' && ageText[0] <= '4' && ageText[1] >= '0' &&
                        ageText[1] <= '9' && (age = (ageText[0] - '0') * 10 + (ageText[1] - '0')) >= 18 && age <= 45;
  char wanted = 0;
  if (wishText == L("小王子")) wanted = 'B';
  if (wishText == L("小公主")) wanted = 'G';
  if (!exactAge || !wanted) return greeting + "\r\n";
  auto months = [&](int a) {
    GbkText out;
    for (int m = 0; m < 12; ++m) {
      const bool match = a == 46 || (static_cast<std::size_t>(a - 18) < chart.size() &&
                                     chart[static_cast<std::size_t>(a - 18)].size() == 15 &&
                                     chart[static_cast<std::size_t>(a - 18)][3 + static_cast<std::size_t>(m)] == wanted);
      if (match) out += (out.empty() ? "" : " ") + L(kMonths[m]);
    }
    return out;
  };
  return greeting + "\r\n" + L("您如果想生个") + GbkText(wishText) + L("，那么建议您在农历 今年 ：") + months(age) +
         "   " + L("明年：") + months(age + 1) + "  " + L("怀孕的话机会比较大！");
}

const std::array<GbkText, 12>& ZodiacFortuneKeys() {
  static const std::array<GbkText, 12> keys = [] {
    std::array<GbkText, 12> k;
    for (int i = 0; i < 12; ++i) k[static_cast<std::size_t>(i)] = L("生肖") + Nth(kAnimals, i) + L("的2012年的运程 ");
    return k;
  }();
  return keys;
}

std::optional<GbkText> ZodiacFortune(std::string_view key) {
  const auto& keys = ZodiacFortuneKeys();
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (key == keys[i]) return engine::GbkBlock(resources::ZodiacFortune(static_cast<int>(i) + 1));
  return std::nullopt;
}

}  // namespace heduo::services
