// The naming assistant: which names may stand, the wish of the birth chart,
// the batches of 换一批, the names from the classics handed to it, and the
// readings with tone marks.
#include "generate/naming_assistant.h"

#include <map>
#include <set>

#include "engine/name_chars.h"
#include "engine/numerology.h"
#include "engine/text_ops.h"
#include "generate/name_filters.h"
#include "support/test_support.h"

namespace {

using namespace heduo;
using namespace heduo::generate;
using heduo::test::G;
using heduo::test::U;

AssistantRequest Request(const char* surname, Sex sex, int count = 30) {
  AssistantRequest r;
  r.surname = G(surname);
  r.sex = sex;
  r.count = count;
  r.source = AssistantSource::Table;
  return r;
}

engine::Element ElementOfChar(std::string_view ch) {
  return engine::ElementFromName(engine::ElementOf(ch)).value_or(engine::Element::None);
}

// What every name must hold, whatever the request.
void CheckStands(const AssistantRequest& r, const std::vector<Suggestion>& names) {
  NameFilterSettings judged;
  judged.commonChars = judged.noIllOmened = judged.noHomophoneTraps = judged.mixedTones = true;
  const NameFilters filters(judged);
  std::set<GbkText> seen;
  std::map<GbkText, int> uses;
  for (const Suggestion& s : names) {
    const std::string what = U(s.name.name);
    EXPECT_TRUE(seen.insert(s.name.name).second) << what << " twice";
    ASSERT_EQ(s.name.name.size(), r.surname.size() + 4) << what;
    EXPECT_EQ(s.name.surnameLength, static_cast<int>(r.surname.size() / 2));
    EXPECT_EQ(s.name.score, engine::ScoreNameValue(s.name.name, s.name.surnameLength)) << what;
    EXPECT_TRUE(filters.Passes(s.name.name, s.name.surnameLength)) << what;
    const GbkText given = s.name.GivenName();
    EXPECT_NE(given.substr(0, 2), given.substr(2, 2)) << what;
    for (std::size_t at = 0; at < given.size(); at += 2) {
      const GbkText ch = given.substr(at, 2);
      const engine::NameCharEntry* e = engine::FindNameChar(ch);
      ASSERT_NE(e, nullptr) << what;
      EXPECT_TRUE(engine::IsNameWorthy(*e)) << what;
      EXPECT_TRUE(engine::SuitsSex(*e, r.sex == Sex::Male)) << what;
      EXPECT_EQ(r.avoidChars.find(ch), GbkText::npos) << what;
      EXPECT_NE(s.glosses.find(ch), GbkText::npos) << what << ": every character has its gloss";
      EXPECT_LE(++uses[ch], 2) << U(ch) << " more than twice in a batch";
      if (r.wish.Known()) {
        EXPECT_FALSE(r.wish.Avoids(ElementOfChar(ch))) << what;
      }
    }
    if (r.wish.Known()) {
      EXPECT_TRUE(r.wish.Favours(ElementOfChar(given.substr(0, 2))) || r.wish.Favours(ElementOfChar(given.substr(2, 2))))
          << what;
    }
    EXPECT_FALSE(s.why.empty()) << what;
    EXPECT_FALSE(s.reading.empty()) << what;
  }
}

TEST(NamingAssistant, NamesThatStandForEverySurnameAndSex) {
  for (const char* surname : {"王", "李", "欧阳", "曾", "任"})
    for (const Sex sex : {Sex::Male, Sex::Female}) {
      const AssistantRequest r = Request(surname, sex);
      const auto names = Suggest(r, {});
      EXPECT_EQ(names.size(), 30u) << surname;
      CheckStands(r, names);
      for (std::size_t i = 1; i < names.size(); ++i) EXPECT_GE(names[i - 1].points, names[i].points) << surname;
    }
}

TEST(NamingAssistant, FollowsTheWishOfTheBirthChart) {
  AssistantRequest r = Request("王", Sex::Female, 20);
  r.wish.favoured[static_cast<std::size_t>(engine::Element::Water)] = true;
  r.wish.favoured[static_cast<std::size_t>(engine::Element::Metal)] = true;
  r.wish.unfavoured[static_cast<std::size_t>(engine::Element::Fire)] = true;
  r.wish.unfavoured[static_cast<std::size_t>(engine::Element::Wood)] = true;
  const auto names = Suggest(r, {});
  ASSERT_EQ(names.size(), 20u);
  CheckStands(r, names);
  for (const Suggestion& s : names) {
    EXPECT_NE(s.elements.find(G("补")), GbkText::npos) << U(s.name.name);
    EXPECT_NE(s.why.find(G("补八字所喜")), GbkText::npos) << U(s.why);
  }
}

TEST(NamingAssistant, BatchesGoOnDownTheRankingAndRepeatThemselves) {
  AssistantRequest r = Request("张", Sex::Male, 25);
  const auto first = Suggest(r, {});
  EXPECT_EQ(Suggest(r, {}).size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Suggest(r, {})[i].name, first[i].name);
  r.batch = 1;
  const auto second = Suggest(r, {});
  ASSERT_EQ(second.size(), 25u);
  CheckStands(r, second);
  std::set<GbkText> before;
  for (const auto& s : first) before.insert(s.name.name);
  for (const auto& s : second) EXPECT_FALSE(before.count(s.name.name)) << U(s.name.name) << " in both batches";
  // The parent's own characters stay out.
  r.batch = 0;
  r.avoidChars = first[0].name.GivenName() + first[1].name.GivenName();
  const auto without = Suggest(r, {});
  CheckStands(r, without);
}

TEST(NamingAssistant, TakesNamesFromTheClassicsThatStand) {
  const std::vector<ClassicsOffer> offers = {
      {G("清扬"), G("有美一人，清扬婉兮。"), G("野有蔓草"), G("佚名"), true},
      {G("死亡"), G("一首坏诗"), G("无题"), G("某人"), false},  // 忌: never listed
      {G("清"), G("半个名字"), G("无题"), G("某人"), false},     // not two characters
  };
  AssistantRequest r = Request("王", Sex::Female, 10);
  r.source = AssistantSource::Classics;
  const auto names = Suggest(r, offers);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(U(names[0].name.name), "王清扬");
  EXPECT_EQ(U(names[0].line), "有美一人，清扬婉兮。");
  EXPECT_EQ(U(names[0].title), "野有蔓草");
  EXPECT_TRUE(names[0].FromClassics());
  EXPECT_NE(names[0].why.find(G("野有蔓草")), GbkText::npos);
  // Among the table's names too, the line's name comes first with its line.
  r.source = AssistantSource::All;
  const auto all = Suggest(r, offers);
  const auto found = std::find_if(all.begin(), all.end(), [](const Suggestion& s) { return s.FromClassics(); });
  ASSERT_NE(found, all.end());
  EXPECT_EQ(U(found->name.name), "王清扬");
  CheckStands(r, all);
}

TEST(NamingAssistant, RefusesWhatCannotBeAsked) {
  for (const char* surname : {"", "abc", "诸葛司马"}) EXPECT_TRUE(Suggest(Request(surname, Sex::Male), {}).empty()) << surname;
  EXPECT_TRUE(Suggest(Request("王", Sex::Male, 0), {}).empty());
  EXPECT_TRUE(Suggest(Request("王", Sex::Male, 201), {}).empty());
}

TEST(NamingAssistant, ReadingsCarryToneMarks) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"ze", 2, "zé"},   {"hao", 4, "hào"}, {"liu", 2, "liú"}, {"gui", 4, "guì"}, {"xiong", 2, "xióng"},
      {"lv", 3, "lǚ"},   {"nv", 0, "nü"},   {"er", 5, "er"},   {"wang", 2, "wáng"}, {"yue", 4, "yuè"},
      {"ou", 1, "ōu"},   {"jiu", 3, "jiǔ"},
  };
  for (const auto& [syllable, tone, marked] : cases) EXPECT_EQ(U(ToneMarked(syllable, tone)), marked) << syllable;
}

}  // namespace
