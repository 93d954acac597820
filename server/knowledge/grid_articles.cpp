// Articles on the five grids: what each grid is, how the program sums it, and
// worked examples computed by the engine.
#include <set>
#include <vector>

#include "server/knowledge/generated_articles.h"
#include "server/knowledge/name_grids.h"
#include "server/knowledge/program_tables.h"

namespace heduo::server::knowledge {
namespace {

std::string NumberList(const std::vector<int>& numbers) {
  std::vector<std::string> items;
  for (int n : numbers) items.push_back(std::to_string(n));
  return Join(items, "、");
}

// The sums of some grids for every layout, one row per layout.
void SumTable(HtmlBody& body, const std::vector<Grid>& grids) {
  std::vector<std::string> header = {"姓名形式", "各字"};
  for (Grid g : grids) header.emplace_back(kGridNames[g]);
  std::vector<std::vector<std::string>> rows;
  for (const NameLayout& layout : NameLayouts()) {
    std::vector<std::string> parts;
    for (int i = 0; i < layout.length; ++i) parts.emplace_back(layout.parts[static_cast<std::size_t>(i)]);
    std::vector<std::string> row = {layout.kind, Join(parts, "、")};
    for (Grid g : grids) row.push_back(SumText(layout, g));
    rows.push_back(row);
  }
  body.Table(header, rows);
}

// Several names side by side: their strokes and some of their grids.
void GridsOfNames(HtmlBody& body, const std::vector<std::string>& names, const std::vector<Grid>& grids) {
  std::vector<std::string> header = {"姓名", "各字数理笔画"};
  for (Grid g : grids) header.push_back(std::string(kGridNames[g]) + "（吉凶）");
  std::vector<std::vector<std::string>> rows;
  for (const std::string& name : names) {
    std::vector<std::string> strokes;
    for (const std::string& ch : SplitUtf8(name)) strokes.push_back(ch + std::to_string(NumerologyStrokes(ch)));
    const auto values = GridValues(name);
    std::vector<std::string> row = {name, Join(strokes, " ")};
    for (Grid g : grids) row.push_back(std::to_string(values[g]) + "（" + ClassShown(values[g]) + "）");
    rows.push_back(row);
  }
  body.Table(header, rows);
}

// One character for each value of a cell, and the legend of the symbols.
const std::vector<std::pair<std::string, std::string>>& ClassSymbols() {
  static const std::vector<std::pair<std::string, std::string>> symbols = {
      {"大吉", "◎"}, {"吉", "○"}, {"半吉", "△"}, {"凶", "×"}, {"大凶", "▲"}, {"", "－"}};
  return symbols;
}

std::string SymbolOf(int n) {
  const std::string c = LuckClass(n);
  for (const auto& [name, symbol] : ClassSymbols())
    if (name == c) return symbol;
  return "？";
}

std::string Legend() {
  std::vector<std::string> items;
  for (const auto& [name, symbol] : ClassSymbols()) items.push_back(symbol + (name.empty() ? kUnclassified : name));
  return "图例：" + Join(items, "　");
}

void Article7(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "五格剖象法把一个姓名拆成五个数：天格、人格、地格、外格和总格。每个数都到八十一数理里查吉凶，天格、人格、地格三个数的末位"
      "再换成五行，连起来便是三才配置。这套方法由日本的熊崎健翁在二十世纪二十年代末整理成书，民国年间传入国内，如今大多数起名软件都以它为"
      "计算的骨架。");
  body.Paragraph(
      "动手计算只需三步。第一步，查出姓名里每个字的数理笔画：它按字的繁体写法计数，偏旁也还原成本字，所以常和平时书写的简体笔画不"
      "同。第二步，按姓名的字数把笔画分组相加，得到五个格数。第三步，逐格查吉凶，再看三才的五行是相生还是相克。");
  body.Paragraph("下面用一个常见的名字把三步完整走一遍，表中每个数都由软件的计算得出：");
  WorkedExample(body, "王浩然");
  body.ParagraphHtml(Escape("每一格的含义和算法，可以接着读") + ArticleLink(9) + "、" + ArticleLink(10) + Escape("；") +
                     ArticleLink(8) + Escape("列出了八十一个数各自的吉凶。"));
  body.Paragraph(
      "五格只是传统姓名学的一种看法，数理吉凶更像一张参考表，而不是对人生的判决。一个好名字首先要意思好、读起来顺口、写出来好看，"
      "在这个基础上再让五格尽量落在吉数上，就是比较稳妥的做法。");
}

void Article9(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "天格、人格、地格是五格里最常被提起的三格。天格由姓氏而来，传统上看作祖辈留下的先天之数；人格把姓和名连在一起，被称为“主"
      "运”，是整个姓名的中心；地格只由名字组成，代表少年时期的境遇和一生的根基，也叫“前运”。");
  body.Paragraph("三格怎样相加，取决于姓名是几个字。软件按下表计算（表中“姓”“名一”等指该字的数理笔画）：");
  SumTable(body, {kHeaven, kPerson, kEarth});
  body.Paragraph(
      "表里的“+ 1”叫作假数。单姓上面没有字，单名下面也没有字，计算时便各补一个一，让每一格都由上下两部分组成；复姓双名四个字"
      "齐全，就不再需要假数。");
  body.Paragraph("下面三个名字的三格都由软件算出，可以对照上表自己验算一遍：");
  GridsOfNames(body, {"李明", "陈思远", "司马宏图"}, {kHeaven, kPerson, kEarth});
  body.ParagraphHtml(Escape("外格和总格的算法见") + ArticleLink(10) + Escape("。"));
}

