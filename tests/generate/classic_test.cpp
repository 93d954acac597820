// The classic generator: pools, element pools and what one tick lists.
#include "generate/classic.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "app/birth_input.h"
#include "engine/numerology.h"
#include "engine/random.h"
#include "engine/text_ops.h"
#include "generate/poetry_names.h"
#include "support/test_support.h"

namespace {

using namespace heduo;
using namespace heduo::generate;
using heduo::test::G;
using heduo::test::U;

std::vector<GbkText> Chars(std::string_view pool) { return engine::SplitChars(pool); }

// The characters a draw from the pool can give: PickPoolChar's start bytes
// n + 1 (n even) and n + 10 (n odd) for n = 1 ... half the byte length.
std::set<GbkText> Reachable(std::string_view pool) {
  const auto all = Chars(pool);
  std::set<GbkText> out;
  for (std::size_t n = 1; n <= all.size(); ++n) {
    const std::size_t index = (n % 2 == 0 ? n : n + 9) / 2;
    if (index < all.size()) out.insert(all[index]);
  }
  return out;
}

int ScoreOf(const GbkText& name) { return engine::ScoreNameValue(name); }

class Classic : public ::testing::Test {
 protected:
  void SetUp() override { engine::random::Seed(20240512); }
  // Runs n ticks and counts the outcomes.
  std::vector<TickResult> Ticks(const ClassicOptions& o, std::string_view surname, int n) {
    std::vector<TickResult> out;
    for (int i = 0; i < n; ++i) out.push_back(ClassicTick(o, surname, pools, seen));
    return out;
  }
  generate::ElementPools pools;
  generate::SeenNames seen;
};

TEST(ClassicPools, HoldTheirCharactersOnceEach) {
  struct Case {
    const GbkText& pool;
    std::size_t size, reachable;
    const char *first, *second, *lastReachable, *last;
  } cases[] = {{MalePool(), 995, 502, "安", "邦", "荐", "岑迪"}, {FemalePool(), 416, 212, "爱", "傲", "瑶", "苗草"}};
  for (const auto& c : cases) {
    const auto all = Chars(c.pool);
    ASSERT_EQ(all.size(), c.size);
    EXPECT_EQ(std::set<GbkText>(all.begin(), all.end()).size(), c.size);
    for (const auto& ch : all) EXPECT_TRUE(engine::IsChineseText(ch)) << U(ch);
    EXPECT_EQ(U(all[0]), c.first);
    EXPECT_EQ(U(all[1]), c.second);
    // Draws reach the second character up to this one, and no further.
    const auto can = Reachable(c.pool);
    EXPECT_EQ(can.size(), c.reachable);
    EXPECT_TRUE(can.count(G(c.second)));
    EXPECT_TRUE(can.count(G(c.lastReachable)));
    EXPECT_FALSE(can.count(G(c.first)));
    EXPECT_EQ(U(all[c.reachable]), c.lastReachable);
    EXPECT_EQ(U(all[c.size - 2] + all[c.size - 1]), c.last);
  }
  EXPECT_EQ(&SexPool(Sex::Male), &MalePool());
  EXPECT_EQ(&SexPool(Sex::Female), &FemalePool());
}

TEST(ClassicPools, AFillSortsEachCharacterIntoItsElementAndASecondFillRepeatsIt) {
  struct Case {
    const GbkText& pool;
    std::array<std::size_t, 5> sizes;  // 金 木 水 火 土
  } cases[] = {{MalePool(), {214, 252, 238, 193, 98}}, {FemalePool(), {66, 125, 101, 66, 58}}};
  for (const auto& c : cases) {
    generate::ElementPools pools;
    FillElementPools(pools, c.pool);
    std::array<GbkText, 5> once;
    for (std::size_t e = 0; e < 5; ++e) {
      const auto el = engine::kListedElements[e];
      once[e] = pools.Text(el);
      EXPECT_EQ(once[e].size(), c.sizes[e] * 2) << U(engine::ElementName(el));
      for (const auto& ch : Chars(once[e])) EXPECT_EQ(engine::ElementOf(ch), engine::ElementName(el)) << U(ch);
    }
    FillElementPools(pools, c.pool);
    for (std::size_t e = 0; e < 5; ++e) EXPECT_EQ(pools.Text(engine::kListedElements[e]), once[e] + once[e]);
  }
  // Every pool character has an element, so a fill places all of them (恃 is 金).
  EXPECT_EQ(U(engine::ElementOf(G("恃"))), "金");
  EXPECT_EQ(214u + 252 + 238 + 193 + 98, MalePool().size() / 2);
  EXPECT_EQ(66u + 125 + 101 + 66 + 58, FemalePool().size() / 2);
}

// FNV-1a over the texts, each closed by a separator byte.
std::uint64_t Digest(const std::vector<GbkText>& texts) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  auto eat = [&h](unsigned char b) { h = (h ^ b) * 0x100000001B3ULL; };
  for (const auto& t : texts) {
    for (const char c : t) eat(static_cast<unsigned char>(c));
    eat('|');
  }
  return h;
}

