#include "server/knowledge/surname_pages.h"

#include <algorithm>
#include <cstdio>

#include "resources/resources.h"
#include "server/knowledge/embedded_texts.h"
#include "server/knowledge/generated_articles.h"
#include "server/knowledge/program_tables.h"

namespace heduo::server::knowledge {
namespace {

int CountSurnames(std::size_t length) {
  int n = 0;
  for (const auto& line : BaijiaxingLines())
    for (const auto& s : line) n += SplitUtf8(s).size() == length;
  return n;
}

// Family names of the primer read otherwise than their characters' first
// readings, in the primer's order, each once.
std::vector<std::string> SpecialReadings() {
  std::vector<std::string> out, seen;
  for (const auto& line : BaijiaxingLines())
    for (const auto& s : line) {
      std::vector<std::string> plain;
      for (const auto& ch : SplitUtf8(s)) plain.push_back(ShownReading(Reading(ch)));
      const std::string reading = SurnameReadingShown(s);
      if (reading == Join(plain, " ") || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
      seen.push_back(s);
      out.push_back(s + "读" + reading);
    }
  return out;
}

void Article127(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "《百家姓》是北宋初年编成的蒙学读物，与《三字经》《千字文》合称“三百千”。全书四字一句，隔句押韵，虽然没有文义，却便于孩童"
      "诵读记忆。它开头是“赵钱孙李”：赵是宋朝皇帝的姓，钱是当时吴越国王的姓，孙是吴越王妃的姓，李是南唐国主的姓，由此可以推想"
      "它出自两浙一带的读书人之手。");
  body.Paragraph("书中共收" + std::to_string(CountSurnames(1) + CountSurnames(2)) + "个姓氏，其中单姓" +
                 std::to_string(CountSurnames(1)) + "个，复姓" + std::to_string(CountSurnames(2)) +
                 "个，末句“百家姓终”是全书的结语。简化字本里“于”“郁”各出现两次，它们在原书中分别是不同的字（“於”“鬱”），"
                 "简化后才写成一样。");
  body.Paragraph("下面按原书顺序列出全文，每个姓氏下面注出它作姓时的读音（不标声调）：");
  std::vector<std::vector<std::string>> rows;
  for (const auto& line : BaijiaxingLines()) {
    std::vector<std::string> cells;
    for (const auto& s : line) cells.push_back(Escape(s) + "<br>" + Escape(SurnameReadingShown(s)));
    rows.push_back(cells);
  }
  rows.back().push_back(Escape("百家姓终"));
  body.TableHtml({}, rows);
  const auto special = SpecialReadings();
  if (!special.empty())
    body.Paragraph("注音时要留意多音字：作姓氏时，" + Join(special, "，") +
                   "，与这些字平常的读法不同。软件在显示姓氏读音时用的就是这些读法。");
}

}  // namespace

const std::vector<std::vector<std::string>>& BaijiaxingLines() {
  static const std::vector<std::vector<std::string>> lines = [] {
    std::vector<std::vector<std::string>> out;
    resources::ForEachTsvRow(embedded::Baijiaxing(), [&](std::string_view line) {
      std::vector<std::string> names;
      while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        if (blank != 0) names.emplace_back(line.substr(0, blank));
        line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
      }
      if (!names.empty()) out.push_back(names);
    });
    return out;
  }();
  return lines;
}

std::string SurnameStrokesShown(const std::string& surname) {
  std::vector<std::string> parts;
  int sum = 0;
  for (const auto& ch : SplitUtf8(surname)) {
    const int n = NumerologyStrokes(ch);
    if (n <= 0) return "—";
    parts.push_back(std::to_string(n));
    sum += n;
  }
  return parts.size() == 1 ? parts[0] : Join(parts, " + ") + " = " + std::to_string(sum);
}

