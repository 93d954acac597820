#include "report/name_report.h"

#include <array>
#include <string>

#include "calendar/birth_chart.h"
#include "calendar/day_master_strength.h"
#include "calendar/chinese_calendar.h"
#include "store/local_store.h"
#include "engine/char_tables.h"
#include "engine/numerology.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"

namespace heduo::report {
namespace {

GbkText L(std::string_view utf8) { return gbk::Lit(utf8); }


// The name's characters as the engine cuts them: two-byte pieces.
std::vector<GbkText> NameChars(std::string_view name) {
  std::vector<GbkText> chars;
  if (name.size() != 4 && name.size() != 6 && name.size() != 8) return chars;
  for (std::size_t i = 0; i < name.size(); i += 2) chars.emplace_back(name.substr(i, 2));
  return chars;
}

// c1(x)  c2(y) c3(z) c4(w): two blanks after the first entry, one after the
// others. The family name is read as a family name (曾 zeng, 尉迟 yu chi).
GbkText ReadingsLine(std::string_view name, const std::vector<GbkText>& chars, int surnameChars) {
  std::vector<GbkText> syllables;
  const GbkText reading = engine::NameReading(name, surnameChars, true);
  for (std::size_t at = 0, blank; (blank = reading.find(' ', at)) != GbkText::npos; at = blank + 1)
    syllables.push_back(reading.substr(at, blank - at));
  GbkText out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i == 1) out += chars.size() == 2 ? " " : "  ";
    if (i >= 2) out += " ";
    out += chars[i] + "(" + (syllables.size() == chars.size() ? syllables[i] : engine::PinyinOf(chars[i], false)) + ")";
  }
  return out;
}

GbkText ElementLine(const std::vector<GbkText>& chars) {
  GbkText out = L("名字五行属性：");
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i) out += "  ";
    out += chars[i] + "(" + engine::ElementOf(chars[i]) + ")";
  }
  return out;
}

GbkText MissingList(const calendar::BirthChart& chart) {
  GbkText out;
  for (const auto& e : chart.missing) out += e + "  ";
  return out;
}

const GbkText& TalentElement(const GbkText& talent) {
  return engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(talent)));
}

}  // namespace

engine::Rgb ColourOf(LineColour colour) {
  switch (colour) {
    case LineColour::Title: return {255, 0, 0};
    case LineColour::Header: return {0, 0, 255};
    case LineColour::Data: return {0, 136, 255};
    case LineColour::Description: return {0, 96, 192};
    case LineColour::Meaning: return {192, 96, 0};
    case LineColour::None: break;
  }
  return {0, 0, 0};
}

