// The almanac pages that need no network: the lucky-day list, the festival
// list, the zodiac-year table, the conception chart and the 2012 zodiac
// fortunes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::services {

// The twelve day officers (建除十二值星), 建 at index 0.
// A day's officer is its branch counted from the branch of its solar month
// (the month pillar of the day, which changes on the day of the month's 节).
int DayOfficer(int year, int month, int day);
const GbkText& DayOfficerName(int officer);

// Lucky days follow the officers traditionally counted auspicious for most
// undertakings: 除, 定, 成 and 开.
bool IsLuckyDay(int year, int month, int day);

// The years whose every day has its pillars and lunar date in the built-in
// calendar (lunar dates begin on 1901-02-19), so that the whole year can be
// listed.
inline constexpr int kFirstLuckyDayYear = 1902, kLastLuckyDayYear = 2048;
// The year a lucky-day list opens on for a given current year: that year,
// or the nearest year of the range outside it.
int LuckyDayYearFor(int currentYear);

// The lucky-day list of a year: the title line "YYYY年黄道吉日表", an empty
// line, one line per lucky day, and three line breaks at the end; the empty
// text for a year outside kFirstLuckyDayYear .. kLastLuckyDayYear.
GbkText LuckyDayList(int year);
// One day line: 2012年1月3日 农历12月(小)10日  星期二 冲猴(庚申)煞北  
GbkText LuckyDayLine(int year, int month, int day);

// The festival list, lines joined with CR LF.
const GbkText& FestivalList();

// The animals and branches over the years 1900 ... 2103, twelve a line.
GbkText ZodiacYearTable();

// The conception-planning answer: the greeting, CR LF and, for an age text
// of exactly "18" ... "45" and a wish of "小王子" or "小公主", the months.
GbkText ConceptionAnswer(std::string_view ageText, std::string_view wishText, std::string_view name);

// The keys of the 2012 fortunes in list order: "生肖鼠的2012年的运程 " ...
const std::array<GbkText, 12>& ZodiacFortuneKeys();
// The fortune text for a key (exact, with its final blank), lines joined
// with CR LF; nothing for any other text.
std::optional<GbkText> ZodiacFortune(std::string_view key);

}  // namespace heduo::services