void Article10(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "外格看的是姓名中“人格之外”的部分，传统上与人际交往、外部环境和助力有关，也叫“副运”；总格是全部笔画之和，概括一生的走势，"
      "尤其被看作中年以后的运程，又称“后运”。");
  body.Paragraph("两格的算法同样随字数而变，软件的算法如下：");
  SumTable(body, {kOuter, kTotal});
  std::string fixed;
  for (const NameLayout& layout : NameLayouts()) {
    const GridSum& outer = layout.grids[kOuter];
    if (outer.take == std::array<int, 4>{}) fixed = layout.kind + std::string("的外格") + SumText(layout, kOuter);
  }
  if (!fixed.empty())
    body.Paragraph(fixed + "：姓上方与名下方的两个假数相加，与用哪个字无关，这一点常被初学者算错。");
  body.Paragraph(
      "另一个常见的错误是拿简体笔画去算。总格把每个字都加了进去，只要有一个字按简体计数，总格就会偏少几画，吉凶也可能整个变了。"
      "复姓的外格则是首尾两字相加，中间两个字不算在内。");
  GridsOfNames(body, {"周杰", "林雨桐", "欧阳子谦"}, {kOuter, kTotal});
}

void Article11(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "单姓单名只有两个字，算起来最简单：天格是姓加假数一，人格是姓和名相加，地格是名加假数一，总格与人格相同，外格是两个假数相加。"
      "下面三个例子中的每个数都由软件算出。");
  for (const char* name : {"张伟", "刘洋", "杨帆"}) WorkedExample(body, name);
  const NameLayout& single = NameLayouts()[0];
  const int outer = single.grids[kOuter].constant;
  std::string note = "单名的外格总是" + std::to_string(outer) + "，按软件的吉凶表，" + std::to_string(outer) + "属" +
                     ClassShown(outer) + "。";
  if (LuckClass(outer).find("凶") != std::string::npos)
    note += "这是单名在五格上天生吃亏的地方，也是不少家长更愿意取双名的原因之一；若一定要用单名，就更需要让人格、地格和总格都落在吉数上。";
  body.Paragraph(note);
}

void Article12(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "复姓两个字都属于姓，所以天格直接由复姓两字相加，不再补假数；人格是复姓的第二个字与名字的第一个字相加，地格是名字两字相加，"
      "外格是复姓第一个字与名字最后一个字相加，总格仍是全部笔画之和。");
  for (const char* name : {"欧阳思远", "诸葛明轩", "上官婉清"}) WorkedExample(body, name);
  std::vector<std::string> kinds;
  for (const NameLayout& layout : NameLayouts())
    kinds.push_back(std::to_string(layout.length) + "个字按" + layout.kind);
  body.Paragraph("需要注意的是，软件按姓名的字数选择算法：" + Join(kinds, "，") +
                 "计算。复姓单名也是三个字，软件会把它当作单姓双名来算，天格和人格与复姓的传统算法不同，给这样的名字打分时请心中有数。");
}

