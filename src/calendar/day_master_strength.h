// Favourable elements (喜用神) judged from the strength of the day master
// (日主强弱法), beside the birth chart's own list of missing elements, which
// stays as it is. This verdict is the one names are chosen by. Pure
// functions of the four pillars: no state, no I/O.
//
// The method
// ----------
// The day master is the stem of the day pillar; every other character is
// sorted by its element's relation to the day master's element into five
// groups: 比劫 (the same element), 印 (the element that produces it), 食伤 (the
// element it produces), 财 (the element it controls) and 官杀 (the element
// that controls it). 比劫 and 印 support the day master; the other three drain
// it. Support is counted in points out of 100, kept in tenths so that every
// figure is exact.
//
// 1. 月令 (the month command), 30 points. The month branch gives the season's
//    element (寅卯 木, 巳午 火, 申酉 金, 亥子 水, 辰未戌丑 土). The day master is
//    旺 when it is that element, 相 when the season produces it, 休 when it
//    produces the season, 囚 when it controls the season and 死 when the
//    season controls it; 旺 and 相 count as 得令. The month command supports
//    with 旺 1.0, 相 0.8, 休 0.4, 囚 0.2 and 死 0 of its 30 points. Source:
//    《子平真诠·论用神》 ("八字用神，专求月令"): the month weighs most of
//    any single place.
// 2. 通根 (roots), 47 points: year branch 10, month branch 13, day branch 14,
//    hour branch 10. Each branch holds its hidden stems (藏干, 《渊海子平》)
//    and shares its points among them: one stem takes all, two take 0.7 and
//    0.3, three take 0.6 (本气), 0.3 (中气) and 0.1 (余气). A hidden stem of a
//    supporting group is a root. A branch that is the day master's 禄 (甲寅
//    乙卯 丙戊巳 丁己午 庚申 辛酉 壬亥 癸子, the 十干禄 of 《渊海子平》) or,
//    for the five yang stems, its 羊刃 (甲卯 丙戊午 庚酉 壬子; 《子平真诠·
//    论阳刃》 gives the 刃 to the yang stems only) is a root with the whole
//    of its points, whatever else it hides. When all three branches of a
//    seasonal set (三会: 寅卯辰, 巳午未, 申酉戌, 亥子丑) or of a trine (三合:
//    申子辰, 亥卯未, 寅午戌, 巳酉丑) stand in the chart, those branches count
//    wholly as the set's element (a 禄 or 刃 among them still counts whole);
//    a seasonal set is tried before a trine (《滴天髓·方局》).
// 3. 天干帮扶 (support of the stems), 23 points: year stem 7, month stem 8,
//    hour stem 8. A stem of a supporting group adds its points. The stems
//    weigh less than the branches: "干多不如支重" (《滴天髓·衰旺》).
//
// Verdict, tried in this order:
// - 从强: 得令, no 财 or 官杀 among the three stems nor as the main qi (本气,
//   or the set's element) of any branch, and support of at least 85 points
//   (《滴天髓·从象》 and 任铁樵's commentary on 从旺/从强: "绝无一毫财星官杀之
//   气").
// - 从弱 (真从 only): none of the three stems is 印 or 比劫, and no hidden
//   stem of any branch (本气, 中气 or 余气, whether or not the branch stands
//   in a set) is 印 or 比劫. This is 任铁樵's condition of a true follow in
//   《滴天髓阐微·从象》: "日主孤立无气，天地人元，绝无一毫生扶之意". A chart
//   with the faintest root or a supporting stem is at most 假从 (《滴天髓·
//   假从》), which the books themselves read either way; a wrong follow
//   verdict turns every favourable element into an unfavourable one, so such
//   a chart is judged by help and restraint (扶抑) below instead.
// - 中和: support from 50 up to, not including, 60 points (《滴天髓·中和》:
//   the balanced chart wants neither help nor restraint, only that the
//   balance is kept).
// - 身强 from 60 points, 身弱 below 50.
// - A day master that is 旺 in its month and has a 禄 or 刃 root is at least
//   中和: such a chart is 身弱 by no count of points. 《子平真诠·论建禄月劫》
//   reads the charts of 建禄 and 月劫 as strong enough to take 官, 财, 煞 or
//   食 as their use.
//
// Favourable (喜用) and unfavourable (忌) elements, by group; every element is
// in exactly one of the two lists:
// - 身强: 官杀, 食伤, 财 (restrain, drain, spend: 克泄耗); 忌 印, 比劫.
// - 身弱: 印, 比劫 (produce and help: 生扶); 忌 the other three.
// - 中和: the elements that keep the balance: the lighter of 印 and 比劫 and
//   the lightest of 食伤, 财 and 官杀 (by their strength in the stems, the
//   hidden stems and the month command); 忌 the other three, which already
//   weigh enough.
// - 从强: follow the strength: 比劫, 印, and 食伤 as its outlet when 印 is
//   weaker than 比劫 (从旺); when 印 is the heavier (从强 in the narrow sense)
//   食伤 is 忌 with 财 and 官杀.
// - 从弱: follow the strongest opposing group, by its strength in the stems,
//   the hidden stems and the month command (whose points go to the season's
//   group): 官杀 -> 官杀, 财; 财 -> 财, 食伤, 官杀; 食伤 -> 食伤, 财.
//
// 4. 调候 (the climate), a step of its own after the verdict. A chart born in
//    the coldest months (亥子丑) on a 水 or 金 day master is cold and wants
//    火; one born in the hottest months (巳午未) on a 火 or 土 day master is
//    hot and dry and wants 水 (《滴天髓·寒暖》 and 《滴天髓·燥湿》; the month
//    by month tables of 《穷通宝鉴》 give 丙丁 to winter water and metal and
//    壬癸 to summer fire and earth). For 身强, 身弱 and 中和 that element goes
//    first in the favourable list (moved from the unfavourable one when it
//    stood there). A 从弱 chart follows its force and takes no climate
//    element. A 从强 chart at the extreme of its own season (炎上 born in
//    summer, 润下 in winter) keeps its verdict, but for its name the climate
//    comes first (《穷通宝鉴》: 调候为急): the climate element and the one
//    feeding it are favourable (水 and 金 for a summer 炎上), the other three
//    unfavourable. A name only adds a little of an element; it does not
//    break the pattern the chart follows, and the hot or cold extreme is
//    what a name can soften. (The books that forbid water to 炎上 speak of
//    the chart's fortune, not of a name.)
//
// The numbers (30/47/23, the state factors, the shares and the thresholds)
// are ours, set so that the charts whose verdict those books state come out
// the same; the tests hold such charts with their places in the books.
// Clashes (冲), stem combinations (合化) and half trines are not weighed.
#pragma once

