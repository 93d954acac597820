// The day-master verdict on a fixed sample of random birth moments of
// 1950-2030: one line per chart (moment, pillars, verdict, support in
// tenths, favourable and unfavourable elements), then the share of each
// verdict. The sample is the one tests/calendar/day_master_strength_test.cpp
// checks; the lines can be fed to another program to compare verdicts.
//
//   heduo-day-master-survey [COUNT] [SEED]
//   heduo-day-master-survey -     (charts "甲子 丙寅 戊辰 庚午" from stdin)
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "calendar/chinese_calendar.h"
#include "calendar/civil_date.h"
#include "calendar/day_master_strength.h"

using namespace heduo;

namespace {

std::string Utf8(const GbkText& text) { return gbk::ToUtf8(text); }

std::string Elements(const std::vector<engine::Element>& list) {
  std::string out;
  for (const engine::Element e : list) out += Utf8(engine::ElementName(e));
  return out.empty() ? "-" : out;
}

}  // namespace

void PrintChart(const char* moment, const calendar::FourPillars& p, std::map<std::string, int>& shares) {
  const calendar::DayMasterStrength s = calendar::AnalyseDayMasterStrength(p);
  const std::string verdict = Utf8(calendar::StrengthVerdictName(s.verdict));
  ++shares[verdict];
  std::printf("%s\t%s %s %s %s\t%s\t%d\t%s\t%s\n", moment, Utf8(p.year).c_str(), Utf8(p.month).c_str(),
              Utf8(p.day).c_str(), Utf8(p.hour).c_str(), verdict.c_str(), s.support, Elements(s.favourable).c_str(),
              Elements(s.unfavourable).c_str());
}

int main(int argc, char** argv) {
  std::map<std::string, int> shares;
  if (argc > 1 && std::string(argv[1]) == "-") {
    for (std::string line; std::getline(std::cin, line);) {
      calendar::FourPillars p;
      GbkText* parts[4] = {&p.year, &p.month, &p.day, &p.hour};
      std::size_t at = 0;
      for (GbkText* part : parts) {
        const std::size_t blank = line.find(' ', at);
        *part = gbk::FromUtf8(line.substr(at, blank == std::string::npos ? std::string::npos : blank - at))
                    .value_or(GbkText());
        at = blank == std::string::npos ? line.size() : blank + 1;
      }
      PrintChart("-", p, shares);
    }
    return 0;
  }
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 19502030u;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int64_t> dayOf(calendar::DaysFromCivil(1950, 1, 1),
                                                    calendar::DaysFromCivil(2030, 12, 31));
  std::uniform_int_distribution<int> secondOf(0, 86399);
  for (int n = 0; n < count; ++n) {
    calendar::DateTime t;
    calendar::CivilFromDays(dayOf(rng), t.year, t.month, t.day);
    const int sec = secondOf(rng);
    t.hour = sec / 3600;
    t.minute = sec / 60 % 60;
    t.second = sec % 60;
    char moment[32];
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    PrintChart(moment, calendar::fourPillarsOf(t), shares);
  }
  for (const auto& [verdict, n] : shares)
    std::fprintf(stderr, "%s\t%d\t%.1f %%\n", verdict.c_str(), n, 100.0 * n / count);
  return 0;
}
