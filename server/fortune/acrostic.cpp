#include "server/fortune/acrostic.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/char_tables.h"

#include "server/fortune/page_kit.h"
#include "server/fortune/verse_index.h"

namespace heduo::server::fortune {
namespace {

const char* const kRed = "<font style=\"color:red\">";

// An item the program shows: the marked text in red, then the rest.
GbkText Item(std::string_view before, std::string_view marked, std::string_view after) {
  GbkText out = "<li>";
  out.append(before).append(kRed).append(marked).append("</font>").append(after).append("</li>\n");
  return out;
}

GbkText Tip(std::string_view text) { return Item("", L("提示"), L("：") + GbkText(text)); }

// The final of a toneless pinyin syllable as the table spells it (ü as v),
// written in full (iou, uei, uen): the part a rhyme compares.
std::string FinalOf(std::string s) {
  if (s.empty()) return s;
  if (s[0] == 'y') {
    if (s == "yi" || s == "yin" || s == "ying") return s.substr(1);
    if (s.size() > 1 && s[1] == 'u') return "v" + s.substr(2);
    s = "i" + s.substr(1);
  } else if (s[0] == 'w') {
    if (s == "wu") return "u";
    s = "u" + s.substr(1);
  } else {
    static const char* const initials[] = {"zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l",
                                           "g",  "k",  "h",  "j", "q", "x", "r", "z", "c", "s"};
    for (const char* i : initials) {
      const std::string_view initial(i);
      if (s.size() > initial.size() && s.compare(0, initial.size(), initial) == 0) {
        const bool palatal = initial == "j" || initial == "q" || initial == "x";
        s = s.substr(initial.size());
        if (palatal && s[0] == 'u') s[0] = 'v';
        break;
      }
    }
  }
  if (s == "iu") return "iou";
  if (s == "ui") return "uei";
  if (s == "un") return "uen";
  return s;
}

// The thirteen rhymes of modern verse (十三辙) by the finals they hold.
int GroupOfFinal(const std::string& final) {
  static const std::map<std::string, int> groups = {
      {"a", 0},    {"ia", 0},   {"ua", 0},                                   // 发花
      {"o", 1},    {"uo", 1},   {"e", 1},                                    // 梭波
      {"ie", 2},   {"ve", 2},                                                // 乜斜
      {"i", 3},    {"v", 3},    {"er", 3},                                   // 一七
      {"u", 4},                                                              // 姑苏
      {"ai", 5},   {"uai", 5},                                               // 怀来
      {"ei", 6},   {"uei", 6},                                               // 灰堆
      {"ao", 7},   {"iao", 7},                                               // 遥条
      {"ou", 8},   {"iou", 8},                                               // 由求
      {"an", 9},   {"ian", 9},  {"uan", 9},  {"van", 9},                     // 言前
      {"en", 10},  {"in", 10},  {"uen", 10}, {"vn", 10},                     // 人辰
      {"ang", 11}, {"iang", 11}, {"uang", 11},                               // 江阳
      {"eng", 12}, {"ing", 12}, {"ong", 12}, {"iong", 12}, {"ueng", 12}};    // 中东
  const auto it = groups.find(final);
  return it == groups.end() ? -1 : it->second;
}

// One slot of the poem: a typed character and the lines it may take.
struct Slot {
  GbkText ch;
  const std::vector<Verse>* verses = nullptr;  // nullptr or empty: no line
  bool rhymes = false;                         // an even line (2nd, 4th, ...)
  std::size_t line = 0;                        // its place in the poem, 0 for the first
};

struct Pick {
  std::vector<int> chosen;  // per slot: the line taken, -1 for none
  int covered = 0;          // rhyming slots whose line rhymes
  int crowded = 0;          // lines beyond half of them given by one poet
  long cost = 0;

  // Rhyming first, then the poets' spread, then the lines' cost.
  bool BetterThan(const Pick& o) const {
    if (covered != o.covered) return covered > o.covered;
    if (crowded != o.crowded) return crowded < o.crowded;
    return cost < o.cost;
  }
};

class Chooser {
 public:
  explicit Chooser(const std::vector<Slot>& slots) : slots_(slots) {}

  // The best set for the rhyme group (-1: rhyme not asked for).
  Pick For(int group) const {
    Pick p;
    p.chosen.assign(slots_.size(), -1);
    std::set<GbkText> used;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
      int v = Best(s, group, used);
      if (v < 0) v = Best(s, group, {});  // a character typed more often than it has lines
      if (v < 0) continue;
      p.chosen[s] = v;
      used.insert(Line(s, v));
    }
    SpreadPoets(group, p);
    Score(group, p);
    return p;
  }

  const Verse& VerseAt(std::size_t s, int v) const { return (*slots_[s].verses)[static_cast<std::size_t>(v)]; }

