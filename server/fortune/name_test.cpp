// The name test page: the program's own score, five grids, three talents and
// readings of a typed name.
#include "resources/resources.h"
#include "engine/numerology.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"
#include "server/fortune/forecasts.h"
#include "server/fortune/page_kit.h"

namespace heduo::server::fortune {
namespace {

// The three-talent readings the program scores with.
const engine::ThreeTalentTable& TalentTable() {
  static const engine::ThreeTalentTable table = engine::BuiltInThreeTalentTable();
  return table;
}

// A grid number above 81 is read as the number less 80.
long long ReadableNumber(long long n) { return n > 81 ? (n - 1) % 80 + 1 : n; }

}  // namespace

GbkText NameTestPage(std::string_view body) {
  const Form form(body);
  const TextTable& t = NameTestTexts();
  const GbkText surname = form.Value("xing"), given = form.Value("ming");
  const GbkText name = surname + given;
  const auto surnameChars = GbkChars(surname), givenChars = GbkChars(given);
  const auto chars = GbkChars(name);

  // T: the part of the page the program cuts out and shows.
  GbkText text;
  GbkText problem;
  const bool shapeOk = surnameChars.size() >= 1 && surnameChars.size() <= 2 && givenChars.size() >= 1 &&
                       givenChars.size() <= 2;
  for (const std::string_view ch : chars)
    if (!engine::IsChineseChar(ch) && !IsHanzi(ch)) problem = t.Field("text", "bad");
  if (!shapeOk) problem = t.Field("text", "bad");
  if (problem.empty())
    for (const std::string_view ch : chars)
      if (engine::KangxiStrokes(ch) == 0) problem = t.Field("text", "unknown") + GbkText(ch);

  if (!problem.empty()) {
    text = L("姓名测试</b></font><br>") + L("你输入的姓名：") + (name.empty() ? L("（空）") : Shown(name)) + "<br>" +
           problem + "<br>";
  } else {
    // The family name as typed: 欧阳 + 修 has the grids of a compound family
    // name, and 曾, 单, 解 are read as family names.
    const int familyChars = static_cast<int>(surnameChars.size());
    const engine::FiveGrids grids = engine::ComputeFiveGrids(name, familyChars);
    const auto talents = engine::TalentNumbers(grids);  // heaven, person, earth, total, outer
    const int score = engine::ScoreNameValue(name, familyChars, TalentTable());
    const std::vector<engine::NameSyllable> syllables = engine::NameSyllables(name, familyChars);
    auto elementOf = [](const GbkText& talent) -> const GbkText& {
      return engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(talent)));
    };
    text = name + L("的姓名测试</b></font><br>") + L("总评数理得分：") + gbk::Number(score) + L("分 ") +
           t.Field("text", "score") + "<br>";

    text += L("<br><font color=green><b>一、字的笔画与五行</b></font><br>");
    for (std::size_t k = 0; k < chars.size(); ++k) {
      const std::string_view ch = chars[k];
      const GbkText reading = syllables.size() == chars.size() ? syllables[k].syllable : engine::PinyinOf(ch, false);
      text += GbkText(ch) + L("：拼音 ") + reading + L("，笔画 ") + std::to_string(engine::KangxiStrokes(ch)) +
              L("，五行 ") + (engine::ElementOf(ch).empty() ? L("不详") : engine::ElementOf(ch)) + "<br>";
    }
    text += t.Field("text", "strokes") + "<br>";

    text += L("<br><font color=green><b>二、五格数理</b></font><br>");
    const std::pair<const char*, const GbkText*> order[] = {{"天格", &grids.heaven},
                                                            {"人格", &grids.person},
                                                            {"地格", &grids.earth},
                                                            {"外格", &grids.outer},
                                                            {"总格", &grids.total}};
    const GbkText* talentOf[] = {&talents[0], &talents[1], &talents[2], &talents[4], &talents[3]};
    for (std::size_t i = 0; i < 5; ++i) {
      const auto& [label, grid] = order[i];
      const long long n = static_cast<long long>(engine::LeadingNumber(*grid));
      const NumberReading& reading = ReadingOfNumber(ReadableNumber(n));
      text += L(label) + " " + *grid + L("（") + elementOf(*talentOf[i]) + L("）：") + reading.luck + L("。") +
              reading.meaning + "<br>" + L("　　") + t.Field("grid", L(label)) + "<br>";
    }

    text += L("<br><font color=green><b>三、三才配置</b></font><br>");
    const GbkText triple = elementOf(talents[0]) + elementOf(talents[1]) + elementOf(talents[2]);
    const engine::ThreeTalentReading* found = TalentTable().Find(triple);
    text += L("天才 ") + talents[0] + L("（") + elementOf(talents[0]) + L("），人才 ") + talents[1] + L("（") +
            elementOf(talents[1]) + L("），地才 ") + talents[2] + L("（") + elementOf(talents[2]) + L("）") + "<br>";
    if (found) text += found->caption + found->verdict + "<br>" + ReplaceAll(found->text, "\r\n", "<br>") + "<br>";
    text += t.Field("text", "talents") + "<br>";

    text += L("<br><font color=green><b>四、主要数理详解</b></font><br>");
    const std::pair<const char*, const GbkText*> main[] = {
        {"人格", &grids.person}, {"地格", &grids.earth}, {"总格", &grids.total}};
    for (const auto& [label, grid] : main) {
      const long long n = ReadableNumber(static_cast<long long>(engine::LeadingNumber(*grid)));
      const NumberReading& reading = ReadingOfNumber(n);
      text += L(label) + " " + *grid + L("，基业：") + reading.fields + "<br>" + L("　　") + reading.explanation + "<br>";
    }
  }
  text += "<br>" + t.Field("text", "note");

  GbkText page = L("<h1>姓名测试</h1>\n<span class=\"result\"><ul><br><font color=#CC3300><b>") + "\xA3\xA0\xA3\xA0" +
                 text + "<br><br></ul>" + GbkText(16, ' ') + "</span><center><span class=\"foot\">" +
                 L("禾朵起名") + "</span></center>\n";
  return Page(L("姓名测试"), page);
}

}  // namespace heduo::server::fortune
