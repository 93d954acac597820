#include "server/fortune/forecasts.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "resources/resources.h"
#include "engine/number_meanings.h"
#include "engine/text_ops.h"
#include "server/fortune/page_kit.h"

namespace heduo::server::fortune {
namespace {

// A whole number from a text of ASCII digits only (blanks around it
// allowed), or nothing.
std::optional<int> SmallNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

const char* const kMonthNames[12] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                     "七月", "八月", "九月", "十月", "十一月", "十二月"};

// The reading of a number's luck class for a phone or QQ number: the
// explanation of the 81 numbers without its sentences about the owner's sex
// (the tradition reads them for names; a number has no sex to blame) and
// without the title and verse, which say the same again.
GbkText ReadingForANumber(const NumberReading& reading) {
  static const std::vector<GbkText> aboutSex = {L("女性"), L("男性"), L("女子"), L("男子")};
  const GbkText stop = L("。");
  GbkText out;
  std::vector<std::string_view> sentence;  // characters, so that a word is never found across two of them
  auto flush = [&] {
    GbkText joined;
    for (const std::string_view ch : sentence) joined += ch;
    bool sexed = false;
    for (const GbkText& word : aboutSex)
      for (std::size_t i = 0; i + 1 < sentence.size() && !sexed; ++i)
        sexed = GbkText(sentence[i]) + GbkText(sentence[i + 1]) == word;
    if (!sexed) out += joined;
    sentence.clear();
  };
  for (const std::string_view ch : GbkChars(reading.explanation)) {
    sentence.push_back(ch);
    if (ch == stop) flush();
  }
  flush();
  return out;
}

}  // namespace

// --- Number luck -----------------------------------------------------------------------

GbkText NumberLuckPage(std::string_view body) {
  const Form form(body);
  const TextTable& t = NumberLuckTexts();
  const GbkText word = form.Value("word"), k = form.Value("k");
  const char* kind = k == L("QQ号码")                ? "qq"
                     : k == L("手机号码")            ? "mobile"
                     : form.HasBareField("Submit1") ? "other"
                                                     : "none";
  const GbkText& kindName = t.Field("kind", kind);
  GbkText digits;
  for (const char c : engine::ToHalfWidth(word))
    if (c >= '0' && c <= '9') digits += c;

  GbkText number, luck, personality;
  if (digits.empty()) {
    number = (word.empty() ? L("（空）") : Shown(word, 40)) + L("（") + kindName + L("）");
    luck = t.Field("method", "nodigits");
  } else {
    // The last four digits decide: 10000 is a multiple of 80, so they leave
    // the same remainder as the whole number.
    const GbkText lastFour = digits.substr(digits.size() > 4 ? digits.size() - 4 : 0);
    const int rest = std::stoi(lastFour) % 80;
    const int n = rest == 0 ? 80 : rest;
    const NumberReading& reading = ReadingOfNumber(n);
    number = "<span class=\"red\">" + Shown(digits, 40) + "</span>" + L("（") + kindName + L("）");
    luck = t.Field("method", "rule") + "\r\n" + (digits.size() > 4 ? L("末四位") : L("全部数字")) + GbkText(lastFour) +
           L("除以80余") + gbk::Number(rest) + (rest == 0 ? L("，按80计") : GbkText()) + L("，得数理") +
           gbk::Number(n) + L("：<font color=blue><strong>") + reading.luck + L("</strong></font>") + "\r\n" +
           ReadingForANumber(reading);
    personality = t.Field("personality", reading.luck);
    if (std::string_view(kind) == "mobile" && digits.size() != 11) personality += "\r\n" + t.Field("method", "mobile");
    personality += "\r\n" + t.Field("method", "note");
  }

  GbkText page = L("<h1>号码吉凶</h1>\n<table>\n<tr><td>您分析的号码：") + number + "</td></tr>\n" +
                 L("<tr><td><span class=\"t\">号码吉凶分析：") + luck + "</span></td></tr>\n" +
                 L("<tr><td><span class=\"t\">主人个性分析：</span>") + personality + "</td></tr>\n</table>\n";
  return Page(L("号码吉凶"), page);
}

// --- Gender prediction -------------------------------------------------------------------

