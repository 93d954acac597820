// Articles on the elements of characters: how the program assigns them, the
// characters of each element, and names for a birth chart missing one.
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "calendar/birth_chart.h"
#include "calendar/day_master_strength.h"
#include "engine/char_tables.h"
#include "server/knowledge/generated_articles.h"
#include "server/knowledge/program_tables.h"

namespace heduo::server::knowledge {
namespace {

// Article numbers: the characters of an element, and names for a chart
// missing it, in the order 金 木 水 火 土.
constexpr int kCharsArticle[5] = {26, 27, 28, 29, 30};
constexpr int kMissingArticle[5] = {31, 32, 33, 34, 35};

struct ElementTexts {
  const char* nature;   // what the element stands for
  const char* naming;   // its use in names
  const char* missing;  // what tradition says of a chart without it
  const char* remedy;   // how names supply it
};

// In the order 金 木 水 火 土.
const ElementTexts kTexts[5] = {
    {"金在五行中代表收敛、坚固与决断，对应秋季和西方，颜色为白，在五常里对应“义”。属金的字多带金字旁，或者字义与金属、兵器、"
     "钟磬之声、洁白之色相关。",
     "起名用属金的字，取的是清亮坚毅之意：男孩显得干练果决，女孩显得精致贵气。金性偏刚，一个名字里全用金字难免生硬，配一个字义"
     "柔和的字会更耐读。",
     "八字缺金，传统上认为人容易优柔寡断、缺少魄力，做事难下决心。",
     "补金不宜过猛，名字里有一个属金的字就够了，另一个字按字义和音韵去挑；土能生金，若八字中火旺克金，再配一个属土的字居中调和，"
     "更为周全。"},
    {"木主生发，对应春季和东方，颜色为青，在五常里对应“仁”。属木的字常带木字旁、草字头、竹字头，字义多与草木、生长、繁茂有关。",
     "木字寓意生机勃勃、向上成长，是起名中最受欢迎的一类。选字时不必只盯着字形里有没有“木”，字义清新、读来舒展的木字，往往比"
     "堆砌木旁的字更有韵味。",
     "木象征生长与仁爱，八字缺木的孩子，旧说认为容易缺少耐心与同情心，性子偏急。",
     "木字可选的多，是五行里最容易补的一项；水能生木，名字里一木一水，有滋养成长的意思。要避开的是字形全是木旁的组合，看上去刻板。"},
    {"水主润下，对应冬季和北方，颜色为黑，在五常里对应“智”。属水的字多带三点水、雨字头，字义常与江河湖海、雨露冰雪相关。",
     "水字灵动，寓意聪慧通达、包容温润，女孩用来清秀雅致，男孩则可挑气象开阔的字，显得大度。水多容易显得漂浮，可用一个字义"
     "沉稳的字压住。",
     "水主智慧与变通，八字缺水，旧说认为思虑不够灵活、与人往来偏淡，遇事容易钻牛角尖。",
     "补水可用字义与润泽、雨露、江河相关的字；金能生水，属金的字可以作为辅助。水字多柔，给男孩补水时宜挑意境开阔的字，避免过于"
     "阴柔。"},
    {"火主炎上，对应夏季和南方，颜色为赤，在五常里对应“礼”。属火的字多带火字旁、日字旁，字义常与光明、温暖、文采相关。",
     "火字明亮热烈，寓意前程光明、性格开朗。有些字的五行是按字音或字义判定的，字形上看不出火来，所以查字的五行最好以软件的"
     "数据为准。",
     "火代表热情与光明，八字缺火的人，传统上被认为性情偏冷、行动力不足，不善于表现自己。",
     "补火可用字义与光、明、阳、辉相关的字；木能生火，属木的字也有助力。火性猛烈，名字里用一个就好，与属水的字同用时要留意"
     "水火相克。"},
    {"土主承载，居中央，对应各季之末的长夏，颜色为黄，在五常里对应“信”。属土的字多带土字旁、山字旁、石字旁，字义常与大地、"
     "山岳、城郭、宝石相关。",
     "土字厚重沉稳，寓意踏实守信、根基牢固，常被用来给名字“压重”。土字的读音偏于浑厚，放在名字末尾往往比放在中间更稳当。",
     "土象征诚信与稳定，八字缺土，旧说认为人容易心浮、缺乏定力，做事有始无终。",
     "补土可用字义与山石、大地、城垣相关的字；火能生土，属火的字同样可以帮衬。土字多显厚重，女孩用时可挑字义温润如玉石一类的"
     "字，刚柔相济。"},
};

std::vector<std::string> FrequentOf(const std::string& element) {
  std::vector<std::string> out;
  for (const std::string& ch : FrequentGivenChars())
    if (ElementOfChar(ch) == element) out.push_back(ch);
  return out;
}

void FrequentTable(HtmlBody& body, const std::vector<std::string>& chars) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& ch : chars)
    rows.push_back({ch, Reading(ch), std::to_string(NumerologyStrokes(ch)), std::to_string(ModernStrokeCount(ch))});
  body.Table({"字", "读音", "数理笔画", "简体笔画"}, rows);
}