 private:
  const GbkText& Line(std::size_t s, int v) const { return VerseAt(s, v).line; }

  bool Rhymes(std::size_t s, int v, int group) const {
    const GbkText& line = Line(s, v);
    const Rhyme r = RhymeOf(std::string_view(line).substr(line.size() - 2));
    return r.group == group && r.level;
  }

  // What taking line v for slot s costs: its rank, a line that opens a
  // couplet in its poem put where the poem closes one (or the other way
  // round), and an odd line after the first that ends on a level tone
  // (in a 绝句 or 律诗 only the even lines, and perhaps the first, do).
  long Cost(std::size_t s, int v) const {
    const Slot& slot = slots_[s];
    const Verse& verse = VerseAt(s, v);
    long cost = v;
    if ((verse.position % 2 == 1) != (slot.line % 2 == 1)) cost += 3;
    if (!slot.rhymes && slot.line > 0 &&
        RhymeOf(std::string_view(verse.line).substr(verse.line.size() - 2)).level)
      cost += 2;
    return cost;
  }

  // The cheapest line of slot s not used yet, rhyming where the slot must,
  // or -1.
  int Best(std::size_t s, int group, const std::set<GbkText>& used) const {
    const Slot& slot = slots_[s];
    if (!slot.verses || slot.verses->empty()) return -1;
    const bool mustRhyme = slot.rhymes && group >= 0;
    int best = -1;
    long bestCost = 0;
    for (int pass = 0; pass < 2 && best < 0; ++pass) {  // a line that does not rhyme only when none does
      for (int v = 0; v < static_cast<int>(slot.verses->size()); ++v) {
        if (used.count(Line(s, v))) continue;
        if (mustRhyme && pass == 0 && !Rhymes(s, v, group)) continue;
        const long c = Cost(s, v);
        if (best < 0 || c < bestCost) best = v, bestCost = c;
      }
      if (!mustRhyme) break;
    }
    return best;
  }

  // No poet gives more than half of the lines: while one does, the line of
  // theirs whose replacement by another poet's costs least is replaced
  // (keeping its rhyme); when none can be, the characters leave no choice.
  void SpreadPoets(int group, Pick& p) const {
    for (std::size_t round = 0; round < slots_.size() * 4; ++round) {
      std::map<std::int64_t, int> count;
      int lines = 0;
      for (std::size_t s = 0; s < slots_.size(); ++s)
        if (p.chosen[s] >= 0) ++count[VerseAt(s, p.chosen[s]).poetId], ++lines;
      const int limit = std::max(1, lines / 2);
      std::int64_t over = 0;
      bool found = false;
      for (std::size_t s = 0; s < slots_.size() && !found; ++s)
        if (p.chosen[s] >= 0 && count[VerseAt(s, p.chosen[s]).poetId] > limit)
          over = VerseAt(s, p.chosen[s]).poetId, found = true;
      if (!found) return;
      std::set<GbkText> used;
      for (std::size_t s = 0; s < slots_.size(); ++s)
        if (p.chosen[s] >= 0) used.insert(Line(s, p.chosen[s]));
      std::size_t bestSlot = 0;
      int bestLine = -1;
      long bestDelta = 0;
      for (std::size_t s = 0; s < slots_.size(); ++s) {
        if (p.chosen[s] < 0 || VerseAt(s, p.chosen[s]).poetId != over) continue;
        const bool kept = slots_[s].rhymes && group >= 0 && Rhymes(s, p.chosen[s], group);
        for (int v = 0; v < static_cast<int>(slots_[s].verses->size()); ++v) {
          const Verse& alt = VerseAt(s, v);
          if (alt.poetId == over || used.count(alt.line) || count[alt.poetId] >= limit) continue;
          if (kept && !Rhymes(s, v, group)) continue;
          const long delta = Cost(s, v) - Cost(s, p.chosen[s]);
          if (bestLine < 0 || delta < bestDelta) bestSlot = s, bestLine = v, bestDelta = delta;
        }
      }
      if (bestLine < 0) return;
      p.chosen[bestSlot] = bestLine;
    }
  }

  void Score(int group, Pick& p) const {
    p.covered = 0;
    p.crowded = 0;
    p.cost = 0;
    std::map<std::int64_t, int> count;
    int lines = 0;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
      if (p.chosen[s] < 0) continue;
      p.cost += Cost(s, p.chosen[s]);
      ++count[VerseAt(s, p.chosen[s]).poetId];
      ++lines;
      if (slots_[s].rhymes && group >= 0 && Rhymes(s, p.chosen[s], group)) ++p.covered;
    }
    const int limit = std::max(1, lines / 2);
    for (const auto& [poet, n] : count) p.crowded += std::max(0, n - limit);
  }

  const std::vector<Slot>& slots_;
};

}  // namespace