std::string BaijiaxingBoxPage() {
  HtmlBody body;
  body.Heading("百家姓", 2);
  body.ParagraphHtml(Escape("按《百家姓》原书的顺序列出全部姓氏、它作姓时的读音和数理笔画（起名算五格用的笔画）。全文诵读版见") +
                     Link("../page2/" + ArticleFile(127), "百家姓全文及注音") + Escape("；常见姓氏的来历见") +
                     Link("../page3/index.htm", "姓氏起源") + Escape("。"));
  std::vector<std::vector<std::string>> rows;
  int n = 0;
  for (const auto& line : BaijiaxingLines())
    for (const auto& s : line)
      rows.push_back({std::to_string(++n), s, SurnameReadingShown(s), SurnameStrokesShown(s)});
  body.Table({"序号", "姓氏", "读音", "数理笔画"}, rows);
  body.Paragraph("数理笔画为“—”的字不在软件的笔画表中，用它作姓时软件无法计算五格。");
  return Document("百家姓", body.Html());
}

std::string OriginFile(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.htm", n);
  return name;
}

std::string OriginIndexPage(const WrittenLibrary& library) {
  HtmlBody body;
  body.Heading("姓氏起源", 2);
  // What the pages hold, counted from them: not every page names a 郡望.
  std::size_t withSeat = 0;
  for (const auto& [n, text] : library.Origins())
    for (const auto& paragraph : text.paragraphs)
      if (paragraph.find("郡望") != std::string::npos) {
        ++withSeat;
        break;
      }
  body.Paragraph("下面是人口最多的一百个姓氏，按人口多少排列。点击姓氏，可以读到它的来源和历史上的名人；其中" +
                 std::to_string(withSeat) + "个姓氏的页面还写了郡望（一个姓氏在历史上最显赫的聚居地）。");
  const auto& names = CommonSurnames();
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i % 10 == 0) rows.emplace_back();
    const int n = static_cast<int>(i) + 1;
    rows.back().push_back(library.Origins().count(n) ? Link(OriginFile(n), names[i]) : Escape(names[i]));
  }
  body.TableHtml({}, rows);
  body.ParagraphHtml(Escape("全部姓氏按《百家姓》顺序的读音和笔画见") + Link("../gzzs/bjx.htm", "百家姓") + Escape("。"));
  return Document("姓氏起源", body.Html());
}

std::optional<std::string> OriginPage(const WrittenLibrary& library, int n) {
  const auto& names = CommonSurnames();
  const auto it = library.Origins().find(n);
  if (n < 1 || n > static_cast<int>(names.size()) || it == library.Origins().end()) return std::nullopt;
  const std::string& surname = names[static_cast<std::size_t>(n) - 1];
  // A text may be headed by the bare family name.
  const std::string title = it->second.title == surname ? surname + "姓的起源" : it->second.title;
  HtmlBody body;
  body.Heading(title, 2);
  body.ParagraphHtml("<b>" +
                     Escape(surname + "：读音 " + SurnameReadingShown(surname) + "，数理笔画 " +
                            SurnameStrokesShown(surname) + "，人口排名第" + std::to_string(n) + "位") +
                     "</b>");
  for (const auto& p : it->second.paragraphs) body.Paragraph(p);
  // Neighbours in the ranking that have a text of their own.
  std::string nav = Link("index.htm", "返回姓氏起源");
  const auto& origins = library.Origins();
  if (it != origins.begin() && std::prev(it)->first >= 1)
    nav = Link(OriginFile(std::prev(it)->first), "上一个：" + names[static_cast<std::size_t>(std::prev(it)->first) - 1]) +
          "　" + nav;
  if (const auto next = std::next(it); next != origins.end() && next->first <= static_cast<int>(names.size()))
    nav += "　" + Link(OriginFile(next->first), "下一个：" + names[static_cast<std::size_t>(next->first) - 1]);
  body.Raw("<div>" + nav + "</div>\n");
  return Document(title, body.Html());
}

void AddSurnameArticles(ArticleMakers& out) { out[127] = Article127; }

}  // namespace heduo::server::knowledge