void Article25(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "给汉字定五行，传统上有几条路：看字形，偏旁是水、木、金、火、土的归到相应一类；看字义，与江河、草木、金玉、光热、山石相关的"
      "各归其类；看字音，按发音部位把声母分成五音，再配五行；还有人按笔画数的末位定五行。几种方法常常互相矛盾，所以同一个字在不同"
      "的书里五行不同，并不少见。");
  body.Paragraph(
      "软件的五行数据是这样定的：先用一份逐字审定过的例外表；其次看意义明确的偏旁，如三点水、雨字头归水，木、竹、草字头归木，"
      "金字旁、刀字旁归金，火字旁、四点底归火，土、山、石归土；其余的字按声母的五音归类。同一个字出现在几份五行字表中时，以最后"
      "查到的一份为准。");
  std::map<std::string, int> counts;
  int none = 0, several = 0;
  const auto& index = engine::chartables::ElementIndex();
  for (const std::string& ch : Gb2312Chars()) {
    const std::string element = ElementOfChar(ch);
    if (element.empty()) ++none;
    else ++counts[element];
    const GbkText g = G(ch);
    const std::uint32_t lists = index.ListsHolding(static_cast<std::uint8_t>(g[0]), static_cast<std::uint8_t>(g[1]));
    if (lists & (lists - 1)) ++several;
  }
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string& e = Elements()[i];
    rows.push_back({Escape(e), std::to_string(counts[e]), ArticleLink(kCharsArticle[i])});
  }
  body.Paragraph("按这份数据，国标GB2312的" + std::to_string(Gb2312Chars().size()) + "个汉字中各五行的字数如下" +
                 (none ? "（另有" + std::to_string(none) + "个字没有五行）" : std::string()) + "：");
  body.TableHtml({"五行", "字数", "字表"}, rows);
  std::string lists = several ? "出现在不止一份五行字表中的字有" + std::to_string(several) +
                                    "个，它们的五行按最后查到的那份表确定。"
                              : std::string("软件的五行字表里，每个字只出现在一份表中，不会一字两属。");
  body.Paragraph(lists + "起名时如果对某个字的五行有疑问，以软件显示的为准，这样名字的分析前后一致。");
}

void CharsOfElement(HtmlBody& body, int i) {
  const std::string& element = Elements()[static_cast<std::size_t>(i)];
  body.Paragraph(kTexts[i].nature);
  body.Paragraph(kTexts[i].naming);
  const auto frequent = FrequentOf(element);
  body.Heading("常用起名字中属" + element + "的字");
  body.Paragraph("软件收录的" + std::to_string(FrequentGivenChars().size()) + "个常用起名字里，属" + element + "的有" +
                 std::to_string(frequent.size()) + "个：");
  FrequentTable(body, frequent);
  std::map<int, std::string> byStrokes;
  int count = 0;
  for (const std::string& ch : Gb2312Chars())
    if (ElementOfChar(ch) == element) {
      byStrokes[NumerologyStrokes(ch)] += ch;
      ++count;
    }
  body.Heading("全部属" + element + "的字");
  body.Paragraph("国标GB2312汉字中，软件判为属" + element + "的共" + std::to_string(count) + "个，按数理笔画分组如下：");
  std::vector<std::vector<std::string>> rows;
  for (const auto& [strokes, chars] : byStrokes) rows.push_back({std::to_string(strokes), chars});
  body.Table({"数理笔画", "字"}, rows);
}

// The first moment of the year (every second hour) whose chart lacks exactly
// this element, else the first that lacks it among others.
bool ChartMissing(int year, const std::string& element, calendar::DateTime& found, calendar::BirthChart& chart) {
  bool fallback = false;
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= 28; ++day)
      for (int hour = 1; hour < 24; hour += 2) {
        const calendar::DateTime t{year, month, day, hour, 0, 0};
        bool ok = false;
        const calendar::FourPillars pillars = fourPillarsOf(t, &ok);
        if (!ok) continue;
        const calendar::BirthChart c = birthChartOf(pillars);
        bool lacks = false;
        for (const GbkText& m : c.missing) lacks = lacks || U(m) == element;
        if (!lacks) continue;
        if (c.missing.size() == 1) {
          found = t;
          chart = c;
          return true;
        }
        if (!fallback) {
          found = t;
          chart = c;
          fallback = true;
        }
      }
  return fallback;
}

