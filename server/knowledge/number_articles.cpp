// Articles on the 81 numbers: their classes, verses and meanings, and the
// groups of numbers named by the foundation words (基业) of the number table.
#include <algorithm>
#include <vector>

#include "engine/numerology.h"
#include "server/knowledge/generated_articles.h"
#include "server/knowledge/name_grids.h"
#include "server/knowledge/program_tables.h"

namespace heduo::server::knowledge {
namespace {

const std::vector<std::string>& ClassOrder() {
  static const std::vector<std::string> order = {"大吉", "吉", "半吉", "凶", "大凶"};
  return order;
}

std::vector<int> NumbersOfClass(const std::string& cls, int from = 1, int to = 81) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n)
    if (LuckClass(n) == cls) out.push_back(n);
  return out;
}

std::string NumberList(const std::vector<int>& numbers) {
  std::vector<std::string> items;
  for (int n : numbers) items.push_back(std::to_string(n));
  return Join(items, "、");
}

// Numbers 1 ... 81 whose foundation words include one of `words`.
std::vector<int> NumbersWithWords(const std::vector<std::string>& words) {
  std::vector<int> out;
  for (int n = 1; n <= 81; ++n) {
    const auto own = FoundationWords(n);
    if (std::any_of(own.begin(), own.end(),
                    [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); }))
      out.push_back(n);
  }
  return out;
}

// The sentence naming the words a group is taken by, and its numbers.
std::string GroupSentence(const std::vector<std::string>& words, const std::vector<int>& numbers) {
  std::vector<std::string> quoted;
  for (const auto& w : words) quoted.push_back("“" + w + "”");
  return "软件的数理表为每个数列出了基业，即这个数所主的几个方面。基业中含有" + Join(quoted, "或") + "的数共" +
         std::to_string(numbers.size()) + "个：" + NumberList(numbers) + "。";
}

void GroupTable(HtmlBody& body, const std::vector<int>& numbers) {
  std::vector<std::vector<std::string>> rows;
  for (int n : numbers)
    rows.push_back({std::to_string(n), ClassShown(n), NumberRowOf(n).foundation, NumberRowOf(n).meaning});
  body.Table({"数", "吉凶", "基业", "数理"}, rows);
}

// A group of numbers named by foundation words: the sentence naming them and
// their table. Answers the numbers.
std::vector<int> WordGroup(HtmlBody& body, const std::vector<std::string>& words) {
  const auto numbers = NumbersWithWords(words);
  body.Paragraph(GroupSentence(words, numbers));
  GroupTable(body, numbers);
  return numbers;
}

void Article8(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "八十一数理是五格剖象法的查表依据：天格、人格、地格、外格、总格算出来都是一个数，这个数是吉是凶就到这张表里查。本页按软件"
      "使用的数理表列出全部八十一个数，每一行依次是数、软件判定的吉凶、传统的数理诗，以及一句简要的释义。");
  std::vector<std::string> counts;
  for (const auto& cls : ClassOrder()) counts.push_back(cls + std::to_string(NumbersOfClass(cls).size()) + "个");
  std::string summary = "按软件的吉凶表，八十一个数中" + Join(counts, "、") + "。";
  const std::vector<int> loose = NumbersOfClass("");
  if (!loose.empty()) {
    // The store's number table writes a class of its own beside each
    // meaning; where it names one for these, the page says which table the
    // score follows, and does not call them by that class.
    summary += "另有" + NumberList(loose) +
               "不在吉凶表的任何一类中，软件评分时这些数既不算吉也不算凶、不扣分，表中记作“" + kUnclassified +
               "”；下面的数理诗和释义是传统的说法，不是软件的判定。";
  }
  body.Paragraph(summary);
  std::vector<std::vector<std::string>> rows;
  for (int n = 1; n <= 81; ++n) rows.push_back({std::to_string(n), ClassShown(n), Verse(n), NumberRowOf(n).meaning});
  body.Table({"数", "吉凶", "数理诗", "释义"}, rows);
  body.Paragraph(
      "数理表只到八十一为止。有的书主张把超过八十一的数减去八十再查，软件的吉凶表只收一至八十一，格数超过八十一时软件不判吉凶。");
  std::vector<std::string> links;
  for (int k = 311; k <= 318; ++k) links.push_back(ArticleLink(k));
  body.ParagraphHtml(Escape("每个数的基业和详细含意，分十个数一组写在这八篇里：") + Join(links, "、") + Escape("。"));
}