GbkText GenderPage(std::string_view body) {
  const Form form(body);
  const TextTable& t = GenderTexts();
  // The conception chart of the almanac page: "AGE<TAB>twelve letters".
  static const std::array<std::string, 28> chart = [] {
    std::array<std::string, 28> rows;
    resources::ForEachTsvRow(resources::ConceptionChart(), [&](std::string_view line) {
      const auto [age, letters] = resources::SplitTabs<2>(line);
      const auto a = SmallNumber(age);
      if (a && *a >= 18 && *a <= 45 && letters.size() == 12) rows[static_cast<std::size_t>(*a - 18)] = letters;
    });
    return rows;
  }();
  const GbkText name = form.Value("mqname");
  const auto age = SmallNumber(form.Value("nn"));
  const auto month = SmallNumber(form.Value("yue"));

  GbkText text = L("亲爱的") + (name.empty() ? L("网友") : Shown(name, 12)) + L("，您好！") + "<br>";
  if (!age || *age < 18 || *age > 45) {
    text += t.Field("text", "badage") + "<br>" + t.Field("text", "age") + "<br>";
  } else if (!month || *month < 1 || *month > 12) {
    text += t.Field("text", "badmonth") + "<br>" + t.Field("text", "age") + "<br>";
  } else {
    const std::string& row = chart[static_cast<std::size_t>(*age - 18)];
    const bool boy = row[static_cast<std::size_t>(*month - 1)] == 'B';
    GbkText boys, girls;
    for (std::size_t m = 0; m < 12; ++m) (row[m] == 'B' ? boys : girls) += L(kMonthNames[m]) + " ";
    text += L("母亲虚岁：") + std::to_string(*age) + L("岁，受孕月份：农历") + L(kMonthNames[*month - 1]) + "<br>" +
            L("按清宫表推算，这个月怀上的宝宝是&nbsp;<font color=\"#FF0000\">") +
            t.Field("text", boy ? "boy" : "girl") + "</font><br>" + t.Field("text", "chart") + t.Field("text", "age") + "<br>" +
            t.Field("text", "boy") + L("：") + (boys.empty() ? L("无") : boys) + "<br>" + t.Field("text", "girl") +
            L("：") + (girls.empty() ? L("无") : girls) + "<br>";
  }
  text += t.Field("text", "note");

  GbkText page = L("<h1>生男生女预测</h1>\n<p><font color=\"#0000FF\">") + text + "</font><br><br></p>\n";
  return Page(L("生男生女预测"), page);
}

// --- Fingerprints --------------------------------------------------------------------------

GbkText FingerprintPage(std::string_view body) {
  const Form form(body);
  const TextTable& t = FingerprintTexts();
  const GbkText code = form.Value("zwdm");
  GbkText letters;
  for (const char c : code) letters += (c == 'X' || c == 'O') ? static_cast<char>(c - 'A' + 'a') : c;
  const bool valid = letters.size() == 5 && letters.find_first_not_of("xo") == GbkText::npos;

  GbkText result = L("您的指纹代码：") + (code.empty() ? L("（空）") : Shown(code)) + "<br>";
  if (valid) {
    int whorls = 0;
    GbkText fingers;
    const auto rows = t.RowsOf("finger");  // key 1 ... 5; fields: name, as a whorl, as a loop
    for (std::size_t i = 0; i < 5 && i < rows.size(); ++i) {
      const bool whorl = letters[i] == 'o';
      whorls += whorl;
      fingers += rows[i]->fields[0] + (whorl ? L("是斗，") : L("是箕，")) + rows[i]->fields[whorl ? 1 : 2] +
                 (i < 4 ? L("；") : L("。"));
    }
    result += L("性格解析：<font color=ff1100>") + t.Field("count", std::to_string(whorls)) + fingers +
              t.Field("text", "note") + "</font>";
  } else {
    // The program shows this sentence in place of a reading.
    result += L("指纹代码无效：<font color=ff1100>") + t.Field("text", "bad") + "</font>";
  }

  GbkText page = L("<h1>指纹预测</h1>\n<p>") + t.Field("text", "howto") + "</p>\n<div>" + result + "</div>\n";
  return Page(L("指纹预测"), page);
}

}  // namespace heduo::server::fortune