// The draws the program makes from the pools it builds (the two sex pools
// and the element pools filled from each) go on exactly as they always have:
// a long sequence for a fixed seed, recorded before short pools were mended.
TEST(ClassicPools, DrawsFromThePoolsInUseKeepTheirSequence) {
  std::vector<GbkText> pools = {MalePool(), FemalePool()};
  for (const GbkText* sexPool : {&MalePool(), &FemalePool()}) {
    generate::ElementPools filled;
    FillElementPools(filled, *sexPool);
    for (const auto e : engine::kListedElements) pools.push_back(filled.Text(e));
  }
  engine::random::Seed(20240601);
  std::vector<GbkText> draws;
  for (int round = 0; round < 3000; ++round)
    for (const auto& pool : pools) draws.push_back(engine::PickPoolChar(pool));
  std::string firstRound;
  for (std::size_t i = 0; i < pools.size(); ++i) firstRound += U(draws[i]);
  EXPECT_EQ(firstRound, "维艳载兼水知山静菱波晶艳");
  EXPECT_EQ(Digest(draws), 0x06F80C27024C609AULL);

  // And whole names of a restricted classic run.
  generate::ElementPools elementPools;
  generate::SeenNames seen;
  ClassicOptions o;
  o.restrictSecond = true;
  o.secondElement = engine::Element::Water;
  o.restrictThird = true;
  o.thirdElement = engine::Element::Earth;
  engine::random::Seed(99);
  std::vector<GbkText> names;
  for (int i = 0; i < 5000; ++i) names.push_back(ClassicTick(o, G("王"), elementPools, seen).scored.name);
  EXPECT_EQ(U(names[0] + names[1] + names[2]), "王涉野王并友王汇矣");
  EXPECT_EQ(Digest(names), 0x3BE114042ADFF48FULL);
}

TEST_F(Classic, TwoCharacterNamesRepeatAndIgnoreTheThreeCharacterOptions) {
  ClassicOptions o;
  o.length = 2;
  o.restrictSecond = o.useFixed = true;
  o.fixedChar = G("玉");
  const auto can = Reachable(MalePool());
  std::map<GbkText, int> times;
  for (const auto& r : Ticks(o, G("王"), 3000)) {
    ASSERT_EQ(r.outcome, TickOutcome::Listed);
    ASSERT_EQ(r.scored.name.size(), 4u);
    EXPECT_EQ(r.scored.name.substr(0, 2), G("王"));
    EXPECT_TRUE(can.count(r.scored.name.substr(2))) << U(r.scored.name);
    EXPECT_EQ(r.scored.Row(), r.scored.name + engine::ScoreLabel(engine::ScoreName(r.scored.name)));
    ++times[r.scored.name];
  }
  EXPECT_LT(times.size(), 3000u);  // the same name comes again and is listed again
  EXPECT_EQ(seen.Size(), 0u);
  EXPECT_TRUE(pools.Empty(engine::Element::Metal));
}

TEST_F(Classic, ThreeCharacterNamesAreNeverListedTwice) {
  // A fixed character leaves about two hundred possible names, so the draws
  // repeat many times over.
  ClassicOptions o;
  o.sex = Sex::Female;
  o.useFixed = true;
  o.fixedPosition = FixedPosition::SecondGiven;
  o.fixedChar = G("玉");
  std::set<GbkText> listed;
  int repeats = 0;
  for (const auto& r : Ticks(o, G("王"), 6000)) {
    if (r.outcome == TickOutcome::AlreadySeen) {
      ++repeats;
      EXPECT_TRUE(listed.count(r.scored.name)) << U(r.scored.name);
      continue;
    }
    ASSERT_EQ(r.outcome, TickOutcome::Listed);
    EXPECT_TRUE(listed.insert(r.scored.name).second) << U(r.scored.name);
  }
  EXPECT_GT(repeats, 0);
  EXPECT_EQ(listed.size(), Reachable(FemalePool()).size());
}