// The example of a chart lacking the element for the page's year: that year
// first, then the years around it (a year whose stem or branch is of this
// element never lacks it). Searching takes a few milliseconds, so the answer
// is kept for the year.
bool ExampleChart(int pageYear, const std::string& element, calendar::DateTime& when, calendar::BirthChart& chart) {
  struct Example {
    bool found = false;
    calendar::DateTime when;
    calendar::BirthChart chart;
  };
  static std::mutex mutex;
  static std::map<std::pair<int, std::string>, Example> examples;
  const int year = pageYear >= 1910 && pageYear <= 2040 ? pageYear : 2024;
  {
    const std::lock_guard lock(mutex);
    if (const auto it = examples.find({year, element}); it != examples.end()) {
      when = it->second.when;
      chart = it->second.chart;
      return it->second.found;
    }
  }
  Example e;
  for (int step = 0; step < 8 && !e.found; ++step)
    e.found = ChartMissing(year + (step % 2 ? (step + 1) / 2 : -(step / 2)), element, e.when, e.chart);
  const std::lock_guard lock(mutex);
  examples[{year, element}] = e;
  when = e.when;
  chart = e.chart;
  return e.found;
}

void MissingElement(HtmlBody& body, int i, const calendar::DateTime& today) {
  const std::string& element = Elements()[static_cast<std::size_t>(i)];
  body.Paragraph(std::string(kTexts[i].missing) +
                 "所谓缺，是指出生时刻的年、月、日、时四柱共八个字里，没有一个字属这一行。这种说法流传很广，但它只是传统命理的一种"
                 "看法，不必因此焦虑。");
  calendar::DateTime when;
  calendar::BirthChart chart;
  const bool found = ExampleChart(today.year, element, when, chart);
  if (found) {
    std::vector<std::string> counts;
    for (std::size_t k = 0; k < 5; ++k) counts.push_back(U(calendar::ChartElements()[k]) + std::to_string(chart.counts[k]));
    std::vector<std::string> missing;
    for (const GbkText& m : chart.missing) missing.push_back(U(m));
    body.Paragraph("举个例子：" + U(dateTimeText(when)) + "出生，四柱是" + U(chart.pillars.year) + "年、" +
                   U(chart.pillars.month) + "月、" + U(chart.pillars.day) + "日、" + U(chart.pillars.hour) +
                   "时，八个字的五行是" + Join(counts, "、") + "，缺" + Join(missing, "、") +
                   "。软件的生辰八字分析就是这样数出来的。");
    // Whether this chart should be given the element it lacks, by the
    // verdict names are chosen by.
    const calendar::NamingElements naming = calendar::NamingElementsOf(when);
    std::vector<std::string> good, bad;
    for (const engine::Element e : naming.favourable) good.push_back(U(engine::ElementName(e)));
    for (const engine::Element e : naming.unfavourable) bad.push_back(U(engine::ElementName(e)));
    const bool wanted = std::find(good.begin(), good.end(), element) != good.end();
    body.Paragraph("缺了要不要补，还得看日主强弱。软件的报告按日主的强弱、月令和出生季节推算喜用神，取名以这个结论为准，缺什么补什么"
                   "只作参考。上面这个八字推算下来，喜用" + Join(good, "、") + "，忌" + Join(bad, "、") + "：所缺的" + element +
                   (wanted ? "正在喜用之列，名字里带一个属" + element + "的字正合适。"
                           : "属于忌神，名字里不必补" + element + "，宜带" + Join(good, "、") + "。"));
  }
  body.Paragraph("如果" + element + "正在喜用之列，再考虑补。" + kTexts[i].remedy);
  const auto frequent = FrequentOf(element);
  body.Heading("常用起名字中属" + element + "的字");
  FrequentTable(body, frequent);
  const std::string helper = GeneratorOf(element);
  body.Heading(helper + "生" + element + "：属" + helper + "的常用起名字");
  FrequentTable(body, FrequentOf(helper));
  body.ParagraphHtml(Escape("更多属" + element + "的字见") + ArticleLink(kCharsArticle[i]) +
                     Escape("；字的五行怎样判定见") + ArticleLink(25) + Escape("。"));
}

}  // namespace

void AddElementArticles(ArticleMakers& out) {
  out[25] = Article25;
  for (int i = 0; i < 5; ++i) {
    out[kCharsArticle[i]] = [i](HtmlBody& body, const calendar::DateTime&) { CharsOfElement(body, i); };
    out[kMissingArticle[i]] = [i](HtmlBody& body, const calendar::DateTime& today) { MissingElement(body, i, today); };
  }
}

}  // namespace heduo::server::knowledge
