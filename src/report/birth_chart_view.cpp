#include "report/birth_chart_view.h"

#include <array>
#include <string>

#include "calendar/birth_chart.h"
#include "calendar/day_master_strength.h"
#include "calendar/chinese_calendar.h"
#include "engine/gbk_lines.h"
#include "resources/resources.h"

namespace heduo::report {
namespace {

GbkText L(std::string_view utf8) { return gbk::Lit(utf8); }

}  // namespace

const GbkText& NamingAdvice(int k) {
  // Twelve rows by branch (子 ... 亥): branch, animal, suitable, unsuitable.
  static const std::array<GbkText, 61> table = [] {
    std::array<GbkText, 61> t;
    std::array<std::array<GbkText, 3>, 12> byBranch{};
    std::size_t row = 0;
    for (const auto& line : engine::GbkLines(resources::BirthChartAdvice())) {
      if (line.empty() || row >= 12) continue;
      std::array<GbkText, 4> f;
      std::size_t start = 0;
      for (std::size_t c = 0; c < 4; ++c) {
        const std::size_t tab = line.find('\t', start);
        f[c] = line.substr(start, tab == GbkText::npos ? GbkText::npos : tab - start);
        start = tab == GbkText::npos ? line.size() : tab + 1;
      }
      byBranch[row++] = {f[1], f[2], f[3]};
    }
    for (int i = 1; i <= 60; ++i) {
      const auto& [animal, good, bad] = byBranch[static_cast<std::size_t>((i - 1) % 12)];
      t[static_cast<std::size_t>(i)] = calendar::cycleName(i) + L("年，属相(生肖)：") + animal + "<br>" + animal +
                                       L("年出生的人取名偏旁部首：") + "<br>" + L("宜：") + good + L("等部首为吉") +
                                       "<br>" + L("忌：") + bad + L("等部首");
    }
    return t;
  }();
  return table[(k >= 1 && k <= 60) ? static_cast<std::size_t>(k) : 0];
}

BirthChartView FillBirthChartView(const calendar::BirthMoment& birth) {
  BirthChartView view;
  const calendar::DateTexts& b = birth.boxes;
  // The moment at the whole hour: the minutes play no part.
  calendar::DateTime moment = birth.moment;
  if (moment != calendar::kNullDate) moment.minute = moment.second = 0;
  view.coverage = birth.coverage;
  const calendar::FourPillars pillars = fourPillarsOf(moment);
  const calendar::BirthChart chart = birthChartOf(pillars);

  // A date that gives no pillars is told in one line, with nothing counted.
  if (const GbkText problem = calendar::BirthProblemText(birth); !problem.empty()) {
    view.analysis = "\r\n" + problem;
    return view;
  }
  view.strength = calendar::DayMasterStrengthSection(calendar::AnalyseDayMasterStrength(pillars));

  calendar::LunarDate lunar;
  if (!calendar::lunarDateOf(moment, lunar)) lunar = {};
  view.analysis = "\r\n" + L("公历日期:") + b.year + L("年") + b.month + L("月") + b.day + L("日 ") + b.hour +
                  L("时") + "\r\n" + L("农历日期:") + gbk::Number(lunar.year) + L("年") +
                  gbk::Number(lunar.month) + L("月") + gbk::Number(lunar.day) + L("日 ") + b.hour + L("时") +
                  "\r\n\r\n" + L("八字四柱:") + pillars.year + " " + pillars.month + " " + pillars.day + " " +
                  pillars.hour + "\r\n" + L("八字五行:") + chart.elementsText;

  if (const int k = calendar::CycleIndexOf(pillars.year); k != 0) {
    GbkText advice = NamingAdvice(k);
    for (std::size_t at; (at = advice.find("<br>")) != GbkText::npos;) advice.replace(at, 4, "\r\n");
    view.advice = "\r\n" + advice;
  }

  view.elementRows.push_back("--------");
  GbkText missing;
  const auto& names = calendar::ChartElements();  // 金 木 水 火 土
  for (std::size_t e = 0; e < names.size(); ++e) {
    const int n = chart.counts[e];
    view.elementRows.push_back(L("【") + names[e] + L("】") + gbk::Number(n));
    if (n == 0) {
      missing += " " + names[e];
      view.selectedRows.push_back(static_cast<int>(e) + 1);
    }
  }
  view.elementRows.push_back("--------");
  if (!missing.empty()) view.missingLabel = L("五行缺：") + missing;
  return view;
}

}  // namespace heduo::report
