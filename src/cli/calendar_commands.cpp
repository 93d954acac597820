// Calendar commands: solar terms, lunar dates, four pillars and birth charts.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "calendar/birth_chart.h"
#include "calendar/chinese_calendar.h"
#include "calendar/day_master_strength.h"
#include "cli/cli.h"

namespace heduo::cli {
namespace {

std::string U8(std::string_view gbkText) { return gbk::ToUtf8(gbkText); }

// Reads exactly `width` decimal digits at text[pos].
std::optional<int> DigitsAt(std::string_view text, std::size_t pos, std::size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "YYYY-MM-DD" (and, with time, "YYYY-MM-DD HH:MM:SS") of a real date-time.
std::optional<calendar::DateTime> ParseIso(std::string_view text, bool withTime) {
  if (text.size() != (withTime ? 19u : 10u) || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (withTime && (text[10] != ' ' || text[13] != ':' || text[16] != ':')) return std::nullopt;
  calendar::DateTime t;
  const auto y = DigitsAt(text, 0, 4), m = DigitsAt(text, 5, 2), d = DigitsAt(text, 8, 2);
  if (!y || !m || !d) return std::nullopt;
  t.year = *y, t.month = *m, t.day = *d;
  if (withTime) {
    const auto h = DigitsAt(text, 11, 2), mi = DigitsAt(text, 14, 2), s = DigitsAt(text, 17, 2);
    if (!h || !mi || !s) return std::nullopt;
    t.hour = *h, t.minute = *mi, t.second = *s;
  }
  if (!calendar::IsValidDateTime(t)) return std::nullopt;
  return t;
}

std::string IsoDate(const calendar::DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

std::string IsoMoment(const calendar::DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

calendar::DateTime NextDay(calendar::DateTime t) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int length = t.month == 2 && leap ? 29 : kDays[t.month - 1];
  if (++t.day > length) {
    t.day = 1;
    if (++t.month > 12) t.month = 1, ++t.year;
  }
  return t;
}

}  // namespace

int OutOfCalendarRange(const Context& ctx, std::string_view command, const calendar::DateTime& moment) {
  return ctx.BadInput(std::string(command) + ": " + IsoMoment(moment) + " 超出历法范围，四柱只能排 " +
                      IsoMoment(calendar::kFirstPillarMoment) + " 至 " + IsoMoment(calendar::kLastPillarMoment) + " 之间的时刻");
}

namespace {

// A pillar for people: its name, or "-" when it is empty.
std::string Pillar(const GbkText& name) { return name.empty() ? "-" : U8(name); }

std::string PillarsLine(const calendar::FourPillars& p) {
  return Pillar(p.year) + " " + Pillar(p.month) + " " + Pillar(p.day) + " " + Pillar(p.hour);
}

// Items joined by blanks, or "-" when there are none.
template <typename List>
std::string Joined(const List& items) {
  std::string line;
  for (const auto& item : items)
    if (!item.empty()) line += (line.empty() ? "" : " ") + U8(item);
  return line.empty() ? "-" : line;
}

int RunTerms(const Context& ctx, const std::vector<std::string>& args) {
  if (args.size() != 1) return ctx.BadInput("terms needs one year");
  const std::string& text = args[0];
  const auto year = text.size() == 4 ? DigitsAt(text, 0, 4) : std::nullopt;
  if (!year || *year < 1880 || *year > 2079) return ctx.BadInput("terms: the year must be 1880..2079, not " + Quote(text));
  for (int n = 1; n <= 24; ++n)
    ctx.out << n << "\t" << U8(calendar::solarTermName(n)) << "\t" << IsoMoment(calendar::solarTermMoment(*year, n)) << "\n";
  return kOk;
}

int RunLunar(const Context& ctx, const std::vector<std::string>& args) {
  if (args.size() != 2) return ctx.BadInput("lunar needs two dates, FROM and TO (YYYY-MM-DD)");
  const auto from = ParseIso(args[0], false), to = ParseIso(args[1], false);
  if (!from) return ctx.BadInput("lunar: " + Quote(args[0]) + " is not a date YYYY-MM-DD");
  if (!to) return ctx.BadInput("lunar: " + Quote(args[1]) + " is not a date YYYY-MM-DD");
  if (*to < *from) return ctx.BadInput("lunar: " + args[1] + " comes before " + args[0]);
  for (calendar::DateTime day = *from;; day = NextDay(day)) {
    calendar::LunarDate lunar;
    ctx.out << IsoDate(day) << "\t";
    if (calendar::lunarDateOf(day, lunar))
      ctx.out << lunar.year << "\t" << lunar.month << "\t" << lunar.day << "\t" << (lunar.leap ? 1 : 0) << "\n";
    else
      ctx.out << "-\n";
    if (day == *to) break;
  }
  return kOk;
}

int RunPillars(const Context& ctx, const std::vector<std::string>& args) {
  auto one = [&](const std::string& text) {
    const auto moment = ParseIso(text, true);
    if (!moment) return ctx.BadInput("pillars: " + Quote(text) + " is not a moment YYYY-MM-DD HH:MM:SS");
    if (PillarCoverageOf(*moment) == calendar::PillarCoverage::OutOfRange) return OutOfCalendarRange(ctx, "pillars", *moment);
    ctx.out << PillarsLine(fourPillarsOf(*moment)) << "\n";
    return kOk;
  };
  if (!args.empty()) {
    for (const auto& a : args)
      if (const int status = one(a); status != kOk) return status;
    return kOk;
  }
  // The answers go out in blocks: the input is untied from the output (which
  // would be flushed before every line read) and the output is flushed only
  // when no more input is waiting, so that a program feeding one line at a
  // time still gets each answer at once.
  std::ostream* const tied = ctx.in.tie(nullptr);
  int status = kOk;
  for (std::string line; status == kOk && std::getline(ctx.in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) status = one(line);
    if (ctx.in.rdbuf()->in_avail() <= 0) ctx.out.flush();
  }
  ctx.out.flush();
  ctx.in.tie(tied);
  return status;
}

int RunBazi(const Context& ctx, const std::vector<std::string>& args) {
  if (args.empty()) return ctx.BadInput("bazi needs a birth moment, such as 2012年5月12日12时12分");
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
  const auto gbkText = ToGbk(ctx, text, "bazi");
  if (!gbkText) return kBadInput;
  const calendar::DateTime moment = calendar::parseDateTime(*gbkText);
  if (moment == calendar::kNullDate) return ctx.BadInput("bazi: " + Quote(text) + " is not a date and time");
  if (calendar::PillarCoverageOf(moment) == calendar::PillarCoverage::OutOfRange) return OutOfCalendarRange(ctx, "bazi", moment);
  const calendar::BirthChart chart = calendar::birthChartOf(calendar::fourPillarsOf(moment));
  const auto& elements = calendar::ChartElements();
  std::string counts;
  for (int e = 0; e < 5; ++e) counts += (e ? " " : "") + U8(elements[e]) + std::to_string(chart.counts[e]);
  ctx.out << "四柱\t" << PillarsLine(chart.pillars) << "\n"
          << "五行\t" << (chart.elementsText.empty() ? "-" : U8(chart.elementsText)) << "\n"
          << "五行个数\t" << counts << "\n"
          << "五行缺\t" << Joined(chart.missing) << "\n"
          << "喜用神\t" << Joined(chart.favourable) << "\n"
          << "纳音\t" << Joined(chart.nayin) << "\n";
  // The favourable elements by the strength of the day master, as the report
  // and the birth-chart window show them.
  for (const GbkText& line : calendar::DayMasterStrengthSection(calendar::AnalyseDayMasterStrength(chart.pillars)))
    ctx.out << U8(line) << "\n";
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(30, "terms", "terms YEAR        the moments of the 24 solar terms of a year (1880..2079)", RunTerms);
HEDUO_CLI_COMMAND(31, "lunar", "lunar FROM TO     the lunar date of each day FROM..TO (YYYY-MM-DD)", RunLunar);
HEDUO_CLI_COMMAND(32, "pillars",
                  "pillars [MOMENT...]  the four pillars of each \"YYYY-MM-DD HH:MM:SS\" (or of each stdin line)",
                  RunPillars);
HEDUO_CLI_COMMAND(33, "bazi", "bazi TEXT         the birth chart of a moment such as 2012年5月12日12时12分", RunBazi);

}  // namespace heduo::cli