TEST_F(Classic, ANameShownBeforeTheRunIsNeverListed) {
  ClassicOptions o;
  o.sex = Sex::Female;
  o.useFixed = true;
  o.fixedPosition = FixedPosition::SecondGiven;
  o.fixedChar = G("玉");
  const GbkText favourite = G("王傲玉");  // 傲 is one of the characters a draw can give
  seen.Add(favourite);
  int listed = 0, drawnFavourite = 0;
  for (const auto& r : Ticks(o, G("王"), 6000)) {
    if (r.scored.name == favourite) {
      ++drawnFavourite;
      EXPECT_EQ(r.outcome, TickOutcome::AlreadySeen);
    }
    listed += r.outcome == TickOutcome::Listed;
  }
  EXPECT_GT(drawnFavourite, 0);
  EXPECT_EQ(listed, static_cast<int>(Reachable(FemalePool()).size()) - 1);
}

TEST_F(Classic, OnlyScoresStrictlyAboveTheThresholdAreListed) {
  // Scores are few distinct values: besides 90, use one that draws really
  // reach, so that a score equal to the threshold is met and dropped.
  ClassicOptions o;
  std::vector<int> scores;
  for (const auto& r : Ticks(o, G("王"), 500)) scores.push_back(ScoreOf(r.scored.name));
  std::nth_element(scores.begin(), scores.begin() + 250, scores.end());
  const int reached = scores[250];
  for (int threshold : {90, reached}) {
    o.useThreshold = true;
    o.threshold = threshold;
    int equal = 0, listed = 0;
    for (const auto& r : Ticks(o, G("王"), 4000)) {
      const int score = ScoreOf(r.scored.name);
      EXPECT_EQ(r.scored.score, score);
      if (r.outcome == TickOutcome::BelowThreshold) {
        EXPECT_LE(score, threshold) << U(r.scored.name);
        equal += score == threshold;
      } else {
        EXPECT_GT(score, threshold) << U(r.scored.name);
        ++listed;
      }
    }
    EXPECT_GT(listed, 0) << threshold;
    if (threshold == reached) {
      EXPECT_GT(equal, 0) << "no draw scored exactly " << threshold;
    }
  }
}

TEST_F(Classic, ACandidateBelowTheThresholdIsNotMarkedAsShown) {
  ClassicOptions o;
  o.useThreshold = true;
  o.threshold = 100;
  for (const auto& r : Ticks(o, G("王"), 500)) EXPECT_EQ(r.outcome, TickOutcome::BelowThreshold);
  EXPECT_EQ(seen.Size(), 0u);
}

TEST_F(Classic, ACompoundFamilyNameGivesFourCharacterNames) {
  ClassicOptions o;
  for (const auto& r : Ticks(o, G("欧阳"), 300)) {
    ASSERT_EQ(r.scored.name.size(), 8u) << U(r.scored.name);
    EXPECT_EQ(r.scored.name.substr(0, 4), G("欧阳"));
    EXPECT_EQ(r.scored.Row(), r.scored.name + engine::ScoreLabel(engine::ScoreName(r.scored.name)));
  }
}

TEST_F(Classic, TheFixedCharacterTakesTheChosenGivenPlace) {
  struct Case {
    const char* surname;
    FixedPosition position;
  } cases[] = {{"王", FixedPosition::FirstGiven},
               {"王", FixedPosition::SecondGiven},
               {"欧阳", FixedPosition::FirstGiven},
               {"欧阳", FixedPosition::SecondGiven}};
  const auto can = Reachable(MalePool());
  for (const auto& c : cases) {
    ClassicOptions o;
    o.useFixed = true;
    o.fixedPosition = c.position;
    o.fixedChar = G("玉");
    const GbkText surname = G(c.surname);
    for (const auto& r : Ticks(o, surname, 200)) {
      ASSERT_EQ(r.scored.name.size(), surname.size() + 4) << U(r.scored.name);
      EXPECT_EQ(r.scored.name.substr(0, surname.size()), surname);  // the family name is never overwritten
      const GbkText first = r.scored.name.substr(surname.size(), 2), second = r.scored.name.substr(surname.size() + 2, 2);
      const GbkText& fixed = c.position == FixedPosition::FirstGiven ? first : second;
      const GbkText& drawn = c.position == FixedPosition::FirstGiven ? second : first;
      EXPECT_EQ(fixed, G("玉"));
      EXPECT_TRUE(can.count(drawn)) << U(r.scored.name);
    }
  }
}