std::vector<ReportLine> BuildNameReport(const engine::ScoredName& subject, const calendar::BirthMoment& birth,
                                        store::LocalStore& store, const NameFacts& facts) {
  std::vector<ReportLine> lines;
  if (subject.name.empty() || !store.IsOpen()) return lines;
  const GbkText& name = subject.name;
  // The score in three places, as the label shows it (" 95", "100").
  const GbkText scoreText = (subject.score < 100 ? GbkText(" ") : GbkText()) + subject.ScoreText();

  const calendar::DateTime& moment = birth.moment;
  const calendar::FourPillars pillars = fourPillarsOf(moment);
  const calendar::BirthChart chart = birthChartOf(pillars);
  const engine::FiveGrids grids = engine::ComputeFiveGrids(name, subject.surnameLength);
  const auto talents = engine::TalentNumbers(grids);  // heaven, person, earth, total, outer
  const std::vector<GbkText> chars = NameChars(name);

  auto add = [&](GbkText text, LineColour colour) { lines.push_back({std::move(text), colour, 10}); };
  auto empty = [&] { lines.push_back({GbkText(), LineColour::None, 10}); };

  lines.push_back({name + L("     总分：") + scoreText, LineColour::Title, 12});
  add(L("----------------------基本信息--------------------------------"), LineColour::Header);
  const int surnameChars = facts.surnameChars > 0 ? facts.surnameChars : engine::FamilyNameChars(name);
  if (!chars.empty()) add(ReadingsLine(name, chars, surnameChars), LineColour::Data);
  if (!facts.sourceLine.empty())
    add(L("出处： 《") + facts.sourceTitle + L("》 ") + facts.sourcePoet + L("：") + facts.sourceLine, LineColour::Data);

  // The birth lines, or one line saying why the boxes give no pillars.
  const GbkText birthProblem = calendar::BirthProblemText(birth);
  if (!birthProblem.empty()) {
    add(L("生辰八字： ") + birthProblem, LineColour::Data);
  } else {
    // The label says 农历, so the date is the lunar date of the birth moment.
    GbkText lunar;
    if (calendar::LunarDate d; calendar::lunarDateOf(moment, d))
      lunar = gbk::Number(d.year) + L("年") + (d.leap ? L("闰") : GbkText()) + calendar::lunarMonthName(d.month) + L("月") +
              calendar::lunarDayName(d.day) + " ";
    add(L("农历： ") + lunar + birth.boxes.hour + L("时"), LineColour::Data);

    const double yearNumber = engine::LeadingNumber(birth.boxes.year);
    add(L("属相： ") + (yearNumber >= 4 ? calendar::zodiacOf(static_cast<int>(yearNumber)).animal : GbkText()), LineColour::Data);
    add(L("四柱： ") + pillars.year + L("年，") + pillars.month + L("月，") + pillars.day + L("日，") + pillars.hour +
            L("时"),
        LineColour::Data);
    add(L("八字： ") + pillars.year + L("，") + pillars.month + L("，") + pillars.day + L("，") + pillars.hour,
        LineColour::Data);
    add(L("五行： ") + chart.elementsText, LineColour::Data);
    const auto& c = chart.counts;  // 金 木 水 火 土
    add(L("五行个数： 金：") + gbk::Number(c[0]) + L("个  木：") + gbk::Number(c[1]) + L("个  水：") +
            gbk::Number(c[2]) + L("个  火：") + gbk::Number(c[3]) + L("个  土：") + gbk::Number(c[4]) +
            L("个            五行缺：") + MissingList(chart),
        LineColour::Data);
    add(L("纳音： ") + chart.nayin[0] + "  " + chart.nayin[1] + "  " + chart.nayin[2] + "  " + chart.nayin[3],
        LineColour::Data);
  }
  add(L("五格： 天格") + grids.heaven + "(" + TalentElement(talents[0]) + L(")   人格") + grids.person + "(" +
          TalentElement(talents[1]) + L(")   地格") + grids.earth + "(" + TalentElement(talents[2]) + L(")   总格") +
          grids.total + "(" + TalentElement(talents[3]) + L(")   外格 ") + grids.outer + "(" +
          TalentElement(talents[4]) + ")",
      LineColour::Data);
  add(L("三才： 天才") + talents[0] + "(" + TalentElement(talents[0]) + L(")    人才 ") + talents[1] + "(" +
          TalentElement(talents[1]) + L(")    地才 ") + talents[2] + "(" + TalentElement(talents[2]) + ")",
      LineColour::Data);
  if (!chars.empty()) add(ElementLine(chars), LineColour::Data);
  empty();

  add(L("----------------------五格释义--------------------------------"), LineColour::Header);
  const std::array<std::pair<const GbkText*, const char*>, 5> blocks = {{
      {&grids.heaven, "天格：乃祖先留下来的，其数理对人影响不大。"},
      {&grids.person, "人格：又称主运，是整个姓名的中心点，人一生的命运，均由此人格推断。"},
      {&grids.earth, "地格：由名字全部笔画数构成，称为前运，主管人中年以前的活动力。"},
      {&grids.total, "总格：主中年至晚年的命运，又称后运。"},
      {&grids.outer, "外格：主管命运之灵力。"},
  }};
  static const std::vector<std::pair<GbkText, GbkText>> toBreak = {{"<BR>", "\r\n"}};
  static const std::vector<std::pair<GbkText, GbkText>> drop = {{"<BR>", ""}};
  for (const auto& [grid, description] : blocks) {
    const auto row = store::ReadNumberMeaningRow(store, *grid);
    empty();
    add(L(description), LineColour::Description);
    empty();
    add(L("第") + *grid + L("数理:") + engine::ReplacePairs(row[1], toBreak) + " (" + engine::ReplacePairs(row[2], drop) + ")",
        LineColour::Meaning);
    add(L("基业：") + engine::ReplacePairs(row[3], drop), LineColour::Meaning);
    add(L("含意：") + engine::ReplacePairs(row[4], drop), LineColour::Meaning);
  }
  empty();

  add(L("----------------------天地人三才释义--------------------------------"), LineColour::Header);
  const engine::ThreeTalentReading reading =
      engine::LookupThreeTalents(TalentElement(talents[0]), TalentElement(talents[1]), TalentElement(talents[2]));
  add(reading.caption + reading.verdict + reading.text, LineColour::Meaning);
  empty();
  add(L("----------------------金木水火土五行命局-----------------------------"), LineColour::Header);
  if (!birthProblem.empty()) {
    add(L("生辰八字： ") + birthProblem, LineColour::Data);
    return lines;
  }
  add(chart.missing.empty() ? L("此八字无喜用神") : L("此八字喜用神为:") + MissingList(chart), LineColour::Data);
  // The favourable elements by the strength of the day master, beside the
  // count of the missing ones above.
  empty();
  for (const GbkText& line : calendar::DayMasterStrengthSection(calendar::AnalyseDayMasterStrength(pillars)))
    add(line, LineColour::Data);
  return lines;
}

}  // namespace heduo::report