void Article20(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "起名时最常用到的，是一张把八十一个数按吉凶分好类的清单：先定人格和地格的目标数，再去找笔画合适的字，比逐字试算快得多。");
  std::vector<std::vector<std::string>> rows;
  for (const auto& cls : ClassOrder()) {
    const auto numbers = NumbersOfClass(cls);
    rows.push_back({cls, std::to_string(numbers.size()), NumberList(numbers)});
  }
  const auto loose = NumbersOfClass("");
  if (!loose.empty()) rows.push_back({kUnclassified, std::to_string(loose.size()), NumberList(loose)});
  body.Table({"吉凶", "个数", "数"}, rows);
  body.Paragraph(
      "用这张清单有两点要注意。一是天格由姓氏决定，无从选择，需要挑的是人格、地格、外格和总格；二是半吉的数吉中带凶，能避开时尽量"
      "避开，实在避不开也不必勉强换掉一个意思很好的字。");
  body.ParagraphHtml(Escape("各数的数理诗和释义见") + ArticleLink(8) + Escape("。"));
}

void NumberRange(HtmlBody& body, int from, int to) {
  std::vector<std::string> parts;
  for (const auto& cls : ClassOrder()) {
    const auto numbers = NumbersOfClass(cls, from, to);
    if (!numbers.empty()) parts.push_back(cls + "的有" + NumberList(numbers));
  }
  const auto loose = NumbersOfClass("", from, to);
  if (!loose.empty()) parts.push_back("未列入吉凶表的有" + NumberList(loose));
  body.Paragraph("本篇逐一解说" + std::to_string(from) + "至" + std::to_string(to) + "这" +
                 std::to_string(to - from + 1) + "个数。按软件的吉凶表，其中" + Join(parts, "；") + "。");
  for (int n = from; n <= to; ++n) {
    const NumberRow& row = NumberRowOf(n);
    body.Heading("第" + std::to_string(n) + "数：" + ClassShown(n), 4);
    body.Table({}, {{"数理诗", Verse(n)}, {"数理", row.meaning}, {"基业", row.foundation}});
    body.Paragraph(row.explanation);
  }
}

void Article18(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "人格居于姓名的中心，传统姓名学认为它最能反映一个人的性情。看性格时并不逐数查表，而是看人格数的末位所属的五行，即三才中的"
      "“人才”。下表列出人格数与人才五行的对应，均由软件的算法得出：");
  std::vector<std::vector<std::string>> rows;
  for (int n = 2; n <= 31; ++n) {
    engine::FiveGrids grids;
    grids.person = gbk::Number(n);
    const int talent = std::stoi(engine::TalentNumbers(grids)[1]);
    rows.push_back({std::to_string(n), std::to_string(talent), TalentElement(talent)});
  }
  body.Table({"人格", "人才数", "五行"}, rows);
  body.Paragraph(
      "人才属木的人，传统上被描述为仁厚、有上进心，做事有条理，但有时固执，不肯轻易改变主意；顺境中能稳步成长，像树木一样越长越"
      "高。");
  body.Paragraph(
      "人才属火的人，热情、爽快、行动力强，乐于表现自己，也容易感染身边的人；缺点是性子急，情绪来得快去得也快，需要学会沉住气。");
  body.Paragraph(
      "人才属土的人，厚道、守信、稳重，是朋友眼中可以托付的人；只是有时过于保守，行动偏慢，机会来时要敢于伸手。");
  body.Paragraph(
      "人才属金的人，意志坚定、讲义气、有决断，遇事不拖泥带水；刚强的另一面是不够圆融，言语上宜多一分柔和。");
  body.Paragraph(
      "人才属水的人，聪明机敏、善于变通，思路开阔，适应新环境很快；但心思多变，容易三心二意，持之以恒是最需要修炼的功课。");
  body.Paragraph(
      "这些描述来自五行的传统意象，只能当作有趣的参考。性格主要由天性、家庭和经历塑造，名字寄托的是父母的期望，而不是一份性格"
      "说明书。");
}

void Article19(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "总格是全名笔画之和，在五格中主管中年以后的境遇，所以看晚年运势时，人们最先看的是总格。软件的数理表里，有些数的基业直接"
      "提到晚年，有的晚景辛苦，有的晚来得福，这些数用在总格上最值得留意。");
  const auto numbers = WordGroup(body, {"晚苦", "晚福", "晚成"});
  const auto blessed = NumbersWithWords({"福寿"});
  std::vector<int> bigGood;
  for (int n : blessed)
    if (LuckClass(n) == "大吉") bigGood.push_back(n);
  body.Paragraph("若想让总格兼顾福寿，可以优先考虑基业中有“福寿”而又属大吉的数：" + NumberList(bigGood) +
                 "。三个字的名字，总格通常在十几到五十之间，不妨先在这个范围里选定目标。");
}

void Article21(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "民间起名有“女忌孤寡”的说法：给女孩取名时，尽量避开暗示孤单、离散的数，尤其不要让它落在人格和总格上。这种说法带着旧时代的"
      "观念，今天看来未必有道理，但很多家长仍愿意避开，求个安心。");
  const auto numbers = WordGroup(body, {"孤独", "离散"});
  body.ParagraphHtml(Escape("旧说还认为某些过于刚强的数不宜女性使用，见") + ArticleLink(320) +
                     Escape("。其实只要名字的人格、地格、总格落在吉数上，男孩女孩都是一样的好。"));
}