void Article305(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "在传统的数理观念里，奇数属阳，偶数属阴。把姓名每个字的数理笔画按奇偶标出来，就得到这个名字的阴阳排列，例如笔画为七、十、"
      "十一的名字，排列就是“阳阴阳”。");
  body.Paragraph(
      "讲究的人认为，全阳（全是奇数）失之刚硬，全阴（全是偶数）失之柔弱，阴阳相间最为调和。这只是民间的一种说法，分量远不如数理"
      "吉凶，可以在两个名字难分高下时作为参考。");
  std::vector<std::vector<std::string>> rows;
  for (const char* name : {"王子豪", "何嘉怡", "徐文博", "宋雅琴"}) {
    std::vector<std::string> strokes, pattern;
    for (const std::string& ch : SplitUtf8(name)) {
      const int s = NumerologyStrokes(ch);
      strokes.push_back(ch + std::to_string(s));
      pattern.push_back(s % 2 ? "阳" : "阴");
    }
    rows.push_back({name, Join(strokes, " "), Join(pattern, "")});
  }
  body.Paragraph("几个名字的阴阳排列（笔画取自软件的数理笔画表）：");
  body.Table({"姓名", "各字数理笔画", "阴阳"}, rows);
  std::vector<std::vector<std::string>> counts;
  for (const char* cls : {"大吉", "吉", "半吉", "凶", "大凶"}) {
    int odd = 0, even = 0;
    for (int n = 1; n <= 81; ++n)
      if (LuckClass(n) == cls) ++(n % 2 ? odd : even);
    counts.push_back({cls, std::to_string(odd), std::to_string(even)});
  }
  body.Paragraph("奇偶与吉凶本身并无对应关系。按软件的吉凶表统计一至八十一，各类中的奇数与偶数个数如下：");
  body.Table({"吉凶", "奇数（阳）", "偶数（阴）"}, counts);
}

void Article306(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "天格由姓氏决定：单姓是姓的数理笔画加一，复姓是两个字的笔画之和。它是祖上传下来的，起名时无从选择，所以传统上并不单看天格的"
      "吉凶，而是看它与人格的五行是否相生，也就是三才配置的第一步。");
  body.Paragraph("下表是一百个常见姓氏的天格，笔画、天格、吉凶与五行都来自软件的计算：");
  std::vector<std::vector<std::string>> rows;
  for (const std::string& surname : CommonSurnames()) {
    const std::string name = surname + "明";
    const auto values = GridValues(name);
    const auto talents = TalentValues(name);
    rows.push_back({surname, std::to_string(NumerologyStrokes(surname)), std::to_string(values[kHeaven]),
                    ClassShown(values[kHeaven]), TalentElement(talents[0])});
  }
  body.Table({"姓", "数理笔画", "天格", "吉凶", "五行"}, rows);
  body.Paragraph(
      "天格是凶数不必担心：它对所有同姓的人都一样，真正要用心的是让名字与姓氏配合，使人格、地格落在吉数，三才相生。");
}