TEST_F(Classic, RestrictedPositionsDrawFromTheirElementPool) {
  struct Case {
    bool second, third;
    engine::Element secondElement, thirdElement;
  } cases[] = {{true, true, engine::Element::Water, engine::Element::Wood},
               {true, false, engine::Element::Fire, engine::Element::Metal},
               {false, true, engine::Element::Metal, engine::Element::Earth},
               {false, false, engine::Element::Water, engine::Element::Water}};
  FillElementPools(pools, MalePool());
  const auto sexChars = Reachable(MalePool());
  for (const auto& c : cases) {
    ClassicOptions o;
    o.restrictSecond = c.second;
    o.secondElement = c.secondElement;
    o.restrictThird = c.third;
    o.thirdElement = c.thirdElement;
    const auto firstChars = c.second ? Reachable(pools.Text(c.secondElement)) : sexChars;
    const auto secondChars = c.third ? Reachable(pools.Text(c.thirdElement)) : sexChars;
    for (const auto& r : Ticks(o, G("王"), 300)) {
      ASSERT_EQ(r.scored.name.size(), 6u);
      EXPECT_TRUE(firstChars.count(r.scored.name.substr(2, 2))) << U(r.scored.name);
      EXPECT_TRUE(secondChars.count(r.scored.name.substr(4, 2))) << U(r.scored.name);
    }
  }
}

TEST_F(Classic, ARestrictionMeetingEmptyPoolsFillsThemFromTheSexPool) {
  ClassicOptions o;
  o.sex = Sex::Female;
  o.restrictSecond = true;
  o.secondElement = engine::Element::Wood;
  const auto r = ClassicTick(o, G("李"), pools, seen);
  ASSERT_EQ(r.scored.name.size(), 6u) << U(r.scored.name);
  EXPECT_EQ(engine::ElementOf(r.scored.name.substr(2, 2)), G("木"));
  EXPECT_EQ(pools.Text(engine::Element::Wood).size(), 125u * 2);  // one fill from the girls' pool
}

// The poetry mode leaves a single character in the 金 pool; a classic run
// restricted to 金 then still gives three-character names, all with it.
TEST_F(Classic, AnElementPoolOfOneCharacterStillGivesWholeNames) {
  AppendPoemToPools(G("床前明月光"), pools);
  ASSERT_EQ(pools.Text(engine::Element::Metal), G("前"));
  ClassicOptions o;
  o.restrictSecond = true;
  o.secondElement = engine::Element::Metal;
  for (const auto& r : Ticks(o, G("王"), 200)) {
    ASSERT_EQ(r.scored.name.size(), 6u) << U(r.scored.name);
    EXPECT_EQ(r.scored.name.substr(2, 2), G("前"));
  }
}

TEST_F(Classic, TheSameSeedGivesTheSameRows) {
  ClassicOptions o;
  o.sex = Sex::Female;
  o.useThreshold = true;
  o.threshold = 80;
  engine::random::Seed(7);
  generate::SeenNames seenA, seenB;
  const auto a = RunClassic(o, G("张"), pools, seenA, 50);
  engine::random::Seed(7);
  const auto b = RunClassic(o, G("张"), pools, seenB, 50);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.rows.size(), 50u);
}

TEST_F(Classic, ARunStopsAtTheCountOrGivesUpWhenNothingCanPass) {
  ClassicOptions o;
  const auto enough = RunClassic(o, G("王"), pools, seen, 25);
  EXPECT_EQ(enough.rows.size(), 25u);
  EXPECT_FALSE(enough.gaveUp);
  EXPECT_GE(enough.draws, 25);
  for (const auto& row : enough.rows) EXPECT_TRUE(seen.Contains(row.name));

  o.useThreshold = true;
  o.threshold = 100;
  const auto none = RunClassic(o, G("王"), pools, seen, 5, 2000);
  EXPECT_TRUE(none.gaveUp);
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(none.draws, 2000);
}

