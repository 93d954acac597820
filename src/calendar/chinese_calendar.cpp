#include "calendar/chinese_calendar.h"

#include <array>
#include <cstdint>
#include <string>

#include "calendar/calendar_tables.h"
#include "calendar/civil_date.h"

namespace heduo::calendar {
namespace {


// ------------------------------------------------------------- civil dates

using calendar::DaysFromCivil;
using calendar::DaysInMonth;

constexpr bool IsValidDate(int y, int m, int d) {
  return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

constexpr int FloorMod(std::int64_t a, int n) { return static_cast<int>(((a % n) + n) % n); }

// ----------------------------------------------------------- solar terms

constexpr int kFirstTermYear = kSolarTerms[0].year;
constexpr int kTermYears = static_cast<int>(std::size(kSolarTerms));

struct Moment {
  int month, day, hour, minute, second, millisecond;
};

constexpr Moment Unpack(std::int64_t packed) {
  const auto part = [&](std::int64_t unit, int modulus) { return static_cast<int>(packed / unit % modulus); };
  return {part(100'000'000'000, 100), part(1'000'000'000, 100), part(10'000'000, 100), part(100'000, 100),
          part(1000, 100), part(1, 1000)};
}

constexpr std::int64_t kDayMs = 86'400'000;

// Milliseconds from 1 January 00:00:00 of the term's year to each term's
// instant, by term number − 1.
using YearTermMillis = std::array<std::int64_t, 24>;

constexpr std::array<YearTermMillis, kTermYears> kTermMillis = [] {
  std::array<YearTermMillis, kTermYears> all{};
  for (int i = 0; i < kTermYears; ++i) {
    const auto& row = kSolarTerms[i];
    for (int n = 0; n < 24; ++n) {
      const Moment m = Unpack(row.moments[n]);
      const auto dayOfYear = DaysFromCivil(row.year, m.month, m.day) - DaysFromCivil(row.year, 1, 1);
      all[i][n] = dayOfYear * kDayMs + ((m.hour * 60 + m.minute) * 60 + m.second) * std::int64_t{1000} + m.millisecond;
    }
  }
  return all;
}();

// Term numbers in the order they happen within a Gregorian year.
constexpr int kTermsInYearOrder[24] = {23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

constexpr bool TermTableIsSound() {
  for (int i = 0; i < kTermYears; ++i) {
    if (kSolarTerms[i].year != kFirstTermYear + i) return false;
    for (int n = 0; n < 24; ++n) {
      const Moment m = Unpack(kSolarTerms[i].moments[n]);
      if (!IsValidDate(kSolarTerms[i].year, m.month, m.day) || m.hour > 23 || m.minute > 59 || m.second > 59)
        return false;
    }
    for (int k = 1; k < 24; ++k)
      if (kTermMillis[i][kTermsInYearOrder[k] - 1] <= kTermMillis[i][kTermsInYearOrder[k - 1] - 1]) return false;
  }
  return true;
}
static_assert(kFirstTermYear == 1880 && kTermYears == 200, "solar terms cover 1880..2079");
static_assert(TermTableIsSound(), "solar-term moments must be real and in order within each year");

// --------------------------------------------------------- lunar calendar

constexpr std::int64_t kCalendarStart = DaysFromCivil(1901, 2, 19);

constexpr int LengthOf(const char* s) {
  int n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

constexpr std::size_t kMonthCount = [] {
  std::size_t n = 0;
  for (const auto& row : kLunarYears) n += static_cast<std::size_t>(LengthOf(row.lengths));
  return n;
}();

struct MonthStart {
  std::int32_t firstDay;  // days since 1901-02-19
  std::int16_t year;
  std::int8_t month;
  bool leap;
};

// Every month of the table in order, and after them the day that follows the
// table.
constexpr std::array<MonthStart, kMonthCount + 1> kMonths = [] {
  std::array<MonthStart, kMonthCount + 1> all{};
  std::size_t i = 0;
  std::int32_t day = 0;
  for (const auto& row : kLunarYears) {
    int number = 0;
    bool leapPlaced = false;
    for (int k = 0; row.lengths[k] != '\0'; ++k) {
      const bool leap = !leapPlaced && row.leapMonth != 0 && number == row.leapMonth;
      if (leap)
        leapPlaced = true;
      else
        ++number;
      all[i++] = {day, static_cast<std::int16_t>(row.year), static_cast<std::int8_t>(number), leap};
      day += row.lengths[k] == '1' ? 30 : 29;
    }
  }
  all[i] = {day, 0, 0, false};
  return all;
}();

constexpr bool LunarTableIsSound() {
  std::int64_t day = kCalendarStart;
  int year = 1901;
  std::size_t i = 0;
  for (const auto& row : kLunarYears) {
    const int months = LengthOf(row.lengths);
    if (row.year != year++ || DaysFromCivil(row.year, row.month, row.day) != day) return false;
    if (months != (row.leapMonth == 0 ? 12 : 13) || row.leapMonth < 0 || row.leapMonth > 12) return false;
    for (int k = 0; k < months; ++k, ++i) {
      if (row.lengths[k] != '0' && row.lengths[k] != '1') return false;
      day += row.lengths[k] == '1' ? 30 : 29;
    }
    // Numbering came out as 1..12 with the leap month after its namesake.
    if (kMonths[i - 1].month != 12) return false;
  }
  return year == 2050;
}
static_assert(LunarTableIsSound(), "lunar years must follow one another without gaps, 1901..2049");

// ---------------------------------------------------------------- names

constexpr const char* kStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char* kBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
constexpr const char* kAnimals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
constexpr const char* kNayin[30] = {
    "海中金", "炉中火", "大林木", "路边土", "剑锋金", "山头火", "涧下水", "城墙土", "白蜡金", "杨柳木",
    "泉中水", "屋上土", "霹雳火", "松柏木", "长流水", "沙中金", "山下火", "平地木", "壁上土", "金泊金",
    "佛灯火", "天河水", "大驿土", "钗钏金", "桑松木", "大溪水", "沙中土", "天上火", "石榴木", "大海水"};
constexpr const char* kTermNames[24] = {"立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满",
                                        "芒种", "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分",
                                        "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒"};
constexpr const char* kWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr const char* kMonthNames[12] = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "腊"};
constexpr const char* kNumerals[10] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kUnits[6] = {"年", "月", "日", "时", "分", "秒"};

// The GBK forms of the fixed names, made once on first use.
struct Names {
  std::array<GbkText, 61> cycle;  // [0] stays empty
  std::array<GbkText, 12> animals;
  std::array<GbkText, 30> nayin;
  std::array<GbkText, 24> terms;
  std::array<GbkText, 7> weekdays;
  std::array<GbkText, 12> months;
  std::array<GbkText, 31> days;  // [0] stays empty
  std::array<GbkText, 10> numerals;
  std::array<GbkText, 6> units;

  Names() {
    for (int i = 1; i <= 60; ++i) cycle[i] = gbk::Lit(kStems[(i - 1) % 10]) + gbk::Lit(kBranches[(i - 1) % 12]);
    for (int i = 0; i < 12; ++i) animals[i] = gbk::Lit(kAnimals[i]);
    for (int i = 0; i < 30; ++i) nayin[i] = gbk::Lit(kNayin[i]);
    for (int i = 0; i < 24; ++i) terms[i] = gbk::Lit(kTermNames[i]);
    for (int i = 0; i < 7; ++i) weekdays[i] = gbk::Lit(kWeekdays[i]);
    for (int i = 0; i < 12; ++i) months[i] = gbk::Lit(kMonthNames[i]);
    for (int i = 0; i < 10; ++i) numerals[i] = gbk::Lit(kNumerals[i]);
    for (int i = 0; i < 6; ++i) units[i] = gbk::Lit(kUnits[i]);
    const GbkText ten = gbk::Lit("十"), first = gbk::Lit("初"), twenty = gbk::Lit("廿");
    for (int d = 1; d <= 9; ++d) days[d] = first + numerals[d];
    days[10] = first + ten;
    for (int d = 11; d <= 19; ++d) days[d] = ten + numerals[d - 10];
    days[20] = numerals[2] + ten;
    for (int d = 21; d <= 29; ++d) days[d] = twenty + numerals[d - 20];
    days[30] = numerals[3] + ten;
  }
};

const Names& NameTables() {
  static const Names all;
  return all;
}

// The cycle place (1..60) of a stem 0..9 and a branch 0..11 of equal parity.
constexpr int CycleIndexFrom(int stem, int branch) { return FloorMod(6 * stem - 5 * branch, 60) + 1; }

}  // namespace

// ------------------------------------------------------------- date-times

bool IsValidDateTime(const DateTime& t) {
  return IsValidDate(t.year, t.month, t.day) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 59;
}

int WeekdayOf(const DateTime& t) {
  if (!IsValidDate(t.year, t.month, t.day)) return 0;
  return FloorMod(DaysFromCivil(t.year, t.month, t.day) + 4, 7) + 1;  // 1970-01-01 was a Thursday
}

// ------------------------------------------------------------ lunar dates

std::optional<LunarDate> CalendarLunarDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return std::nullopt;
  const std::int64_t offset = DaysFromCivil(year, month, day) - kCalendarStart;
  if (offset < 0 || offset >= kMonths[kMonthCount].firstDay) return std::nullopt;
  // A mean month is 29.5306 days: the estimate is off by at most one month.
  auto i = static_cast<std::size_t>(offset * 10000 / 295306);
  if (i >= kMonthCount) i = kMonthCount - 1;
  while (kMonths[i].firstDay > offset) --i;
  while (kMonths[i + 1].firstDay <= offset) ++i;
  const MonthStart& m = kMonths[i];
  return LunarDate{m.year, m.month, static_cast<int>(offset - m.firstDay) + 1, m.leap};
}

bool lunarDateOf(const DateTime& t, LunarDate& out) {
  if (t.year > 2048) return false;
  const auto date = CalendarLunarDate(t.year, t.month, t.day);
  if (!date) return false;
  out = *date;
  return true;
}

// ------------------------------------------------------------ four pillars

PillarCoverage PillarCoverageOf(const DateTime& t) {
  if (!IsValidDateTime(t) || t == kNullDate) return PillarCoverage::InvalidMoment;
  return t < kFirstPillarMoment || t > kLastPillarMoment ? PillarCoverage::OutOfRange : PillarCoverage::Covered;
}

FourPillars fourPillarsOf(const DateTime& t, bool* ok) {
  if (PillarCoverageOf(t) != PillarCoverage::Covered) {
    if (ok) *ok = false;
    return {};
  }
  // The latest term of this year that has begun (0: none yet, before 小寒):
  // the moment is the instant at the start of its second.
  const YearTermMillis& terms = kTermMillis[t.year - kFirstTermYear];
  const std::int64_t dayNumber = DaysFromCivil(t.year, t.month, t.day);
  const std::int64_t msOfYear = (dayNumber - DaysFromCivil(t.year, 1, 1)) * kDayMs +
                                ((t.hour * 60 + t.minute) * 60 + t.second) * std::int64_t{1000};
  int latest = 0;
  for (const int number : kTermsInYearOrder) {
    if (terms[number - 1] > msOfYear) break;
    latest = number;
  }

  // Year: the pillar year starts at 立春.
  int yearIndex = FloorMod(t.year - 4, 60) + 1;
  const bool springBegun = latest >= 1 && latest <= 22;
  if (!springBegun) yearIndex = yearIndex == 1 ? 60 : yearIndex - 1;

  // Month: the branch of the latest month-starting term (the odd numbers and
  // 小寒); 子 before 小寒. The 寅 month of a year with stem 甲 or 己 is 丙寅
  // and the stems run on from there.
  int branch = 0;  // 子
  if (latest == 23 || latest == 24)
    branch = 1;  // 丑
  else if (latest >= 1)
    branch = (2 + (latest - 1) / 2) % 12;  // 立春, 雨水 -> 寅; … 大雪, 冬至 -> 子
  const int yearStem = (yearIndex - 1) % 10;
  const int firstMonthStem = (yearStem % 5) * 2 + 2;
  const int monthStem = (firstMonthStem + FloorMod(branch - 2, 12)) % 10;
  const int monthIndex = CycleIndexFrom(monthStem, branch);

  // Day: 1901-01-01 is 己卯 (16); the day changes at 23:00.
  int dayIndex = FloorMod(dayNumber - DaysFromCivil(1901, 1, 1) + 15, 60) + 1;
  if (t.hour == 23) dayIndex = dayIndex % 60 + 1;

  // Hour: 子 is 23:00-00:59; the 子 hour of a day with stem 甲 or 己 is 甲子.
  const int hourBranch = (t.hour + 1) / 2 % 12;
  const int hourStem = ((dayIndex - 1) % 10 % 5 * 2 + hourBranch) % 10;
  const int hourIndex = CycleIndexFrom(hourStem, hourBranch);

  if (ok) *ok = true;
  const auto& cycle = NameTables().cycle;
  return {cycle[yearIndex], cycle[monthIndex], cycle[dayIndex], cycle[hourIndex]};
}

// -------------------------------------------------------- cycle and names

GbkText cycleName(int index) { return index >= 1 && index <= 60 ? NameTables().cycle[index] : GbkText(); }

int CycleIndexOf(std::string_view name) {
  const auto& cycle = NameTables().cycle;
  for (int i = 1; i <= 60; ++i)
    if (cycle[i] == name) return i;
  return 0;
}

Zodiac zodiacOf(int year) {
  const int index = FloorMod(year - 4, 12) + 1;
  return {NameTables().animals[index - 1], index};
}

GbkText nayinOf(std::string_view cycleName) {
  const int index = CycleIndexOf(cycleName);
  return index == 0 ? GbkText() : NameTables().nayin[(index - 1) / 2];
}

PreciseMoment SolarTermInstant(int year, int number) {
  if (year < kFirstTermYear || year >= kFirstTermYear + kTermYears || number < 1 || number > 24) return {kNullDate, 0};
  const Moment m = Unpack(kSolarTerms[year - kFirstTermYear].moments[number - 1]);
  return {{year, m.month, m.day, m.hour, m.minute, m.second}, m.millisecond};
}

DateTime solarTermMoment(int year, int number) {
  PreciseMoment instant = SolarTermInstant(year, number);
  if (instant.millisecond == 0) return instant.time;
  // Round up to the next whole second, carrying into the following day where
  // the term falls within the last second of one.
  DateTime& t = instant.time;
  int secondOfDay = (t.hour * 60 + t.minute) * 60 + t.second + 1;
  if (secondOfDay == 86400) {
    calendar::CivilFromDays(DaysFromCivil(t.year, t.month, t.day) + 1, t.year, t.month, t.day);
    secondOfDay = 0;
  }
  t.hour = secondOfDay / 3600, t.minute = secondOfDay / 60 % 60, t.second = secondOfDay % 60;
  return t;
}

GbkText weekdayName(int number) { return number >= 1 && number <= 7 ? NameTables().weekdays[number - 1] : GbkText(); }

GbkText solarTermName(int number) { return number >= 1 && number <= 24 ? NameTables().terms[number - 1] : GbkText(); }

GbkText lunarMonthName(int month) { return month >= 1 && month <= 12 ? NameTables().months[month - 1] : GbkText(); }

GbkText lunarDayName(int day) { return day >= 1 && day <= 30 ? NameTables().days[day] : GbkText(); }

GbkText lunarYearDigits(int year) {
  if (year < 0) return {};
  GbkText text;
  for (const char digit : std::to_string(year)) text += NameTables().numerals[digit - '0'];
  return text;
}

// ------------------------------------------------------ display and input

GbkText dateTimeText(const DateTime& t) {
  const auto& unit = NameTables().units;
  GbkText text = gbk::Number(t.year) + unit[0] + gbk::Number(t.month) + unit[1] + gbk::Number(t.day) + unit[2];
  const int shown = t.second != 0 ? 3 : t.minute != 0 ? 2 : t.hour != 0 ? 1 : 0;
  const int parts[3] = {t.hour, t.minute, t.second};
  for (int i = 0; i < shown; ++i) text += std::to_string(parts[i]) + unit[3 + i];
  return text;
}

DateTime parseDateTime(std::string_view text) {
  const auto& unit = NameTables().units;
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isSeparator = [](char c) { return c == '-' || c == '/' || c == '.' || c == ':'; };
  auto unitAt = [&](std::size_t i) {
    for (int k = 0; k < 6; ++k)
      if (text.substr(i, 2) == unit[k]) return k;
    return -1;
  };

  int value[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  while (true) {
    if (count == 6 || i >= text.size() || !isDigit(text[i])) return kNullDate;
    int digits = 0;
    long long v = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      if (++digits > 9) return kNullDate;
      v = v * 10 + (text[i] - '0');
    }
    value[count++] = static_cast<int>(v);
    // After a number: its own unit, or a separator, or the end of the text.
    const std::size_t numberEnd = i;
    bool endsWithSeparator = false;
    if (const int u = unitAt(i); u >= 0) {
      if (u != count - 1) return kNullDate;
      i += 2;
    } else {
      while (i < text.size() && isBlank(text[i])) ++i;
      if (i < text.size() && isSeparator(text[i])) ++i, endsWithSeparator = true;
    }
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) {
      if (endsWithSeparator) return kNullDate;
      break;
    }
    if (i == numberEnd) return kNullDate;  // something that is neither unit nor separator
  }
  if (count < 3) return kNullDate;
  const DateTime t{value[0], value[1], value[2], value[3], value[4], value[5]};
  return IsValidDateTime(t) ? t : kNullDate;
}

engine::Element StemElement(int stem) {
  using E = engine::Element;
  static constexpr E kElements[10] = {E::Wood, E::Wood, E::Fire, E::Fire, E::Earth,
                                      E::Earth, E::Metal, E::Metal, E::Water, E::Water};
  return stem >= 0 && stem < 10 ? kElements[stem] : E::None;
}

engine::Element BranchElement(int branch) {
  using E = engine::Element;
  static constexpr E kElements[12] = {E::Water, E::Earth, E::Wood, E::Wood, E::Earth, E::Fire,
                                      E::Fire,  E::Earth, E::Metal, E::Metal, E::Earth, E::Water};
  return branch >= 0 && branch < 12 ? kElements[branch] : E::None;
}

}  // namespace heduo::calendar