void Article307(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "人格是姓名的核心，单姓时由姓和名字的第一个字相加，复姓时由复姓的第二个字和名字的第一个字相加。传统上人格被称为主运，"
      "关系到性格、才能和一生的主要运势，在评名时分量最重。");
  body.Paragraph(
      "因为人格只取决于两个字，姓氏一定之后，名字第一个字的笔画就决定了人格的吉凶。下表横向是名字第一个字的数理笔画，纵向是单姓的"
      "笔画（后附常见姓氏中这个笔画的姓），格中符号表示人格的吉凶：");
  body.Paragraph(Legend());
  std::vector<std::string> header = {"姓的笔画"};
  for (int b = 1; b <= 24; ++b) header.push_back(std::to_string(b));
  std::vector<std::vector<std::string>> rows;
  for (int a = 2; a <= 25; ++a) {
    std::vector<std::string> sample;
    for (const std::string& s : CommonSurnames())
      if (NumerologyStrokes(s) == a && sample.size() < 4) sample.push_back(s);
    std::vector<std::string> row = {Escape(std::to_string(a) + (sample.empty() ? "" : "（" + Join(sample, "") + "）"))};
    for (int b = 1; b <= 24; ++b) row.push_back(SymbolOf(a + b));
    rows.push_back(row);
  }
  body.TableHtml(header, rows);
  body.Paragraph("例如姓王（数理四画），名字第一个字若是七画，人格就是十一，查表可见这一格的吉凶；再配第二个字时，还要兼顾地格和总格。");
}

void Article308(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "地格完全由名字决定：双名是两个字的笔画之和，单名是名字的笔画加一。传统上地格代表幼年到青年时期的境遇，也象征家庭和事业的"
      "根基，所以又叫前运。");
  body.Paragraph(
      "挑名字时，地格是最容易调整的一格：换一个笔画不同的字，地格就跟着变。下表列出常见的地格数（双名两字相加多在十到四十之间），"
      "吉凶和基业都取自软件的数理表：");
  std::vector<std::vector<std::string>> rows;
  for (int n = 2; n <= 48; ++n) rows.push_back({std::to_string(n), ClassShown(n), NumberRowOf(n).foundation});
  body.Table({"地格", "吉凶", "基业"}, rows);
  body.Paragraph("地格好而人格不好时，名字仍然算不上理想；最好先定人格，再在同样吉利的地格里挑字。");
}

void Article309(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "外格象征一个人与外界的关系：朋友、同事、贵人和所处的环境。它的分量在五格中较轻，但评分时同样要看它的吉凶。");
  std::vector<std::string> rules;
  for (const NameLayout& layout : NameLayouts())
    rules.push_back(std::string(layout.kind) + "：" + SumText(layout, kOuter));
  body.Paragraph("软件的外格算法——" + Join(rules, "；") + "。");
  body.Paragraph("单姓双名最常见，它的外格只取决于名字最后一个字。下表按最后一个字的数理笔画列出外格及其吉凶：");
  const NameLayout& three = NameLayouts()[1];
  std::vector<std::vector<std::string>> rows;
  for (int c = 1; c <= 30; ++c) {
    const int outer = SumValue(three.grids[kOuter], {0, 0, c, 0});
    rows.push_back({std::to_string(c), std::to_string(outer), ClassShown(outer)});
  }
  body.Table({"末字笔画", "外格", "吉凶"}, rows);
}

void Article310(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "总格是姓名全部数理笔画的总和，象征一生的归结，传统上主管中年以后的运势，所以叫后运。它不分单姓复姓，算法最直接，但也因为"
      "把每个字都加了进去，任何一个字的笔画算错都会改变它。");
  std::vector<int> good, bad;
  for (int n = 10; n <= 60; ++n) (LuckClass(n).find("凶") != std::string::npos ? bad : good).push_back(n);
  body.Paragraph("三个字的名字，总格多在十到六十之间。这个范围内，软件判为凶或大凶的有：" + NumberList(bad) +
                 "；其余的" + NumberList(good) + "为吉、半吉、大吉或未列入吉凶表的数。");
  std::vector<std::vector<std::string>> rows;
  for (int n = 10; n <= 60; ++n) rows.push_back({std::to_string(n), ClassShown(n), NumberRowOf(n).meaning});
  body.Table({"总格", "吉凶", "数理"}, rows);
  GridsOfNames(body, {"赵一鸣", "孙悦然", "马俊杰"}, {kTotal});
}

}  // namespace

void AddGridArticles(ArticleMakers& out) {
  out[7] = Article7;
  out[9] = Article9;
  out[10] = Article10;
  out[11] = Article11;
  out[12] = Article12;
  out[305] = Article305;
  out[306] = Article306;
  out[307] = Article307;
  out[308] = Article308;
  out[309] = Article309;
  out[310] = Article310;
}

}  // namespace heduo::server::knowledge
