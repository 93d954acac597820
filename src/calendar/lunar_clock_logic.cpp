#include "calendar/lunar_clock_logic.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "calendar/civil_date.h"
#include "engine/text_ops.h"

namespace heduo::calendar {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

using calendar::CivilFromDays;
using calendar::DaysFromCivil;

std::int64_t SecondsOf(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

GbkText Number(std::int64_t n) { return gbk::Number(n); }

GbkText Lit(const char* utf8) { return gbk::Lit(utf8); }

// A coordinate cut to whole pixels; a value within rounding noise of a whole
// number is that number (cos 270° is −1.8e−16 in doubles, not 0).
int ToPixel(double v) {
  const double nearest = std::round(v);
  if (std::fabs(v - nearest) < 1e-9) return static_cast<int>(nearest);
  return static_cast<int>(std::trunc(v));
}

}  // namespace

// ------------------------------------------------------------ time arithmetic

std::int64_t SecondsBetween(const DateTime& from, const DateTime& to) {
  if (!IsValidDateTime(from) || !IsValidDateTime(to)) return 0;
  return SecondsOf(to) - SecondsOf(from);
}

DateTime AddSeconds(const DateTime& t, std::int64_t seconds) {
  if (!IsValidDateTime(t)) return kNullDate;
  const std::int64_t s = SecondsOf(t) + seconds;
  if (s < SecondsOf(kNullDate) || s > SecondsOf(kLargestDateTime)) return kNullDate;
  const std::int64_t days = (s >= 0 ? s : s - (kSecondsPerDay - 1)) / kSecondsPerDay;
  const auto rest = static_cast<int>(s - days * kSecondsPerDay);
  DateTime out;
  CivilFromDays(days, out.year, out.month, out.day);
  out.hour = rest / 3600;
  out.minute = rest / 60 % 60;
  out.second = rest % 60;
  return out;
}

// ---------------------------------------------------------------- the clock

int HourHandAngle(int hour, int minute) {
  const int h = hour > 12 ? hour - 12 : hour;
  // Floor division, so that a negative typed minute still steps evenly.
  const int sixths = minute >= 0 ? minute / 6 : -((-minute + 5) / 6);
  return 3 * (10 * h + sixths - 30);
}

int MinuteHandAngle(int minute) { return 6 * (minute - 15); }

int SecondHandAngle(int second) { return 6 * (second - 15); }

Pixel HandEnd(int width, int height, int degrees, int inset) {
  const int cx = width / 2, cy = height / 2;
  const double a = (degrees % 360) * std::numbers::pi / 180.0;
  return {ToPixel(cx + (cx - inset) * std::cos(a)), ToPixel(cy + (cy - inset) * std::sin(a))};
}

ClockHands ClockHandsAt(int width, int height, int hour, int minute, int second) {
  ClockHands hands;
  hands.centre = {width / 2, height / 2};
  const auto line = [&](int degrees, int inset) {
    return HandLine{hands.centre, HandEnd(width, height, degrees, inset)};
  };
  hands.hour = line(HourHandAngle(hour, minute), kHourHandInset);
  hands.minute = line(MinuteHandAngle(minute), kMinuteHandInset);
  hands.second = line(SecondHandAngle(second), kSecondHandInset);
  hands.tail = line(SecondHandAngle(second), kTailInset);
  return hands;
}

// ------------------------------------------------------------ world clocks

const std::array<GbkText, kWorldClockCount>& WorldClockCaptions() {
  static const std::array<GbkText, kWorldClockCount> captions = {
      gbk::Lit("中国北京标准时间:"), gbk::Lit("英国伦敦标准时间:"), gbk::Lit("西雅图标准时间:"),
      gbk::Lit("美国纽约标准时间:")};
  return captions;
}

GbkText ClockLine(const DateTime& t) { return dateTimeText(t) + " " + weekdayName(WeekdayOf(t)); }

std::array<GbkText, kWorldClockCount> WorldClockLines(const DateTime& now) {
  std::array<GbkText, kWorldClockCount> lines;
  for (int i = 0; i < kWorldClockCount; ++i)
    lines[static_cast<std::size_t>(i)] = ClockLine(AddSeconds(now, kWorldClockOffsets[static_cast<std::size_t>(i)] * 3600));
  return lines;
}

const std::vector<GbkText>& TimeZoneNames() {
  static const char* const kZones[] = {
      "(GMT-12:00) 日界线西",
      "(GMT-11:00)中途岛，萨摩亚群岛",
      "(GMT-10:00)夏威夷",
      "(GMT-09:00)阿拉斯加",
      "(GMT-08:00)太平洋时间(美国和加拿大)",
      "(GMT-08:00)蒂华纳，下加利福尼亚州",
      "(GMT-07:00)亚利桑那",
      "(GMT-07:00)奇瓦瓦，拉巴斯，马萨特兰",
      "(GMT-07:00)山地时间(美国和加拿大)",
      "(GMT-06:00)中美洲",
      "(GMT-06:00)中部时间(美国和加拿大)",
      "(GMT-06:00)瓜达拉哈拉，墨西哥城，蒙特雷",
      "(GMT-06:00)萨斯喀彻温",
      "(GMT-05:00)波哥大，利马，基多",
      "(GMT-05:00)东部时间(美国和加拿大)",
      "(GMT-05:00)印第安纳州(东部)",
      "(GMT-04:00)大西洋时间(加拿大)",
      "(GMT-04:00)加拉加斯，拉巴斯",
      "(GMT-04:00)圣地亚哥",
      "(GMT-03:30)纽芬兰",
      "(GMT-03:00)巴西利亚",
      "(GMT-03:00)布宜诺斯艾利斯，乔治敦",
      "(GMT-03:00)格陵兰",
      "(GMT-02:00)中大西洋",
      "(GMT-01:00)亚速尔群岛",
      "(GMT-01:00)佛得角群岛",
      "(GMT)卡萨布兰卡，蒙罗维亚，雷克雅未克",
      "(GMT)格林威治标准时间：都柏林，爱丁堡，里斯本，伦敦",
      "(GMT+01:00)阿姆斯特丹，柏林，伯尔尼，罗马，斯德哥尔摩，维也纳",
      "(GMT+01:00)贝尔格莱德，布拉迪斯拉发，布达佩斯，卢布尔雅那，布拉格",
      "(GMT+01:00)布鲁塞尔，哥本哈根，马德里，巴黎",
      "(GMT+01:00)萨拉热窝，斯科普里，华沙，萨格勒布",
      "(GMT+01:00)中非西部",
      "(GMT+02:00)安曼",
      "(GMT+02:00)雅典，布加勒斯特，伊斯坦布尔",
      "(GMT+02:00)贝鲁特",
      "(GMT+02:00)开罗",
      "(GMT+02:00)哈拉雷，比勒陀利亚",
      "(GMT+02:00)赫尔辛基，基辅，里加，索非亚，塔林，维尔纽斯",
      "(GMT+02:00)耶路撒冷",
      "(GMT+03:00)巴格达",
      "(GMT+03:00)科威特，利雅得",
      "(GMT+03:00)莫斯科，圣彼得堡，伏尔加格勒",
      "(GMT+03:00)内罗毕",
      "(GMT+03:00)第比利斯",
      "(GMT+03:30)德黑兰",
      "(GMT+04:00)阿布扎比，马斯喀特",
      "(GMT+04:00)巴库",
      "(GMT+04:00)埃里温",
      "(GMT+04:30)喀布尔",
      "(GMT+05:00)叶卡捷琳堡",
      "(GMT+05:00)伊斯兰堡，卡拉奇，塔什干",
      "(GMT+05:30)金奈，加尔各答，孟买，新德里",
      "(GMT+05:45)加德满都",
      "(GMT+06:00)阿拉木图，新西伯利亚",
      "(GMT+06:00)阿斯塔纳，达卡",
      "(GMT+06:30)仰光",
      "(GMT+07:00)曼谷，河内，雅加达",
      "(GMT+07:00)克拉斯诺亚尔斯克",
      "(GMT+08:00)北京，重庆，香港特别行政区，乌鲁木齐",
      "(GMT+08:00)伊尔库茨克，乌兰巴托",
      "(GMT+08:00)吉隆坡，新加坡",
      "(GMT+08:00)珀斯",
      "(GMT+08:00)台北",
      "(GMT+09:00)大阪，札幌，东京",
      "(GMT+09:00)首尔",
      "(GMT+09:00)雅库茨克",
      "(GMT+09:30)阿德莱德",
      "(GMT+09:30)达尔文",
      "(GMT+10:00)布里斯班",
      "(GMT+10:00)堪培拉，墨尔本，悉尼",
      "(GMT+10:00)关岛，莫尔兹比港",
      "(GMT+10:00)霍巴特",
      "(GMT+10:00)符拉迪沃斯托克",
      "(GMT+11:00)马加丹，所罗门群岛，新喀里多尼亚",
      "(GMT+12:00)奥克兰，惠灵顿",
      "(GMT+12:00)斐济，堪察加半岛，马绍尔群岛",
      "(GMT+13:00)努库阿洛法",
  };
  static const std::vector<GbkText> zones = [] {
    std::vector<GbkText> out;
    for (const char* z : kZones) out.push_back(gbk::Lit(z));
    return out;
  }();
  return zones;
}

int BeijingTimeZoneIndex() {
  static const int index = [] {
    const GbkText beijing = gbk::Lit("(GMT+08:00)北京，重庆，香港特别行政区，乌鲁木齐");
    const auto& zones = TimeZoneNames();
    for (std::size_t i = 0; i < zones.size(); ++i)
      if (zones[i] == beijing) return static_cast<int>(i);
    return -1;
  }();
  return index;
}

// ------------------------------------------------------ desk-calendar card

CalendarCard CalendarCardOf(const DateTime& now) {
  CalendarCard card;
  card.yearMonth = Number(now.year) + Lit("年") + Number(now.month) + Lit("月");
  card.day = Number(now.day);
  const int weekday = WeekdayOf(now);
  card.weekday = weekdayName(weekday);
  card.lunar = Lit("农历:");
  LunarDate lunar;
  if (lunarDateOf(now, lunar))
    card.lunar += lunarYearDigits(lunar.year) + Lit("年") + lunarMonthName(lunar.month) + Lit("月") +
                  lunarDayName(lunar.day);
  card.pillars = Lit("四柱:") + PillarsText(now);
  const bool weekend = weekday == 1 || weekday == 7;
  card.dayColour = weekend ? kWeekendRed : kWeekdayTeal;
  card.weekdayColour = weekend ? kWeekendRed : kWeekdayBlack;
  return card;
}

GbkText TimeOfDay(const DateTime& t) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buffer;
}

