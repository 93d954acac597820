#include "calendar/birth_moment.h"

#include <ctime>
#include <string>

#include "calendar/civil_date.h"

namespace heduo::calendar {
namespace {

GbkText TwoDigits(int v) {
  std::string s = std::to_string(v);
  if (v >= 0 && v <= 9) s.insert(s.begin(), '0');
  return GbkText(s);
}

// The number in a box: one to four digits with optional blanks around;
// -1 for anything else (the empty text included).
int BoxNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.size() > 4) return -1;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

DateProblem Problem(DateField f, const std::string& utf8) { return {false, f, gbk::Lit(utf8)}; }

}  // namespace

const GbkText& DateTexts::operator[](DateField f) const {
  switch (f) {
    case DateField::Year: return year;
    case DateField::Month: return month;
    case DateField::Day: return day;
    case DateField::Hour: return hour;
    case DateField::Minute: break;
  }
  return minute;
}

GbkText& DateTexts::operator[](DateField f) {
  return const_cast<GbkText&>(static_cast<const DateTexts&>(*this)[f]);
}

DateTexts DateTextsOf(int year, int month, int day, int hour, int minute) {
  return {GbkText(std::to_string(year)), TwoDigits(month), TwoDigits(day), TwoDigits(hour), TwoDigits(minute)};
}

DateTexts DateTextsNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTextsOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
}

DateProblem CheckBirthDate(const DateTexts& t) {
  const int y = BoxNumber(t.year);
  if (y < 0) return Problem(DateField::Year, "年份只能填写数字，例如 2024。");
  if (y < 1900 || y > 2100) return Problem(DateField::Year, "年份应在 1900 到 2100 之间。");
  const int m = BoxNumber(t.month);
  if (m < 0) return Problem(DateField::Month, "月份只能填写数字，例如 05。");
  if (m < 1 || m > 12) return Problem(DateField::Month, "月份应在 01 到 12 之间。");
  const int d = BoxNumber(t.day);
  if (d < 0) return Problem(DateField::Day, "日期只能填写数字，例如 12。");
  const int last = DaysInMonth(y, m);
  if (d < 1 || d > last)
    return Problem(DateField::Day, std::to_string(y) + "年" + std::to_string(m) + "月只有 " + std::to_string(last) +
                                       " 天，日期应在 01 到 " + std::to_string(last) + " 之间。");
  const int h = BoxNumber(t.hour);
  if (h < 0) return Problem(DateField::Hour, "小时只能填写数字，例如 08。");
  if (h > 23) return Problem(DateField::Hour, "小时应在 00 到 23 之间。");
  const int mi = BoxNumber(t.minute);
  if (mi < 0) return Problem(DateField::Minute, "分钟只能填写数字，例如 30。");
  if (mi > 59) return Problem(DateField::Minute, "分钟应在 00 到 59 之间。");
  return {};
}

BirthMoment BirthMomentOf(const DateTexts& boxes) {
  BirthMoment b;
  b.boxes = boxes;
  b.problem = CheckBirthDate(boxes);
  if (b.problem.ok) {
    b.moment = {BoxNumber(boxes.year), BoxNumber(boxes.month), BoxNumber(boxes.day), BoxNumber(boxes.hour),
                BoxNumber(boxes.minute), 0};
  }
  b.coverage = PillarCoverageOf(b.moment);
  return b;
}

GbkText BirthProblemText(const BirthMoment& birth) {
  if (!birth.problem.ok) return gbk::Lit("这个日期不存在：") + birth.problem.message;
  if (birth.coverage == PillarCoverage::OutOfRange) {
    const auto day = [](const DateTime& t) {
      return std::to_string(t.year) + "年" + std::to_string(t.month) + "月" + std::to_string(t.day) + "日";
    };
    return gbk::Lit("这个日期超出了历法的范围（" + day(kFirstPillarMoment) + "至" + day(kLastPillarMoment) +
                    "），排不出四柱八字。");
  }
  return {};
}

BirthMoment BirthMomentOf(const DateTime& t) {
  return BirthMomentOf(DateTextsOf(t.year, t.month, t.day, t.hour, t.minute));
}

}  // namespace heduo::calendar