#include <array>
#include <vector>

#include "calendar/chinese_calendar.h"
#include "engine/element.h"
#include "engine/gbk_text.h"

namespace heduo::calendar {

// The five groups of the other characters, by their element's relation to the
// day master's element.
enum class ElementGroup { Companion, Resource, Output, Wealth, Power };  // 比劫 印 食伤 财 官杀

// The day master's state in the season, in the order 旺 相 休 囚 死; the state
// is the group of the season's element (旺 = the season is a 比劫 element …
// 死 = the season is a 官杀 element).
enum class SeasonState { Prosperous, Prime, Resting, Confined, Dead };

enum class StrengthVerdict { Strong, Weak, FollowStrong, FollowWeak, Balanced };  // 身强 身弱 从强 从弱 中和

// Points, in tenths of a point, that decide the verdict.
inline constexpr int kBalancedSupport = 500;      // 中和 from here
inline constexpr int kStrongSupport = 600;        // 身强 from here
inline constexpr int kFollowStrongSupport = 850;  // 从强 needs at least this

struct HiddenStemShare {
  int stem = 0;   // 0 甲 … 9 癸
  int share = 0;  // tenths of the branch: 10, 7/3 or 6/3/1
  ElementGroup group = ElementGroup::Companion;
  int points = 0;  // tenths of a point: branch weight × share
};

struct BranchRoots {
  int branch = 0;  // 0 子 … 11 亥
  int weight = 0;  // whole points of the place
  // The element of the seasonal set or trine the branch belongs to, or
  // None; such a branch has no hidden stems.
  engine::Element combinedElement = engine::Element::None;
  std::vector<HiddenStemShare> hidden;
  // The branch is the day master's 禄 (or its 羊刃) and counts whole.
  bool salary = false;
  ElementGroup mainGroup = ElementGroup::Companion;  // of the main qi (or the set's element)
  int support = 0;                                   // tenths
};

struct StemSupport {
  int stem = 0;    // 0 甲 … 9 癸
  int weight = 0;  // whole points of the place
  ElementGroup group = ElementGroup::Companion;
  int support = 0;  // tenths: weight × 10 for 比劫 and 印, else 0
};

struct DayMasterStrength {
  bool valid = false;  // false when a pillar is not a cycle name; nothing else is set
  int dayStem = 0;     // 0 甲 … 9 癸
  engine::Element element = engine::Element::None;  // of the day master
  int monthBranch = 0;                              // 0 子 … 11 亥
  engine::Element seasonElement = engine::Element::None;
  SeasonState state = SeasonState::Prosperous;
  int seasonSupport = 0;                // tenths, of 300
  std::array<BranchRoots, 4> branches;  // year, month, day, hour
  std::vector<int> combination;         // the three branches of the set or trine found, else empty
  engine::Element combinationElement = engine::Element::None;  // its element, or None
  int rootSupport = 0;                  // tenths, of 470
  std::array<StemSupport, 3> stems;     // year, month, hour
  int stemSupport = 0;                  // tenths, of 230
  int support = 0;                      // tenths, of 1000
  std::array<int, 5> groupStrength{};   // tenths, by ElementGroup: stems, hidden stems, month command
  // Whether a stem or a hidden stem of any branch (all of them, set or not)
  // is 印 or 比劫: a follow-weak chart has neither.
  bool supportingStem = false;
  bool hiddenRoot = false;
  StrengthVerdict verdict = StrengthVerdict::Weak;
  // The points alone said 身弱, but the day master is 旺 with a 禄 or 刃 root.
  bool raisedByCommand = false;
  ElementGroup followed = ElementGroup::Power;  // 从弱 only: the group followed
  // 调候: the element the season wants (火 for a cold chart, 水 for a hot
  // one), None when the chart is neither; applied tells whether it was put
  // first among the favourable elements (not for 从强 and 从弱).
  engine::Element climate = engine::Element::None;
  bool climateApplied = false;
  std::vector<engine::Element> favourable;
  std::vector<engine::Element> unfavourable;
};

DayMasterStrength AnalyseDayMasterStrength(const FourPillars& pillars);

// The element of a group for a day master of the given element; None for a
// day master of no element.
engine::Element ElementOfGroup(engine::Element dayMasterElement, ElementGroup group);

// "身强", "身弱", "从强", "从弱", "中和".
GbkText StrengthVerdictName(StrengthVerdict verdict);

// The one sentence a parent reads, made from the verdict: the day master's
// element, how strong it stands, the season when the climate step applied,
// then the elements a name should carry and those it should avoid, as in
// "宝宝的本命五行属火，八字里火偏旺，名字宜带土、金、水，少用木、火。".
// Empty for a chart that cannot be judged.
GbkText PlainNamingSentence(const DayMasterStrength& strength);

// The words that mark the one sentence of the section names are chosen by.
GbkText NamingBasisMark();

// The lines of the report section "喜用神（日主强弱法）：" as the report, the
// birth-chart window and the command line show them: the heading; the one
// sentence saying that names follow this method and why (it starts with
// NamingBasisMark()); the plain sentence; then the steps for those who want
// them: 日主, 月令, 通根, 天干帮扶, 结论, 调候, 喜用 and 忌神, each with its
// numbers. A chart that cannot be judged gives the heading and one line
// saying so.
std::vector<GbkText> DayMasterStrengthSection(const DayMasterStrength& strength);

// What other code chooses names by: the favourable and unfavourable elements
// of a birth moment by the day master's strength (every element in exactly
// one list, the most wanted first) and the plain sentence. valid is false,
// and the rest empty, for a moment without four pillars.
struct NamingElements {
  bool valid = false;
  StrengthVerdict verdict = StrengthVerdict::Weak;
  std::vector<engine::Element> favourable;
  std::vector<engine::Element> unfavourable;
  GbkText sentence;
};
NamingElements NamingElementsOf(const FourPillars& pillars);
NamingElements NamingElementsOf(const DateTime& moment);

}  // namespace heduo::calendar