GbkText PillarsText(const DateTime& t) {
  const FourPillars p = fourPillarsOf(t);
  return p.year + " " + p.month + " " + p.day + " " + p.hour;
}

GbkText LunarDateCaption(const DateTime& day) {
  GbkText caption = Lit("农历日期:");
  if (const auto lunar = CalendarLunarDate(day.year, day.month, day.day))
    caption += Number(lunar->year) + Lit("年") + Number(lunar->month) + Lit("月") + Number(lunar->day) + Lit("日");
  return caption;
}

DateTime ConverterMoment(const DateTime& day, std::string_view hour, std::string_view minute,
                         std::string_view second) {
  const auto part = [](std::string_view text) {
    const double v = engine::LeadingNumber(text);
    return v > -1e6 && v < 1e6 ? static_cast<int>(v) : -1;
  };
  return {day.year, day.month, day.day, part(hour), part(minute), part(second)};
}

// --------------------------------------------------------- solar-term list

std::vector<GbkText> SolarTermLines(int year) {
  std::vector<GbkText> lines;
  lines.reserve(24);
  for (int n = 1; n <= 24; ++n) lines.push_back(solarTermName(n) + ":" + dateTimeText(solarTermMoment(year, n)));
  return lines;
}

// ------------------------------------------------------------ timed tasks