void Article22(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "给男孩起名，家长们常希望名字里带着事业有成、受人敬重的寓意。在数理上，这份期望落在基业中有官禄、名誉、威权的大吉数上，把这"
      "些数安排在人格或总格，是传统做法里最受欢迎的选择。");
  const std::vector<std::string> words = {"官禄", "名誉", "威权"};
  std::vector<int> numbers;
  for (int n : NumbersWithWords(words))
    if (LuckClass(n) == "大吉") numbers.push_back(n);
  body.Paragraph("软件的数理表中，基业含有“官禄”“名誉”或“威权”、又被判为大吉的数有" + std::to_string(numbers.size()) +
                 "个：" + NumberList(numbers) + "。");
  GroupTable(body, numbers);
  body.Paragraph(
      "数理只是一方面。男孩的名字还要响亮上口、不落俗套，避免与长辈重名，也不要一味堆砌“龙”“霸”之类的大字，大气往往来自字义的"
      "含蓄与分寸。");
}

void Article319(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "首领数和财富数是流传很广的两类吉数：前者象征领导才能和地位，后者象征财运与积累。不同的书开列的数不尽相同，这里一律以软件"
      "数理表的基业为准。");
  body.Heading("首领数");
  const auto leaders = WordGroup(body, {"威权", "官禄"});
  body.Heading("财富数");
  const auto rich = WordGroup(body, {"财帛", "财库", "富贵"});
  std::vector<int> both;
  std::set_intersection(leaders.begin(), leaders.end(), rich.begin(), rich.end(), std::back_inserter(both));
  body.Paragraph("两类都有的数是：" + NumberList(both) + "。选用时仍要先看吉凶：基业好而本身属凶的数，并不值得追求。");
}

void Article320(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "旧时的姓名书里有一种说法：象征权威、独断的强势之数，女性用了会“过刚”，婚姻家庭容易不顺，所以劝女孩避开。这是旧社会对女性"
      "角色的想象，今天的女孩同样可以独立、果断、有领导力，这条禁忌大可不必当真。");
  const std::vector<std::string> words = {"威权"};
  const auto numbers = NumbersWithWords(words);
  body.Paragraph(GroupSentence(words, numbers) + "旧说所指的强势之数，大体就是这一类。");
  GroupTable(body, numbers);
  body.Paragraph(
      "如果家里长辈看重这些说法，折中的办法是：不让这些数落在人格上，其余各格照常使用。名字最终还是要家人都喜欢才好。");
}

void Article321(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "身体健康是父母对孩子最朴素的心愿。数理中有一些数被认为暗示福寿绵长，也有一些被认为暗示体弱多病；它们当然不能决定一个人的"
      "健康，但起名时把前者放在人格、总格上，是很多家长乐意的安排。");
  body.Heading("暗示福寿的数");
  WordGroup(body, {"福寿"});
  body.Heading("宜避开的数");
  WordGroup(body, {"病弱", "病难"});
  body.Paragraph(
      "暗示病弱的数大多本身就属凶，避开它们通常不会妨碍选字。说到底，孩子健康靠的是饮食起居和父母的照料，名字里的数只是一份"
      "祝愿。");
}

void Article322(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "希望孩子聪慧灵巧、多才多艺，是许多家长起名时的心愿。传统数理里有几类数与此相关：主技艺的、主文昌（文章学问）的、主智谋的，"
      "以及象征读书人的学士之数。");
  const auto numbers = WordGroup(body, {"技艺", "文昌", "学士", "智谋"});
  std::vector<int> good, mixed;
  for (int n : numbers) (LuckClass(n) == "大吉" || LuckClass(n) == "吉" ? good : mixed).push_back(n);
  std::string advice = "其中属大吉或吉的是" + NumberList(good) + "。";
  if (!mixed.empty())
    advice += "另外" + std::to_string(mixed.size()) + "个（" + NumberList(mixed) +
              "）属半吉、凶或未列入吉凶表，意思是才华虽好，却容易清高或起伏，选用时要与人格、地格的吉凶一起权衡。";
  body.Paragraph(advice);
}

}  // namespace

void AddNumberArticles(ArticleMakers& out) {
  out[8] = Article8;
  out[18] = Article18;
  out[19] = Article19;
  out[20] = Article20;
  out[21] = Article21;
  out[22] = Article22;
  for (int k = 0; k < 8; ++k) {
    const int from = 1 + 10 * k, to = k == 7 ? 81 : 10 * (k + 1);
    out[311 + k] = [from, to](HtmlBody& body, const calendar::DateTime&) { NumberRange(body, from, to); };
  }
  out[319] = Article319;
  out[320] = Article320;
  out[321] = Article321;
  out[322] = Article322;
}

}  // namespace heduo::server::knowledge
