#include "calendar/day_master_strength.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "calendar/birth_chart.h"

namespace heduo::calendar {
namespace {

using engine::Element;

// The hidden stems of each branch (0 甲 … 9 癸): 本气 first, then 中气 (the
// element of the branch's trine), then 余气 (what the month before leaves).
struct HiddenStems {
  int count;
  int stems[3];
};
constexpr HiddenStems kHidden[12] = {
    {1, {9, 0, 0}},  // 子 癸
    {3, {5, 7, 9}},  // 丑 己 辛 癸
    {3, {0, 2, 4}},  // 寅 甲 丙 戊
    {1, {1, 0, 0}},  // 卯 乙
    {3, {4, 9, 1}},  // 辰 戊 癸 乙
    {3, {2, 6, 4}},  // 巳 丙 庚 戊
    {2, {3, 5, 0}},  // 午 丁 己
    {3, {5, 1, 3}},  // 未 己 乙 丁
    {3, {6, 8, 4}},  // 申 庚 壬 戊
    {1, {7, 0, 0}},  // 酉 辛
    {3, {4, 3, 7}},  // 戌 戊 丁 辛
    {2, {8, 0, 0}},  // 亥 壬 甲
};
constexpr int kShares[4][3] = {{0, 0, 0}, {10, 0, 0}, {7, 3, 0}, {6, 3, 1}};  // tenths

struct BranchSet {
  int branches[3];
  Element element;
};
constexpr BranchSet kSeasonalSets[4] = {{{2, 3, 4}, Element::Wood},
                                        {{5, 6, 7}, Element::Fire},
                                        {{8, 9, 10}, Element::Metal},
                                        {{11, 0, 1}, Element::Water}};
constexpr BranchSet kTrines[4] = {{{8, 0, 4}, Element::Water},
                                  {{11, 3, 7}, Element::Wood},
                                  {{2, 6, 10}, Element::Fire},
                                  {{5, 9, 1}, Element::Metal}};

constexpr int kBranchWeight[4] = {10, 13, 14, 10};  // year, month, day, hour
constexpr int kStemWeight[3] = {7, 8, 8};           // year, month, hour
constexpr int kSeasonWeight = 30;

// 禄 of each stem (甲 … 癸), and 羊刃 of the yang stems (-1 for the yin ones).
constexpr int kSalary[10] = {2, 3, 5, 6, 5, 6, 8, 9, 11, 0};    // 寅 卯 巳 午 巳 午 申 酉 亥 子
constexpr int kBlade[10] = {3, -1, 6, -1, 6, -1, 9, -1, 0, -1};  // 卯 午 午 酉 子
constexpr int kStateFactor[5] = {10, 8, 4, 2, 0};  // tenths: 旺 相 休 囚 死

constexpr ElementGroup kGroups[5] = {ElementGroup::Companion, ElementGroup::Resource, ElementGroup::Output,
                                     ElementGroup::Wealth, ElementGroup::Power};

GbkText L(std::string_view utf8) { return gbk::Lit(utf8); }

int At(ElementGroup group) { return static_cast<int>(group); }

ElementGroup GroupOf(Element dayMaster, Element element) {
  if (element == dayMaster) return ElementGroup::Companion;
  if (engine::Produces(element) == dayMaster) return ElementGroup::Resource;
  if (engine::Produces(dayMaster) == element) return ElementGroup::Output;
  if (engine::Overcomes(dayMaster) == element) return ElementGroup::Wealth;
  return ElementGroup::Power;
}

bool Supports(ElementGroup group) { return group == ElementGroup::Companion || group == ElementGroup::Resource; }
bool Restrains(ElementGroup group) { return group == ElementGroup::Wealth || group == ElementGroup::Power; }

std::vector<ElementGroup> FavourableGroups(const DayMasterStrength& s) {
  using G = ElementGroup;
  switch (s.verdict) {
    case StrengthVerdict::Strong:
      return {G::Power, G::Output, G::Wealth};
    case StrengthVerdict::Weak:
      return {G::Resource, G::Companion};
    case StrengthVerdict::FollowStrong:
      if (s.groupStrength[At(G::Resource)] < s.groupStrength[At(G::Companion)])
        return {G::Companion, G::Resource, G::Output};
      return {G::Companion, G::Resource};
    case StrengthVerdict::Balanced: {
      // The lighter of each side keeps the balance.
      const G helper = s.groupStrength[At(G::Companion)] < s.groupStrength[At(G::Resource)] ? G::Companion : G::Resource;
      G drain = G::Output;
      for (const G g : {G::Wealth, G::Power})
        if (s.groupStrength[At(g)] < s.groupStrength[At(drain)]) drain = g;
      return {helper, drain};
    }
    case StrengthVerdict::FollowWeak:
      break;
  }
  switch (s.followed) {
    case G::Output:
      return {G::Output, G::Wealth};
    case G::Wealth:
      return {G::Wealth, G::Output, G::Power};
    default:
      return {G::Power, G::Wealth};
  }
}

// The set or trine whose three branches all stand in the chart.
const BranchSet* CombinationIn(const int (&branch)[4]) {
  auto present = [&](int b) { return b == branch[0] || b == branch[1] || b == branch[2] || b == branch[3]; };
  for (const BranchSet* sets : {kSeasonalSets, kTrines})
    for (int i = 0; i < 4; ++i)
      if (present(sets[i].branches[0]) && present(sets[i].branches[1]) && present(sets[i].branches[2]))
        return &sets[i];
  return nullptr;
}

}  // namespace

engine::Element ElementOfGroup(engine::Element dayMasterElement, ElementGroup group) {
  if (dayMasterElement == Element::None) return Element::None;
  for (const Element e : engine::kListedElements)
    if (GroupOf(dayMasterElement, e) == group) return e;
  return Element::None;
}

DayMasterStrength AnalyseDayMasterStrength(const FourPillars& pillars) {
  DayMasterStrength s;
  const GbkText* texts[4] = {&pillars.year, &pillars.month, &pillars.day, &pillars.hour};
  int stem[4], branch[4];
  for (int p = 0; p < 4; ++p) {
    const int index = CycleIndexOf(*texts[p]);
    if (index == 0) return s;
    stem[p] = (index - 1) % 10;
    branch[p] = (index - 1) % 12;
  }
  s.valid = true;
  s.dayStem = stem[2];
  const Element dm = s.element = StemElement(stem[2]);

  // 月令
  s.monthBranch = branch[1];
  s.seasonElement = StemElement(kHidden[branch[1]].stems[0]);
  const ElementGroup seasonGroup = GroupOf(dm, s.seasonElement);
  s.state = static_cast<SeasonState>(At(seasonGroup));
  s.seasonSupport = kSeasonWeight * kStateFactor[At(seasonGroup)];
  s.groupStrength[At(seasonGroup)] += kSeasonWeight * 10;

  // 通根
  const BranchSet* set = CombinationIn(branch);
  if (set) {
    s.combination.assign(std::begin(set->branches), std::end(set->branches));
    s.combinationElement = set->element;
  }
  for (int p = 0; p < 4; ++p) {
    BranchRoots& r = s.branches[static_cast<std::size_t>(p)];
    r.branch = branch[p];
    r.weight = kBranchWeight[p];
    const bool combined =
        set && (branch[p] == set->branches[0] || branch[p] == set->branches[1] || branch[p] == set->branches[2]);
    const HiddenStems& h = kHidden[branch[p]];
    for (int k = 0; k < h.count; ++k) s.hiddenRoot = s.hiddenRoot || Supports(GroupOf(dm, StemElement(h.stems[k])));
    r.salary = branch[p] == kSalary[s.dayStem] || branch[p] == kBlade[s.dayStem];
    if (combined) {
      r.combinedElement = set->element;
      r.mainGroup = GroupOf(dm, set->element);
      s.groupStrength[At(r.mainGroup)] += r.weight * 10;
      if (Supports(r.mainGroup) || r.salary) r.support = r.weight * 10;
    } else {
      for (int k = 0; k < h.count; ++k) {
        HiddenStemShare share{h.stems[k], kShares[h.count][k], GroupOf(dm, StemElement(h.stems[k])), 0};
        share.points = r.weight * share.share;
        s.groupStrength[At(share.group)] += share.points;
        if (Supports(share.group)) r.support += share.points;
        r.hidden.push_back(share);
      }
      r.mainGroup = r.hidden.front().group;
      if (r.salary) r.support = r.weight * 10;
    }
    s.rootSupport += r.support;
  }

  // 天干帮扶
  const int stemPlace[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    StemSupport& st = s.stems[static_cast<std::size_t>(i)];
    st.stem = stem[stemPlace[i]];
    st.weight = kStemWeight[i];
    st.group = GroupOf(dm, StemElement(st.stem));
    s.groupStrength[At(st.group)] += st.weight * 10;
    if (Supports(st.group)) st.support = st.weight * 10;
    s.supportingStem = s.supportingStem || Supports(st.group);
    s.stemSupport += st.support;
  }
  s.support = s.seasonSupport + s.rootSupport + s.stemSupport;

  // 结论
  const bool inSeason = s.state == SeasonState::Prosperous || s.state == SeasonState::Prime;
  bool restrainingStem = false, restrainingBranch = false, salaryRoot = false;
  for (const auto& st : s.stems) restrainingStem = restrainingStem || Restrains(st.group);
  for (const auto& r : s.branches) {
    restrainingBranch = restrainingBranch || Restrains(r.mainGroup);
    salaryRoot = salaryRoot || r.salary;
  }
  if (inSeason && !restrainingStem && !restrainingBranch && s.support >= kFollowStrongSupport) {
    s.verdict = StrengthVerdict::FollowStrong;
  } else if (!s.supportingStem && !s.hiddenRoot) {
    s.verdict = StrengthVerdict::FollowWeak;
  } else if (s.support >= kStrongSupport) {
    s.verdict = StrengthVerdict::Strong;
  } else if (s.support >= kBalancedSupport) {
    s.verdict = StrengthVerdict::Balanced;
  } else if (s.state == SeasonState::Prosperous && salaryRoot) {
    s.verdict = StrengthVerdict::Balanced;
    s.raisedByCommand = true;
  } else {
    s.verdict = StrengthVerdict::Weak;
  }

  for (const ElementGroup g : {ElementGroup::Power, ElementGroup::Wealth, ElementGroup::Output})
    if (s.groupStrength[At(g)] > s.groupStrength[At(s.followed)]) s.followed = g;

  const std::vector<ElementGroup> good = FavourableGroups(s);
  for (const ElementGroup g : good) s.favourable.push_back(ElementOfGroup(dm, g));
  for (const ElementGroup g : kGroups)
    if (std::find(good.begin(), good.end(), g) == good.end()) s.unfavourable.push_back(ElementOfGroup(dm, g));

  // 调候
  const int m = s.monthBranch;
  if ((m == 11 || m == 0 || m == 1) && (dm == Element::Water || dm == Element::Metal)) s.climate = Element::Fire;
  if ((m == 5 || m == 6 || m == 7) && (dm == Element::Fire || dm == Element::Earth)) s.climate = Element::Water;
  s.climateApplied = s.climate != Element::None && s.verdict != StrengthVerdict::FollowWeak;
  if (s.climateApplied && s.verdict == StrengthVerdict::FollowStrong) {
    // A follow-strong chart at the extreme of its own season (炎上 in
    // summer, 润下 in winter): for a name the climate comes first, the
    // element it wants and the one that feeds it; the day master's own
    // element, the one feeding it and the one that stops the cure are
    // avoided (《穷通宝鉴》: 调候为急).
    Element feeder = Element::None;
    for (const Element e : engine::kListedElements)
      if (engine::Produces(e) == s.climate) feeder = e;
    s.favourable = {s.climate, feeder};
    s.unfavourable.clear();
    for (const Element e : engine::kListedElements)
      if (e != s.climate && e != feeder) s.unfavourable.push_back(e);
  } else if (s.climateApplied) {
    std::erase(s.favourable, s.climate);
    std::erase(s.unfavourable, s.climate);
    s.favourable.insert(s.favourable.begin(), s.climate);
  }
  return s;
}

GbkText StrengthVerdictName(StrengthVerdict verdict) {
  switch (verdict) {
    case StrengthVerdict::Strong:
      return L("身强");
    case StrengthVerdict::Weak:
      return L("身弱");
    case StrengthVerdict::FollowStrong:
      return L("从强");
    case StrengthVerdict::FollowWeak:
      return L("从弱");
    case StrengthVerdict::Balanced:
      return L("中和");
  }
  return {};
}

namespace {

GbkText Tenths(int tenths) { return gbk::Number(tenths / 10) + "." + gbk::Number(tenths % 10); }

GbkText StemName(int stem) { return cycleName(stem + 1).substr(0, 2); }
GbkText BranchName(int branch) { return cycleName(branch + 1).substr(2, 2); }

GbkText GroupName(ElementGroup group) {
  static const GbkText names[5] = {L("比劫"), L("印"), L("食伤"), L("财"), L("官杀")};
  return names[At(group)];
}

GbkText SeasonLine(const DayMasterStrength& s) {
  static const GbkText states[5] = {L("旺（同气当令）"), L("相（月令生之）"), L("休（生月令而泄）"),
                                    L("囚（克月令而耗）"), L("死（受月令之克）")};
  const int state = static_cast<int>(s.state);
  const bool inSeason = s.state == SeasonState::Prosperous || s.state == SeasonState::Prime;
  return L("月令：生于") + BranchName(s.monthBranch) + L("月，") + engine::ElementName(s.seasonElement) + L("当令；日主") +
         engine::ElementName(s.element) + L("为") + states[state] + (inSeason ? L("，得令") : L("，失令")) + L("，计 ") +
         gbk::Number(kSeasonWeight) + L("×") + Tenths(kStateFactor[state]) + " = " + Tenths(s.seasonSupport) +
         L(" 分（满 30 分）");
}

GbkText RootsLine(const DayMasterStrength& s) {
  static const GbkText places[4] = {L("年支"), L("月支"), L("日支"), L("时支")};
  GbkText line = L("通根：");
  if (!s.combination.empty()) {
    line += L("（地支");
    for (const int b : s.combination) line += BranchName(b);
    line += L("会齐，三支皆作") + engine::ElementName(s.combinationElement) + L("论）");
  }
  for (std::size_t p = 0; p < 4; ++p) {
    const BranchRoots& r = s.branches[p];
    if (p) line += L("；");
    line += places[p] + BranchName(r.branch);
    if (r.support == 0) {
      line += L(" 无根 0.0");
      continue;
    }
    if (r.salary) {
      const bool salary = r.branch == kSalary[s.dayStem];
      line += L(" ") + StemName(s.dayStem) + (salary ? L("禄") : L("刃")) + L("1.0×") + std::to_string(r.weight) +
              " = " + Tenths(r.support);
      continue;
    }
    GbkText shares;
    int parts = 0;
    if (r.combinedElement != Element::None) {
      shares = engine::ElementName(r.combinedElement) + "1.0";
      parts = 1;
    }
    for (const auto& h : r.hidden) {
      if (!Supports(h.group)) continue;
      shares += (parts++ ? "+" : "") + StemName(h.stem) + Tenths(h.share);
    }
    line += (parts > 1 ? L("（") + shares + L("）") : " " + shares) + L("×") + std::to_string(r.weight) + " = " + Tenths(r.support);
  }
  return line + L("；共 ") + Tenths(s.rootSupport) + L(" 分（满 47 分；禄、刃之支全作根）");
}

GbkText StemsLine(const DayMasterStrength& s) {
  static const GbkText places[3] = {L("年干"), L("月干"), L("时干")};
  GbkText line = L("天干帮扶：");
  for (std::size_t i = 0; i < 3; ++i) {
    const StemSupport& st = s.stems[i];
    if (i) line += L("；");
    line += places[i] + StemName(st.stem) + L("（") + GroupName(st.group) + L("）") + Tenths(st.support);
  }
  return line + L("；共 ") + Tenths(s.stemSupport) + L(" 分（满 23 分）");
}

GbkText VerdictLine(const DayMasterStrength& s) {
  const bool inSeason = s.state == SeasonState::Prosperous || s.state == SeasonState::Prime;
  GbkText line = L("结论：帮扶共 ") + Tenths(s.support) + L(" 分（满 100 分）。");
  const bool rooted = s.supportingStem || s.hiddenRoot;
  switch (s.verdict) {
    case StrengthVerdict::FollowStrong:
      line += L("得令，天干与地支本气皆无财、官杀，帮扶达 85 分，旺势不可逆");
      break;
    case StrengthVerdict::FollowWeak:
      line += L("天干无比劫、印，地支藏干（本气、中气、余气）也无一点比劫、印，日主无根可依（真从）");
      break;
    case StrengthVerdict::Strong:
      if (s.support >= kFollowStrongSupport)
        line += inSeason ? L("帮扶虽达 85 分，但见财、官杀，不从；") : L("帮扶虽达 85 分，但失令，不从；");
      line += L("达 60 分");
      break;
    case StrengthVerdict::Balanced:
      line += s.raisedByCommand ? L("不足 50 分，但日主当令（旺）又有禄刃之根，不以弱论")
                                : L("在 50 至 60 分之间，强弱相当");
      break;
    case StrengthVerdict::Weak:
      if (rooted && s.support <= 250)
        line += s.hiddenRoot ? L("帮扶虽少，但地支藏干有比劫、印之根，不从；") : L("帮扶虽少，但天干有比劫、印相助，不从；");
      line += L("不足 50 分");
      break;
  }
  line += L(" → ") + StrengthVerdictName(s.verdict);
  // A day master following its own season's element: the one-element charts
  // (一行得气) of 《滴天髓·形象》.
  if (s.verdict == StrengthVerdict::FollowStrong && s.state == SeasonState::Prosperous) {
    static const GbkText kinds[5] = {L("（从革）"), L("（曲直）"), L("（润下）"), L("（炎上）"), L("（稼穑）")};
    line += kinds[engine::ListedIndex(s.element)];
  }
  if (s.verdict == StrengthVerdict::FollowWeak)
    line += L("，从") + GroupName(s.followed) + L("（") + engine::ElementName(ElementOfGroup(s.element, s.followed)) +
            L("，") + Tenths(s.groupStrength[At(s.followed)]) + L(" 分，克泄耗之中最旺）");
  return line;
}

bool ColdMonth(int branch) { return branch == 11 || branch == 0 || branch == 1; }

GbkText ClimateLine(const DayMasterStrength& s) {
  GbkText line = L("调候：生于") + BranchName(s.monthBranch) + L("月");
  if (s.climate == Element::None)
    return line + L("，日主") + engine::ElementName(s.element) +
           L("，不属冬月（亥子丑）水、金日主或夏月（巳午未）火、土日主，不另取调候");
  line += ColdMonth(s.monthBranch) ? L("（冬），") : L("（夏），");
  line += engine::ElementName(s.element) + (ColdMonth(s.monthBranch) ? L("日主逢寒，需") : L("日主逢燥热，需")) +
          engine::ElementName(s.climate);
  if (!s.climateApplied) return line + L("；但") + StrengthVerdictName(s.verdict) + L("顺其旺势，不另取调候");
  return line + L(" → ") + engine::ElementName(s.climate) + L("列为喜用之首");
}

GbkText ElementsLine(GbkText line, const std::vector<Element>& elements, Element dayMaster) {
  for (std::size_t i = 0; i < elements.size(); ++i)
    line += (i ? L("、") : GbkText()) + engine::ElementName(elements[i]) + L("（") +
            GroupName(GroupOf(dayMaster, elements[i])) + L("）");
  return line;
}

GbkText FavourableReason(const DayMasterStrength& s) {
  GbkText reason;
  switch (s.verdict) {
    case StrengthVerdict::Strong:
      reason = L("；身强宜克、泄、耗");
      break;
    case StrengthVerdict::Weak:
      reason = L("；身弱宜生、扶");
      break;
    case StrengthVerdict::Balanced:
      reason = L("；中和取双方较轻者，保持平衡");
      break;
    case StrengthVerdict::FollowStrong:
      reason = s.favourable.size() == 3 ? L("；从强顺其旺势，食伤泄其秀气") : L("；从强顺其旺势，印重则不取食伤");
      break;
    case StrengthVerdict::FollowWeak:
      reason = L("；从弱顺从其势");
      break;
  }
  if (s.climateApplied && s.verdict == StrengthVerdict::FollowStrong)
    reason = L("；从强而生于") + (ColdMonth(s.monthBranch) ? L("严冬") : L("盛夏")) + L("，取名以调候为急，喜") +
             engine::ElementName(s.climate) + L("及生") + engine::ElementName(s.climate) + L("之") +
             engine::ElementName(s.favourable.size() > 1 ? s.favourable[1] : s.climate);
  else if (s.climateApplied)
    reason += L("；调候取") + engine::ElementName(s.climate);
  return reason;
}

GbkText ElementList(const std::vector<Element>& elements) {
  GbkText out;
  for (std::size_t i = 0; i < elements.size(); ++i) out += (i ? L("、") : GbkText()) + engine::ElementName(elements[i]);
  return out;
}

}  // namespace

GbkText NamingBasisMark() { return L("按日主强弱推算，取名以此为准"); }

GbkText PlainNamingSentence(const DayMasterStrength& s) {
  if (!s.valid) return {};
  const GbkText self = engine::ElementName(s.element);
  GbkText out = L("宝宝的本命五行属") + self + L("，");
  switch (s.verdict) {
    case StrengthVerdict::Strong:
      out += L("八字里") + self + L("偏旺，");
      break;
    case StrengthVerdict::Weak:
      out += L("八字里") + self + L("偏弱，");
      break;
    case StrengthVerdict::Balanced:
      out += L("八字五行比较平衡，");
      break;
    case StrengthVerdict::FollowStrong:
      out += L("八字里") + self + (s.climateApplied ? L("极旺，") : L("极旺，宜顺着这股旺势，"));
      break;
    case StrengthVerdict::FollowWeak:
      out += L("八字里") + self + L("极弱，") + engine::ElementName(ElementOfGroup(s.element, s.followed)) +
             L("最旺，宜顺着这股旺势，");
      break;
  }
  if (s.climateApplied && s.verdict == StrengthVerdict::FollowStrong)
    out += ColdMonth(s.monthBranch) ? L("又生在寒冷的冬月，取名以温暖为先，") : L("又生在炎热的夏月，取名以清凉为先，");
  else if (s.climateApplied)
    out += ColdMonth(s.monthBranch) ? L("又生在寒冷的冬月，") : L("又生在炎热的夏月，");
  out += L("名字宜带") + ElementList(s.favourable);
  if (s.verdict == StrengthVerdict::Balanced) out += L("保持平衡");
  return out + L("，少用") + ElementList(s.unfavourable) + L("。");
}

std::vector<GbkText> DayMasterStrengthSection(const DayMasterStrength& s) {
  std::vector<GbkText> lines{L("喜用神（日主强弱法）：")};
  if (!s.valid) {
    lines.push_back(L("四柱不全，无法判断日主强弱。"));
    return lines;
  }
  lines.push_back(NamingBasisMark() +
                  L("：这种算法看整个八字的强弱平衡和出生季节，比只数八字缺哪种五行更周全，缺什么补什么的说法只作参考。"));
  lines.push_back(PlainNamingSentence(s));
  lines.push_back(L("推算步骤（供想了解的家长参考）："));
  lines.push_back(L("日主：") + StemName(s.dayStem) + engine::ElementName(s.element) + L("（日柱") + StemName(s.dayStem) +
                  BranchName(s.branches[2].branch) + L("，") + (s.dayStem % 2 ? L("阴") : L("阳")) +
                  engine::ElementName(s.element) + L("）"));
  lines.push_back(SeasonLine(s));
  lines.push_back(RootsLine(s));
  lines.push_back(StemsLine(s));
  lines.push_back(VerdictLine(s));
  lines.push_back(ClimateLine(s));
  lines.push_back(ElementsLine(L("喜用："), s.favourable, s.element) + FavourableReason(s));
  lines.push_back(ElementsLine(L("忌神："), s.unfavourable, s.element));
  return lines;
}

NamingElements NamingElementsOf(const FourPillars& pillars) {
  const DayMasterStrength s = AnalyseDayMasterStrength(pillars);
  NamingElements out;
  if (!s.valid) return out;
  out.valid = true;
  out.verdict = s.verdict;
  out.favourable = s.favourable;
  out.unfavourable = s.unfavourable;
  out.sentence = PlainNamingSentence(s);
  return out;
}

NamingElements NamingElementsOf(const DateTime& moment) { return NamingElementsOf(fourPillarsOf(moment)); }

}  // namespace heduo::calendar
