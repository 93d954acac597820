// The quality filters: what each finds in a name, that only the filters
// turned on reject, the reviewed lists, and the filters in the classic,
// combination and poetry runs.
#include "generate/name_filters.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/char_tables.h"
#include "engine/name_chars.h"
#include "engine/random.h"
#include "engine/surname_reading.h"
#include "generate/classic.h"
#include "generate/combination.h"
#include "generate/poetry_names.h"
#include "support/test_support.h"

namespace {

using namespace heduo;
using namespace heduo::generate;
using heduo::test::G;
using heduo::test::U;

// True for a character of level 3 of the 通用规范汉字表 or outside it.
bool IsRare(std::string_view ch) {
  const int level = engine::StandardLevel(ch);
  return level != 1 && level != 2;
}

NameFilters With(NameFilterSettings s) { return NameFilters(std::move(s)); }

TEST(NameFilters, FindTheFaultsOfANameWhetherOnOrNot) {
  NameFilterSettings own;
  own.avoidChars = G("浩，涛 abc");  // marks and letters between the characters are ignored
  const NameFilters filters(own);
  struct Case {
    const char* name;
    int surnameChars;
    unsigned faults;
  };
  const Case cases[] = {
      {"王浩然", 1, kAvoidedChar},               // wang2 hao4 ran2
      {"王明远", 1, 0},                          // wang2 ming2 yuan3
      {"王琦", 1, 0},                            // 琦: level 2 of the 通用规范汉字表
      {"王喆", 1, kRareChar},                    // 喆: level 3
      {"王佧", 1, kRareChar},                    // 佧 (GB2312): not in the table at all
      {"李骨不", 1, kIllOmenedChar},             // the classic mode's 李骨不
      {"屈原", 1, 0},                            // 屈 as a family name is not judged
      {"王屈", 1, kIllOmenedChar},               // as a given name it is
      {"杜子腾", 1, kHomophoneTrap},             // 肚子疼, whatever the tones
      {"王杜子腾", 1, kHomophoneTrap | kIllOmenedChar},  // anywhere in the name; 杜 is 忌 as a given name
      {"杨伟", 1, kHomophoneTrap},               // 阳痿: yang2 wei3
      {"杨威", 1, 0},                            // yang2 wei1: not a trap
      {"王文华", 1, kSameTones},                 // wang2 wen2 hua2
      {"单志浩", 1, kSameTones | kAvoidedChar},  // 单 as a family name is shan4
      {"单志明", 1, 0},                          // shan4 zhi4 ming2
      {"欧阳文华", 2, 0},                        // ou1 yang2 wen2 hua2
      {"东方青山", 2, kSameTones},               // dong1 fang1 qing1 shan1
  };
  for (const Case& c : cases) EXPECT_EQ(filters.Faults(G(c.name), c.surnameChars), c.faults) << c.name;
}

TEST(NameFilters, RejectOnlyWhatIsTurnedOn) {
  const GbkText boneNot = G("李骨不"), rare = G("王喆"), trap = G("杜子腾"), oneTone = G("王文华");
  EXPECT_FALSE(NameFilters().Any());
  for (const auto& name : {boneNot, rare, trap, oneTone}) EXPECT_TRUE(NameFilters().Passes(name, 1)) << U(name);

  NameFilterSettings s;
  s.commonChars = true;
  EXPECT_TRUE(With(s).Passes(boneNot, 1));
  EXPECT_FALSE(With(s).Passes(rare, 1));
  s = {};
  s.noIllOmened = true;
  EXPECT_FALSE(With(s).Passes(boneNot, 1));
  EXPECT_TRUE(With(s).Passes(trap, 1));
  s = {};
  s.noHomophoneTraps = true;
  EXPECT_FALSE(With(s).Passes(trap, 1));
  EXPECT_TRUE(With(s).Passes(oneTone, 1));
  s = {};
  s.mixedTones = true;
  EXPECT_FALSE(With(s).Passes(oneTone, 1));
  EXPECT_TRUE(With(s).Passes(G("王文"), 1));  // two syllables are never judged
  EXPECT_TRUE(With(s).Passes(boneNot, 1));
  s = {};
  s.avoidChars = G("骨");
  EXPECT_FALSE(With(s).Passes(boneNot, 1));
  EXPECT_TRUE(With(s).Passes(G("骨明"), 1));  // a family name is never judged
  EXPECT_EQ(With(s).Settings().avoidChars, G("骨"));
}

// The cases a reader of the names found: popular names the common-character
// filter must keep, names in one tone once the family name is read as a
// family name, the homophones of a full name or of the given name alone, and
// characters of death and mourning.
TEST(NameFilters, HoldOnTheNamesAParentWouldMeet) {
  struct Case {
    const char* name;
    unsigned fault;  // the one fault to find (0: none of the four)
  };
  const Case cases[] = {
      {"王梓涵", 0},           {"王欣怡", 0},          {"王沐宸", 0},          {"王梓萱", 0},
      {"王奕辰", 0},           {"王思琪", 0},          {"任文华", kSameTones},  // 任 rén: ren2 wen2 hua2
      {"葛晓雨", kSameTones},  // 葛 gě: ge3 xiao3 yu3
      {"华明远", 0},           // 华 huà as a family name: hua4 ming2 yuan3
      {"贾正经", kHomophoneTrap}, {"梅友仁", kHomophoneTrap}, {"夏流", kHomophoneTrap},
      {"吴理", kHomophoneTrap},   {"吴情", kHomophoneTrap},   {"王毙", kIllOmenedChar},
      {"王殒", kIllOmenedChar},   {"王悼", kIllOmenedChar},   {"王孀", kIllOmenedChar},
      {"王鳏", kIllOmenedChar},   {"王凋", kIllOmenedChar},   {"王锌", kIllOmenedChar},
  };
  const NameFilters filters;
  const unsigned judged = kRareChar | kIllOmenedChar | kHomophoneTrap | kSameTones;
  for (const Case& c : cases) EXPECT_EQ(filters.Faults(G(c.name), 1) & judged, c.fault) << c.name;
}

TEST(NameFilters, OwnListKeepsEachChineseCharacterOnce) {
  EXPECT_EQ(DistinctChineseChars(G("浩 涛，浩a1")), G("浩涛"));
  EXPECT_EQ(DistinctChineseChars("abc"), "");
  EXPECT_EQ(DistinctChineseChars(G("ＡＢ浩")), G("浩"));  // full-width letters are not characters to avoid
}

// The rows of a reviewed list (comments and blank lines left out).
std::vector<std::vector<std::string>> Rows(const char* file) {
  std::ifstream in(std::string(HEDUO_SOURCE_DIR) + "/resources/names/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string f; std::getline(parts, f, '\t');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

TEST(NameFilters, ReviewedListsKeepAReasonPerEntryAndAreAllHeard) {
  const NameFilters filters;
  std::set<std::string> seen;
  const auto omens = Rows("ill_omened_chars.tsv");
  EXPECT_GE(omens.size(), 150u);
  for (const auto& row : omens) {
    ASSERT_EQ(row.size(), 2u) << row[0];
    EXPECT_GE(row[1].size(), 5u) << row[0] << ": every entry says why";
    EXPECT_TRUE(seen.insert(row[0]).second) << row[0] << " twice";
    EXPECT_TRUE(filters.IsIllOmenedChar(G(row[0]))) << row[0];
  }

  // Every trap is found in a name spelling it with characters read that way:
  // the word itself, behind a family name. A word of two syllables is heard
  // only in its own tones (a neutral tone, 5, is any tone).
  const auto traps = Rows("homophone_traps.tsv");
  EXPECT_GE(traps.size(), 300u);
  std::size_t heard = 0, readAsListed = 0;
  for (const auto& row : traps) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    EXPECT_GE(row[2].size(), 6u) << row[0] << ": every entry says why";
    EXPECT_TRUE(seen.insert(row[0]).second) << row[0] << " twice";
    const GbkText word = G(row[0]);
    const auto syllables = engine::NameSyllables(word, 0);
    std::vector<std::string> listed;
    std::stringstream parts(row[1]);
    for (std::string syllable; parts >> syllable;) listed.push_back(syllable);
    if (syllables.size() != listed.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < listed.size() && same; ++k) {
      std::string toneless = listed[k];
      int tone = 0;
      if (!toneless.empty() && toneless.back() >= '1' && toneless.back() <= '5') {
        tone = toneless.back() - '0';
        toneless.pop_back();
      }
      same = U(syllables[k].syllable) == toneless &&
             (listed.size() >= 3 || tone == 0 || tone == 5 || tone == syllables[k].tone);
    }
    if (!same) continue;  // the characters' first readings spell it otherwise
    ++readAsListed;
    const bool found = filters.Faults(G("王") + word, 1) & kHomophoneTrap;
    EXPECT_TRUE(found) << row[0];
    heard += found;
  }
  EXPECT_EQ(heard, readAsListed);
  EXPECT_GE(readAsListed * 10, traps.size() * 7) << "most words are spelt by their characters' own readings";
}

class FilteredClassic : public ::testing::Test {
 protected:
  // The names of `n` ticks from a fixed seed and what each tick listed.
  std::vector<TickResult> Ticks(const ClassicOptions& o, int n) {
    engine::random::Seed(7);
    ElementPools pools;
    SeenNames seen;
    std::vector<TickResult> out;
    for (int i = 0; i < n; ++i) out.push_back(ClassicTick(o, G("王"), pools, seen));
    return out;
  }
};

TEST_F(FilteredClassic, CommonCharactersOnlyListNoRareCharacter) {
  for (const Sex sex : {Sex::Male, Sex::Female})
    for (const int length : {2, 3}) {
      ClassicOptions o;
      o.sex = sex;
      o.length = length;
      int rareUnfiltered = 0;
      for (const auto& r : Ticks(o, 4000))
        for (std::size_t i = 2; i < r.scored.name.size(); i += 2) rareUnfiltered += IsRare(r.scored.name.substr(i, 2));
      if (sex == Sex::Male) {
        EXPECT_GT(rareUnfiltered, 0) << "the pool draws rare characters to filter";
      }

      NameFilterSettings s;
      s.commonChars = true;
      o.filters = NameFilters(s);
      int listed = 0;
      for (const auto& r : Ticks(o, 4000)) {
        if (r.outcome != TickOutcome::Listed) continue;
        ++listed;
        for (std::size_t i = 2; i < r.scored.name.size(); i += 2) EXPECT_FALSE(IsRare(r.scored.name.substr(i, 2))) << U(r.scored.name);
      }
      EXPECT_GT(listed, 100);
    }
}

TEST_F(FilteredClassic, OwnListKeepsItsCharactersOutAndTheDrawsStayTheSame) {
  ClassicOptions o;
  const auto unfiltered = Ticks(o, 3000);
  const auto holdsHao = [](const GbkText& name) { return name.find(G("浩")) != GbkText::npos; };
  ASSERT_TRUE(std::any_of(unfiltered.begin(), unfiltered.end(),
                          [&](const TickResult& r) { return r.outcome == TickOutcome::Listed && holdsHao(r.scored.name); }));

  NameFilterSettings s;
  s.avoidChars = G("浩");
  o.filters = NameFilters(s);
  const auto filtered = Ticks(o, 3000);
  ASSERT_EQ(filtered.size(), unfiltered.size());
  for (std::size_t i = 0; i < filtered.size(); ++i) {
    // The same draws: the filters take nothing from the random generator.
    EXPECT_EQ(filtered[i].scored.name, unfiltered[i].scored.name) << i;
    if (holdsHao(filtered[i].scored.name)) {
      EXPECT_EQ(filtered[i].outcome, TickOutcome::Filtered) << U(filtered[i].scored.name);
      EXPECT_EQ(filtered[i].scored.score, 0);  // not scored
    }
  }
}

TEST(FilteredRuns, CombinationAndPoetryKeepThePassingNamesInOrder) {
  NameFilterSettings s;
  s.avoidChars = G("骨");
  s.noHomophoneTraps = true;
  const NameFilters filters(s);
  const auto candidates = [](const CombinationPlan& plan) {
    std::vector<GbkText> names;
    VisitCombinationCandidates(plan, [&](std::string_view name) {
      names.emplace_back(name);
      return true;
    });
    return names;
  };
  const auto all = candidates(PlanCombination(G("子腾骨"), G("杜")));
  const auto kept = candidates(PlanCombination(G("子腾骨"), G("杜"), filters));
  std::vector<GbkText> expected;
  for (const auto& name : all)
    if (name.find(G("骨")) == GbkText::npos && name != G("杜子腾")) expected.push_back(name);
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(kept.size(), 3u);  // 杜子子, 杜腾子, 杜腾腾

  ElementPools pools, again;
  const auto poems = PreparePoetryRun(G("子腾骨"), G("杜"), pools);
  const auto poemsKept = PreparePoetryRun(G("子腾骨"), G("杜"), again, filters);
  EXPECT_EQ(poemsKept.size() + 6, poems.size());  // 5 with 骨, and 杜子腾
  for (const auto& name : poemsKept) EXPECT_TRUE(filters.Passes(name, 1)) << U(name);
}

}  // namespace