std::int64_t IntervalMinutes(std::string_view text) {
  const double v = engine::LeadingNumber(text);
  // A week at most: enough for any reminder, and far from overflow.
  return v >= 1 ? static_cast<std::int64_t>(std::min(v, 7.0 * 24 * 60)) : 0;
}

GbkText RestCaption() { return Lit("休息一会吧！"); }

GbkText RestText(std::string_view intervalText) {
  return Lit("你已经在电脑前面连续工作") + GbkText(intervalText) + Lit("分钟了，为了保护眼睛\r\n和你的身体，请注意休息！");
}

GbkText OnceCaption() { return Lit("别忘了！"); }

bool TaskSchedule::AnyActive() const {
  for (bool a : active_)
    if (a) return true;
  return false;
}

void TaskSchedule::Start(const TaskInputs& in, const DateTime& now) {
  active_ = in.ticked;
  bars_ = {};
  last_ = now;
  const std::int64_t n = IntervalMinutes(in.interval);
  bars_[static_cast<int>(Bar::Rest)].maximum = n * 60;
  // Intervals that ended before the start are not reminded afterwards.
  const std::int64_t elapsed = SecondsBetween(parseDateTime(in.startTime), now);
  count_ = n > 0 && elapsed > 0 && parseDateTime(in.startTime) != kNullDate ? elapsed / (n * 60) : 0;
  const auto secondsTo = [&](const GbkText& text) {
    const DateTime t = parseDateTime(text);
    return t == kNullDate ? 0 : SecondsBetween(now, t);
  };
  bars_[static_cast<int>(Bar::Once)].maximum = secondsTo(in.reminderTime);
  bars_[static_cast<int>(Bar::Shutdown)].maximum = secondsTo(in.shutdownTime);
}

