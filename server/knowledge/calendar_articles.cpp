// Articles on the calendar: stems and branches, the nayin, the twelve double
// hours, lunar dates and the solar terms, all computed by the calendar
// services for the day the page is asked for.
#include <map>
#include <set>
#include <vector>

#include "calendar/birth_chart.h"
#include "calendar/chinese_calendar.h"
#include "calendar/civil_date.h"
#include "calendar/day_master_strength.h"
#include "engine/element.h"
#include "server/knowledge/generated_articles.h"
#include "server/knowledge/program_tables.h"

namespace heduo::server::knowledge {
namespace {

// The day the calendar pages are made for, kept inside the range the
// calendar services cover.
calendar::DateTime PageDay(const calendar::DateTime& today) {
  if (today.year < 1902 || today.year > 2040) return {2024, 6, 1, 12, 0, 0};
  return today;
}

std::string StemOf(int cycle) { return U(calendar::cycleName(cycle)).substr(0, 3); }
std::string BranchOf(int cycle) { return U(calendar::cycleName(cycle)).substr(3, 3); }

// The elements of a cycle name's stem and branch, as the birth chart counts them.
std::pair<std::string, std::string> ElementsOf(int cycle) {
  const calendar::BirthChart chart = calendar::birthChartOf(calendar::FourPillars{calendar::cycleName(cycle), {}, {}, {}});
  const std::string text = U(chart.elementsText);  // "木,水,"
  return {text.substr(0, 3), text.substr(4, 3)};
}

// The year pillar's place in the cycle for a Gregorian year (taken at mid-year,
// after 立春).
int YearCycle(int year) {
  bool ok = false;
  const calendar::FourPillars p = calendar::fourPillarsOf(calendar::DateTime{year, 7, 1, 12, 0, 0}, &ok);
  return ok ? calendar::CycleIndexOf(p.year) : 0;
}

std::string LunarText(const calendar::LunarDate& d) {
  return U(calendar::lunarYearDigits(d.year)) + "年" + (d.leap ? "闰" : "") + U(calendar::lunarMonthName(d.month)) + "月" +
         U(calendar::lunarDayName(d.day));
}

std::string DateText(int y, int m, int d) {
  return std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日";
}

void Article37(HtmlBody& body, const calendar::DateTime& today) {
  body.Paragraph(
      "天干有十个：甲、乙、丙、丁、戊、己、庚、辛、壬、癸；地支有十二个：子、丑、寅、卯、辰、巳、午、未、申、酉、戌、亥。古人把"
      "它们依次相配，用来记年、记月、记日、记时，生辰八字的“八字”就是年月日时四组干支的八个字。");
  std::vector<std::vector<std::string>> stems;
  for (int i = 1; i <= 10; ++i)
    stems.push_back({StemOf(i), std::to_string(i), i % 2 ? "阳" : "阴", ElementsOf(i).first});
  body.Heading("十天干");
  body.Table({"天干", "次序", "阴阳", "五行"}, stems);
  std::vector<std::vector<std::string>> branches;
  for (int b = 1; b <= 12; ++b) {
    // The year 1984 began a cycle: its branch is the first.
    const int year = 1983 + b;
    const int cycle = YearCycle(year);
    branches.push_back({BranchOf(cycle), std::to_string(b), b % 2 ? "阳" : "阴", ElementsOf(cycle).second,
                        U(calendar::zodiacOf(year).animal)});
  }
  body.Heading("十二地支");
  body.Table({"地支", "次序", "阴阳", "五行", "生肖"}, branches);
  body.Paragraph(
      "天干与地支各按次序前进，阳干配阳支、阴干配阴支，从甲子起到癸亥止，正好六十组，叫作六十甲子，用完一轮再从头开始，所以六十岁"
      "称为“花甲”。");
  std::vector<std::vector<std::string>> cycle;
  for (int row = 0; row < 6; ++row) {
    std::vector<std::string> cells;
    for (int col = 1; col <= 10; ++col) cells.push_back(U(calendar::cycleName(row * 10 + col)));
    cycle.push_back(cells);
  }
  body.Heading("六十甲子");
  body.Table({}, cycle);
  const calendar::DateTime day = PageDay(today);
  bool ok = false;
  const calendar::FourPillars now = fourPillarsOf(day, &ok);
  if (ok)
    body.Paragraph("今天是" + DateText(day.year, day.month, day.day) + "，按干支记为" + U(now.year) + "年、" +
                   U(now.month) + "月、" + U(now.day) + "日。干支纪年以立春为界，而不是以农历正月初一为界，查属相和八字时要"
                   "特别留意立春前后出生的孩子。");
}

// The 30 nayin in cycle order, each with a short reading of the image.
const char* kNayinImages[30] = {
    "沉在海底的金，光华尚未显露，象征内敛而待时而动。",
    "炉膛中的火，经人工鼓风锻炼，象征热烈而能成器。",
    "深山老林的树木，枝叶交错成片，象征气度宽宏。",
    "大路旁的泥土，任车马往来，象征踏实而能包容。",
    "淬火磨成的剑刃，锋芒最盛，象征刚毅果断。",
    "山顶燃起的野火，远远可见，象征声势显扬。",
    "山涧下的细流，清澈蜿蜒，象征清秀灵巧。",
    "夯筑城墙的土，坚实可守，象征稳重、有担当。",
    "熔在白蜡中的金，尚待铸造成器，象征精细而有潜质。",
    "水边的杨柳，柔而有韧性，象征温和随顺。",
    "井泉中的水，源源不竭，象征滋养他人。",
    "屋顶上的瓦土，为人遮风挡雨，象征庇护家室。",
    "雷电之火，来势迅猛，象征果决而有魄力。",
    "经冬不凋的松柏，象征坚贞长久。",
    "绵延不断的江河，象征志向远大、坚持不懈。",
    "混在沙里的金，须经淘洗，象征先难而后成。",
    "山脚下的火，如夕阳余晖，象征温和内敛。",
    "平原上的树木，独自成荫，象征朴实自立。",
    "墙壁上的泥土，依附而立，象征安分守成。",
    "捶打得极薄的金片，用于装饰，象征华美精致。",
    "佛前长明的灯火，照亮一室，象征聪慧与虔诚。",
    "天上降下的雨露，润泽万物，象征宽厚博施。",
    "驿道上的土，四通八达，象征交游广阔。",
    "钗钏一类的首饰之金，象征秀美雅致。",
    "桑树与柘树，叶子都能养蚕，象征勤勉实用。",
    "山间的大溪，奔流有力，象征进取开拓。",
    "河沙中积起的土，随水而聚，象征积少成多。",
    "高悬的日光之火，普照天下，象征光明磊落。",
    "石榴树，花红果繁，象征热情与多子多福。",
    "汪洋大海，无所不容，象征胸怀广大。",
};

// The nayin the calendar's table writes otherwise than the usual books, with
// their usual names: the table keeps the wording of the tradition it comes
// from.
const std::map<std::string, std::string>& UsualNayinNames() {
  static const std::map<std::string, std::string> names = {
      {"路边土", "路旁土"}, {"城墙土", "城头土"}, {"金泊金", "金箔金"}, {"佛灯火", "覆灯火"}, {"桑松木", "桑柘木"}};
  return names;
}

// A nayin as the pages show it: the table's name, and the usual one beside it.
std::string NayinShown(int cycle) {
  const std::string nayin = U(calendar::nayinOf(calendar::cycleName(cycle)));
  const auto usual = UsualNayinNames().find(nayin);
  return usual == UsualNayinNames().end() ? nayin : nayin + "（通常作" + usual->second + "）";
}

// The sentence on the table's own wording.
std::string UsualNamesSentence() {
  std::vector<std::string> pairs;
  for (int k = 1; k <= 59; k += 2) {
    const std::string nayin = U(calendar::nayinOf(calendar::cycleName(k)));
    const auto usual = UsualNayinNames().find(nayin);
    if (usual != UsualNayinNames().end()) pairs.push_back("“" + nayin + "”通常写作“" + usual->second + "”");
  }
  return "软件的纳音表沿用它所依据的传统表的写法，其中" + Join(pairs, "，") +
         "，意思相同，本站两种名字并列。";
}

void Article41(HtmlBody& body, const calendar::DateTime&) {
  body.Paragraph(
      "纳音五行是六十甲子的另一套五行。古人把宫、商、角、徵、羽五音与十二律相配，推演出每两组相邻的干支共用一个纳音，六十甲子于是"
      "分成三十组，每组有一个形象的名字，如“海中金”“炉中火”。这套说法在汉代已经成形，后世多用于看年命和婚配。");
  body.Paragraph(
      "纳音五行和干支本身的五行并不相同。以甲子为例，甲属木、子属水，纳音却是金。所以谈到“某年出生的人是什么命”，说的通常是"
      "年柱的纳音，而不是天干或地支的五行。");
  std::map<std::string, std::vector<std::string>> byElement;
  for (int k = 1; k <= 59; k += 2) {
    const std::string nayin = U(calendar::nayinOf(calendar::cycleName(k)));
    byElement[nayin.substr(nayin.size() - 3)].push_back(NayinShown(k));
  }
  std::vector<std::vector<std::string>> rows;
  for (const std::string& e : Elements()) rows.push_back({e, std::to_string(byElement[e].size()), Join(byElement[e], "、")});
  body.Paragraph("三十个纳音按最后一个字归入五行，每行各六个，软件的历法数据如下：");
  body.Table({"五行", "个数", "纳音"}, rows);
  body.Paragraph(UsualNamesSentence());
  body.ParagraphHtml(Escape("六十甲子与纳音的逐一对照见") + ArticleLink(42) + Escape("。"));
}

void Article42(HtmlBody& body, const calendar::DateTime& today) {
  body.Paragraph(
      "下表把六十甲子按次序排开，列出每组干支的纳音、纳音的意象，以及近年中年柱为这组干支的年份（年柱以立春为界，年初出生的孩子要"
      "看生日是否已过立春）。纳音与年份都由软件的历法算出。");
  const int base = PageDay(today).year;
  std::map<int, std::vector<int>> years;
  for (int y = base - 70; y <= base + 19; ++y) years[YearCycle(y)].push_back(y);
  std::vector<std::vector<std::string>> rows;
  for (int k = 1; k <= 60; ++k) {
    std::vector<std::string> ys;
    for (int y : years[k]) ys.push_back(std::to_string(y));
    rows.push_back({std::to_string(k), U(calendar::cycleName(k)), NayinShown(k), Join(ys, "、"), kNayinImages[(k - 1) / 2]});
  }
  body.Table({"序", "干支", "纳音", "年份", "意象"}, rows);
  body.Paragraph("纳音一栏先写软件表里的名字，表里写法与通行写法不同的，括号里注出通行的写法。");
  body.Paragraph(
      "纳音的意象来自古人的比喻，同属金的海中金与剑锋金，一个深藏不露，一个锋芒毕露，讲究的人起名时会据此取字，但它只是一种文化"
      "趣味，不宜看得过重。");
}

// Traditional names of the twelve double hours, by branch in order 子 ... 亥.
const char* kHourNames[12] = {"夜半", "鸡鸣", "平旦", "日出", "食时", "隅中",
                              "日中", "日昳", "晡时", "日入", "黄昏", "人定"};

void Article45(HtmlBody& body, const calendar::DateTime& today) {
  body.Paragraph(
      "古人把一昼夜分成十二个时辰，用十二地支命名，每个时辰相当于现在的两个小时。出生时辰决定八字中的时柱，是排八字不可缺少的"
      "一项。每个时辰还有一个古老的别称，描述那段时间的天色或人们的作息。");
  const calendar::DateTime day = PageDay(today);
  // Each double hour with the pillar the program gives a birth at half past
  // its first hour of this day. The 子 hour runs over midnight: its early
  // half (00:00-00:59) belongs to this day, its late half (23:00-23:59) to
  // whatever day the program then counts, so it gets two rows.
  auto twoDigits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  std::vector<std::vector<std::string>> rows;
  for (int h = 0; h < 24; ++h) {
    if (h % 2 == 0 && h != 0) continue;
    const calendar::FourPillars p = calendar::fourPillarsOf(calendar::DateTime{day.year, day.month, day.day, h, 30, 0});
    const std::string branch = U(p.hour).substr(3, 3);
    int index = 0;
    for (int b = 0; b < 12; ++b)
      if (BranchOf(b + 1) == branch) index = b;
    const int last = h == 0 ? 0 : h == 23 ? 23 : h + 1;
    const std::string name = h == 0 ? branch + "时（早子）" : h == 23 ? branch + "时（夜子）" : branch + "时";
    rows.push_back({name, twoDigits(h) + ":00—" + twoDigits(last) + ":59", kHourNames[index], U(p.hour)});
  }
  body.Table({"时辰", "钟点", "别称", "今日时柱"}, rows);
  const calendar::FourPillars before = calendar::fourPillarsOf(calendar::DateTime{day.year, day.month, day.day, 22, 59, 0});
  const calendar::FourPillars after = calendar::fourPillarsOf(calendar::DateTime{day.year, day.month, day.day, 23, 0, 0});
  std::string midnight =
      "子时跨着两天：从晚上十一点到次日凌晨一点。";
  if (before.day != after.day)
    midnight += "软件排八字时，晚上十一点一过就换成次日的日柱，也就是说，夜里十一点以后出生的孩子，日柱按第二天算，时柱也是"
                "第二天的子时，所以表中“夜子”一行的时柱和“早子”一行不同。";
  else
    midnight += "软件排八字时，日柱在午夜零点更换。";
  body.Paragraph(midnight + "时柱的天干随日柱而变，所以表中的“今日时柱”只适用于" +
                 DateText(day.year, day.month, day.day) + "这一天。");
  body.Paragraph(
      "填写出生时间时请用当地的钟表时间。传统上还有按真太阳时校正的做法，经度偏离东经一百二十度较多的地方，真太阳时与北京时间可"
      "相差半小时以上，正好落在时辰交界的孩子可以留意。");
}

void Article46(HtmlBody& body, const calendar::DateTime& today) {
  body.Paragraph(
      "农历是阴阳合历：每个月从朔日（看不见月亮的那天）开始，大月三十天，小月二十九天；为了让年份跟上季节，大约每三年要加一个闰月。"
      "哪个月是大月、哪年闰几月，都要根据天文计算，没有简单的公式，所以公历与农历的换算只能查表。");
  const calendar::DateTime day = PageDay(today);
  calendar::LunarDate lunar;
  if (calendar::lunarDateOf(day, lunar))
    body.Paragraph("例如今天" + DateText(day.year, day.month, day.day) + "，对应农历" + LunarText(lunar) +
                   "。软件内置的农历表覆盖1901年至2048年，给宝宝排八字、看生日都用这张表。");
  std::vector<std::vector<std::string>> newYears;
  for (int y = day.year - 2; y <= day.year + 7; ++y) {
    std::string first, leap;
    std::set<int> leapMonths;
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= calendar::DaysInMonth(y, m); ++d) {
        const auto l = calendar::CalendarLunarDate(y, m, d);
        if (!l) continue;
        if (l->month == 1 && l->day == 1 && !l->leap) first = std::to_string(m) + "月" + std::to_string(d) + "日";
        if (l->leap && l->year == y) leapMonths.insert(l->month);
      }
    for (int m : leapMonths) leap += "闰" + U(calendar::lunarMonthName(m)) + "月";
    newYears.push_back({std::to_string(y), first, U(calendar::cycleName(YearCycle(y))), leap.empty() ? "无" : leap});
  }
  body.Paragraph("下表是近几年的春节（农历正月初一）所在的公历日期和闰月，都由软件的农历表算出：");
  body.Table({"年份", "春节", "干支", "闰月"}, newYears);
  std::vector<std::vector<std::string>> samples;
  for (int m = 1; m <= 12; ++m) {
    const auto l = calendar::CalendarLunarDate(day.year, m, 1);
    if (l) samples.push_back({DateText(day.year, m, 1), LunarText(*l)});
  }
  body.Paragraph("再看今年每个月一号对应的农历日期，可以看出农历日期每月大约落后公历十天到一个多月不等：");
  body.Table({"公历", "农历"}, samples);
  body.Paragraph(
      "过农历生日的人要注意，同一个农历日子每年对应的公历日期都不同；逢闰月的年份，生在闰月的人一般仍在同名的月份过生日。");
}

void Article47(HtmlBody& body, const calendar::DateTime& today) {
  body.Paragraph(
      "二十四节气是按太阳在黄道上的位置划分的，和公历大致对应，每月两个。其中立春、惊蛰、清明等十二个称为“节”，雨水、春分、谷雨"
      "等十二个称为“气”。命理中的月份不从农历初一算起，而是从每个“节”开始，叫作月令：立春起寅月，惊蛰起卯月，依此类推。");
  const calendar::DateTime day = PageDay(today);
  const int order[24] = {23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  std::vector<std::vector<std::string>> rows;
  std::map<std::string, std::string> seasonOf;  // month branch -> the element in season
  for (int n : order) {
    const calendar::DateTime moment = calendar::solarTermMoment(day.year, n);
    const bool startsMonth = n % 2 == 1;
    std::string monthPillar, season;
    if (startsMonth) {
      bool ok = false;
      const calendar::FourPillars p = fourPillarsOf(moment, &ok);
      if (ok) {
        monthPillar = U(p.month) + "（" + U(p.month).substr(3, 3) + "月）";
        season = U(engine::ElementName(calendar::AnalyseDayMasterStrength(p).seasonElement));
        seasonOf[U(p.month).substr(3, 3)] = season;
      }
    }
    rows.push_back(
        {U(calendar::solarTermName(n)), U(calendar::dateTimeText(moment)), startsMonth ? "节" : "气", monthPillar, season});
  }
  body.Paragraph(std::to_string(day.year) + "年的二十四节气（北京时间，由软件的历法算出），以及每个“节”开始的月柱：");
  body.Table({"节气", "交节时刻", "节／气", "月柱（月令）", "当令"}, rows);
  // Months by the element the program holds in season for them.
  std::map<std::string, std::string> monthsOf;
  for (const char* b : {"寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥", "子", "丑"})
    if (seasonOf.count(b)) monthsOf[seasonOf[b]] += std::string(b);
  std::vector<std::string> parts;
  for (const char* e : {"木", "火", "金", "水", "土"})
    if (monthsOf.count(e)) {
      std::string months;
      for (std::size_t i = 0; i < monthsOf[e].size(); i += 3) months += (i ? "、" : "") + monthsOf[e].substr(i, 3);
      parts.push_back(months + "月" + e + "当令");
    }
  body.Paragraph(
      "传统上认为，月令决定了出生季节里哪一行最旺。软件看月令时以月支的本气为准，整月计算：" + Join(parts, "，") +
      "，也就是每季最后一个月（从清明、小暑、寒露、小寒起）土当令。民间另有“立春、立夏、立秋、立冬之前各十八天土旺”的说法，"
      "软件不采用。看八字五行的强弱时，月令的分量最重，这也是为什么生在节气交接前后的孩子，要把出生时刻查准。");
}

}  // namespace

void AddCalendarArticles(ArticleMakers& out) {
  out[37] = Article37;
  out[41] = Article41;
  out[42] = Article42;
  out[45] = Article45;
  out[46] = Article46;
  out[47] = Article47;
}

}  // namespace heduo::server::knowledge