Rhyme RhymeOf(std::string_view gbkChar) {
  if (gbkChar.size() != 2) return {};
  const int index = engine::chartables::Gb2312Index(static_cast<std::uint8_t>(gbkChar[0]),
                                                    static_cast<std::uint8_t>(gbkChar[1]));
  if (index < 0) return {};
  const std::string_view pinyin = engine::chartables::Pinyin(index);
  if (pinyin.empty()) return {};
  const int tone = engine::chartables::Tone(index);
  return {GroupOfFinal(FinalOf(std::string(pinyin))), tone == 1 || tone == 2};
}

GbkText AcrosticPage(std::string_view body, const VerseIndex* index) {
  const Form form(body);
  const TextTable& t = AcrosticTexts();
  const GbkText typed = form.Value("yingcz"), size = form.Value("cipaiid"), mode = form.Value("poemC_type");
  const int length = size == "5" ? 5 : size == "7" ? 7 : 0;
  const bool knownMode = mode == "cangtou" || mode == "cangzhong" || mode == "cangwei";
  const VersePlace place = mode == "cangzhong" ? VersePlace::Middle
                           : mode == "cangwei" ? VersePlace::Tail
                                               : VersePlace::Head;

  GbkText items;
  std::size_t used = 0;
  GbkText skipped;
  bool tooMany = false;
  std::vector<Slot> slots;
  for (const std::string_view ch : GbkChars(typed)) {
    if (ch == " " || ch == L("　")) continue;
    if (!IsHanzi(ch)) {
      if (skipped.size() < 64) skipped.append(ch);
      continue;
    }
    if (used == kMaxAcrosticCharacters) {
      tooMany = true;
      break;
    }
    ++used;
    if (!length || !knownMode) continue;
    Slot slot;
    slot.ch = GbkText(ch);
    slot.verses = index ? index->Find(ch, length, place) : nullptr;
    slot.line = slots.size();
    slot.rhymes = slot.line % 2 == 1;
    slots.push_back(slot);
  }

  // The rhyme group that covers the most even lines at the least cost.
  const Chooser chooser(slots);
  std::size_t rhymeSlots = 0;
  for (const Slot& slot : slots) rhymeSlots += slot.rhymes && slot.verses && !slot.verses->empty();
  Pick pick = chooser.For(-1);
  if (rhymeSlots > 0) {
    bool first = true;
    for (int group = 0; group < 13; ++group) {
      Pick p = chooser.For(group);
      if (first || p.BetterThan(pick)) pick = p, first = false;
    }
  }

  for (std::size_t s = 0; s < slots.size(); ++s) {
    const std::string_view ch = slots[s].ch;
    if (!index) {
      items += Item("", ch, L("：") + t.Field("text", "noindex"));
    } else if (pick.chosen[s] < 0) {
      GbkText none = t.Field("text", "none");
      none = ReplaceAll(none, "%s", t.Field("place", std::to_string(static_cast<int>(place))));
      none = ReplaceAll(none, "%c", ch);
      none = ReplaceAll(none, "%n", t.Field("text", length == 5 ? "five" : "seven"));
      items += Item("", ch, L("：") + none);
    } else {
      const Verse& v = chooser.VerseAt(s, pick.chosen[s]);
      // The character's byte offset in the line: first, middle or last.
      const std::size_t at = place == VersePlace::Head     ? 0
                             : place == VersePlace::Middle ? static_cast<std::size_t>(length / 2) * 2
                                                           : v.line.size() - 2;
      items += Item(std::string_view(v.line).substr(0, at), std::string_view(v.line).substr(at, 2),
                    GbkText(std::string_view(v.line).substr(at + 2)) + L("　——") + Shown(v.poet, 40) + L("《") +
                        Shown(v.title, 80) + L("》"));
    }
  }
  if (index && rhymeSlots > 0 && static_cast<std::size_t>(pick.covered) < rhymeSlots)
    items += Tip(t.Field("text", "norhyme"));
  if (used == 0) items += Tip(t.Field("text", "empty"));
  else if (!length) items += Tip(t.Field("text", "badform"));
  else if (!knownMode) items += Tip(t.Field("text", "badmode"));
  if (tooMany) items += Tip(ReplaceAll(t.Field("text", "toomany"), "%d", std::to_string(kMaxAcrosticCharacters)));
  if (!skipped.empty()) items += Tip(t.Field("text", "skipped") + Shown(skipped, 24));

  GbkText page = L("<h1>藏头诗</h1>\n<ul class=\"poem\">\n") + items + "</ul>\n";
  return Page(L("藏头诗"), page);
}

GbkText AcrosticPreparingPage() {
  return Page(L("藏头诗"), L("<h1>藏头诗</h1>\n<ul class=\"poem\">\n") + Tip(AcrosticTexts().Field("text", "preparing")) +
                              "</ul>\n");
}

}  // namespace heduo::server::fortune