void TaskSchedule::CancelAll() {
  active_ = {};
  for (auto& bar : bars_) bar.value = 0;
}

std::vector<TaskAction> TaskSchedule::Tick(const TaskInputs& in, const DateTime& now) {
  std::vector<TaskAction> actions;
  const DateTime previous = last_;
  last_ = now;
  // A moment is reached when it lies after the previous tick and not after
  // now; the null date (a box without a date) never is.
  const auto reached = [&](const DateTime& moment) {
    return moment != kNullDate && previous != kNullDate && previous < moment && moment <= now;
  };

  if (Active(Task::Rest)) {
    auto& bar = bars_[static_cast<int>(Bar::Rest)];
    const DateTime start = parseDateTime(in.startTime);
    const std::int64_t n = IntervalMinutes(in.interval);
    if (start != kNullDate && n > 0) {
      const std::int64_t e = SecondsBetween(start, now);
      bar.value = e - count_ * n * 60;
      if (e >= (count_ + 1) * n * 60) {
        count_ = e / (n * 60);
        bar.value = 0;
        actions.push_back({TaskAction::Kind::Message, RestCaption(), RestText(in.interval), {}});
      }
    }
  }
  if (Active(Task::Once)) {
    auto& bar = bars_[static_cast<int>(Bar::Once)];
    ++bar.value;
    if (reached(parseDateTime(in.reminderTime))) {
      bar.value = 0;
      active_[static_cast<int>(Task::Once)] = false;
      actions.push_back({TaskAction::Kind::Message, OnceCaption(), in.reminderText, {}});
    }
  }
  if (Active(Task::Shutdown)) {
    ++bars_[static_cast<int>(Bar::Shutdown)].value;
    if (reached(parseDateTime(in.shutdownTime))) actions.push_back({TaskAction::Kind::PowerOff, {}, {}, {}});
  }
  if (Active(Task::Frozen)) {
    const DateTime frozen = parseDateTime(in.frozenTime);
    if (frozen != kNullDate) actions.push_back({TaskAction::Kind::SetClock, {}, {}, frozen});
  }
  return actions;
}

}  // namespace heduo::calendar