TEST(ClassicInputs, FamilyNamesThresholdsAndFixedCharactersAreChecked) {
  struct SurnameCase {
    const char* text;
    SurnameProblem want;
  } surnames[] = {{"王", SurnameProblem::None},          {"欧阳", SurnameProblem::None},
                  {"", SurnameProblem::Empty},           {"Li", SurnameProblem::NotChinese},
                  {"王1", SurnameProblem::NotChinese},   {"，", SurnameProblem::NotChinese},
                  {"欧阳修", SurnameProblem::TooLong}};
  for (const auto& c : surnames) EXPECT_EQ(CheckSurname(G(c.text)), c.want) << c.text;

  struct ThresholdCase {
    const char* text;
    std::optional<int> want;
  } thresholds[] = {{"90", 90}, {"0", 0}, {" 7 ", 7}, {"100", 100}, {"101", std::nullopt},
                    {"abc", std::nullopt}, {"", std::nullopt}, {"9a", std::nullopt}, {"-5", std::nullopt},
                    {"9.5", std::nullopt}};
  for (const auto& c : thresholds) EXPECT_EQ(ParseThreshold(c.text), c.want) << c.text;

  struct FixedCase {
    const char* text;
    bool ok;
  } fixed[] = {{"玉", true}, {"玉石", false}, {"", false}, {"a", false}, {"，", false}};
  for (const auto& c : fixed) EXPECT_EQ(IsOneChineseChar(G(c.text)), c.ok) << c.text;
}

// The choices a person made become options, or the first problem in them,
// the same for the window and heduo-cli.
TEST(ClassicChoices, CheckedIntoOptionsOrTheFirstProblem) {
  using Field = ChoiceProblem::Field;
  struct Case {
    int length;
    bool useFixed;
    const char* fixed;
    bool useThreshold;
    const char* threshold;
    std::optional<Field> problem;
  } cases[] = {
      {3, false, "", false, "", std::nullopt},        {3, true, "玉", false, "", std::nullopt},
      {3, true, " 玉 ", true, "90", std::nullopt},    {3, true, "玉石", false, "", Field::Fixed},
      {3, true, "", false, "", Field::Fixed},         {3, true, "a", true, "90", Field::Fixed},
      {2, true, "玉石", false, "", std::nullopt},     // two-character names take no fixed character
      {3, false, "", true, "100", std::nullopt},      {3, false, "", true, "101", Field::Threshold},
      {3, false, "", true, "九十", Field::Threshold}, {3, true, "玉石", true, "x", Field::Fixed},
  };
  for (const auto& c : cases) {
    ClassicChoices choices;
    choices.length = c.length;
    choices.useFixed = c.useFixed;
    choices.fixedText = G(c.fixed);
    choices.fixedPosition = FixedPosition::SecondGiven;
    choices.useThreshold = c.useThreshold;
    choices.thresholdText = G(c.threshold);
    choices.restrictThird = true;
    choices.thirdElement = engine::Element::Water;
    const auto checked = CheckClassicChoices(choices);
    const std::string what = std::string(c.fixed) + "/" + c.threshold;
    if (c.problem) {
      ASSERT_TRUE(std::holds_alternative<ChoiceProblem>(checked)) << what;
      EXPECT_EQ(std::get<ChoiceProblem>(checked).field, *c.problem) << what;
      EXPECT_FALSE(std::get<ChoiceProblem>(checked).message.empty()) << what;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<ClassicOptions>(checked)) << what;
    const ClassicOptions& o = std::get<ClassicOptions>(checked);
    EXPECT_EQ(o.length, c.length);
    EXPECT_EQ(o.useFixed, c.useFixed && c.length == 3) << what;
    if (o.useFixed) {
      EXPECT_EQ(o.fixedChar, G("玉")) << what;
      EXPECT_EQ(o.fixedPosition, FixedPosition::SecondGiven);
    }
    EXPECT_EQ(o.useThreshold, c.useThreshold) << what;
    EXPECT_TRUE(o.restrictThird);
    EXPECT_EQ(o.thirdElement, engine::Element::Water);
  }
  for (const auto p : {SurnameProblem::Empty, SurnameProblem::NotChinese, SurnameProblem::TooLong})
    EXPECT_FALSE(SurnameProblemText(p).empty());
  EXPECT_TRUE(SurnameProblemText(SurnameProblem::None).empty());
}

}  // namespace
