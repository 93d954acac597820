// What the birth-chart window shows for the birth boxes as typed: the
// analysis text, the naming advice of the birth year and the element list
// with the missing elements marked.
#pragma once

#include <optional>
#include <vector>

#include "calendar/birth_moment.h"
#include "report/name_report.h"
#include "engine/gbk_text.h"

namespace heduo::report {

struct BirthChartView {
  GbkText analysis;               // for 编辑框_分析 (CR LF line breaks)
  std::optional<GbkText> advice;  // for 编辑框_姓; nothing when the year pillar is empty
  std::vector<GbkText> elementRows;  // "--------", 【金】n ... 【土】n, "--------"
  std::vector<int> selectedRows;     // rows of the missing elements (金 is row 1)
  GbkText missingLabel;              // "五行缺： 金 水"; empty when nothing is missing
  // The favourable elements by the strength of the day master, one text a
  // line; empty for a date without pillars.
  std::vector<GbkText> strength;
  // Whether the chart was computed; when not, whether the typed moment is
  // unreadable or outside the calendar's range.
  calendar::PillarCoverage coverage = calendar::PillarCoverage::Covered;
};

// Entry k (1 ... 60) of the naming-advice table, "<br>" as its line separator.
const GbkText& NamingAdvice(int k);

BirthChartView FillBirthChartView(const calendar::BirthMoment& birth);

}  // namespace heduo::report
