#include "report/name_report.h"

#include <gtest/gtest.h>

#include <random>

#include "store/local_store.h"
#include "calendar/day_master_strength.h"
#include "engine/numerology.h"
#include "support/test_support.h"

namespace heduo::report {
namespace {

using test::G;
using test::U;

class NameReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.OpenStore(folder.Path() / "data" / "data.dll")) << store.LastError();
    engine::InstallThreeTalentTable(store::LoadThreeTalentTable(store));
  }
  void TearDown() override { engine::InstallThreeTalentTable(engine::ThreeTalentTable()); }

  std::vector<std::string> Build(const engine::ScoredName& subject, const calendar::BirthMoment& birth) {
    std::vector<std::string> out;
    for (const auto& line : BuildNameReport(subject, birth, store)) out.push_back(U(line.text));
    return out;
  }
  static calendar::BirthMoment Birth(const char* y, const char* mo, const char* d, const char* h, const char* mi) {
    return calendar::BirthMomentOf(calendar::DateTexts{G(y), G(mo), G(d), G(h), G(mi)});
  }
  // A name with the score its label shows.
  static engine::ScoredName Named(const char* name, int score) {
    return {G(name), engine::SurnameLengthOf(G(name)), score};
  }

  test::TempFolder folder;
  store::LocalStore store;
};

TEST_F(NameReport, FiftyOneLinesForAThreeCharacterName) {
  const auto lines = BuildNameReport(Named("王小明", 95), Birth("2012", "05", "12", "12", "12"), store);
  // Fifty-one lines, then an empty line and the section of the favourable
  // elements by the day master's strength (its heading, the sentence names
  // follow, the plain sentence, and the nine lines of the steps).
  ASSERT_EQ(lines.size(), 51u + 1 + 12);
  EXPECT_TRUE(lines[51].text.empty());
  EXPECT_EQ(U(lines[52].text), "喜用神（日主强弱法）：");
  const auto section = calendar::DayMasterStrengthSection(
      calendar::AnalyseDayMasterStrength(calendar::fourPillarsOf({2012, 5, 12, 12, 12, 0})));
  for (std::size_t i = 0; i < section.size(); ++i) EXPECT_EQ(lines[52 + i].text, section[i]) << i;
  EXPECT_EQ(U(lines[0].text), "王小明     总分： 95");
  EXPECT_EQ(lines[0].pointSize, 12);
  EXPECT_EQ(lines[0].colour, LineColour::Title);
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {2, "王(wang)  小(xiao) 明(ming)"},
      {3, "农历： 2012年四月廿二 12时"},
      {4, "属相： 龙"},
      {5, "四柱： 壬辰年，乙巳月，癸酉日，戊午时"},
      {6, "八字： 壬辰，乙巳，癸酉，戊午"},
      {7, "五行： 水,土,木,火,水,金,土,火,"},
      {8, "五行个数： 金：1个  木：1个  水：2个  火：2个  土：2个            五行缺："},
      {9, "纳音： 长流水  佛灯火  剑锋金  天上火"},
      {50, "此八字无喜用神"},
  };
  for (const auto& [index, text] : expected) EXPECT_EQ(U(lines[index].text), text) << "line " << index + 1;
  for (std::size_t i : {1u, 14u, 46u, 49u}) EXPECT_EQ(lines[i].colour, LineColour::Header) << i;
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].pointSize, 10);
  // The grid blocks: 天格 first, each with its number's meaning from N81.
  EXPECT_EQ(U(lines[16].text), "天格：乃祖先留下来的，其数理对人影响不大。");
  EXPECT_EQ(lines[16].colour, LineColour::Description);
  EXPECT_EQ(U(lines[18].text).rfind("第5数理:", 0), 0u);
  EXPECT_GT(lines[18].text.size(), G("第5数理: ()").size());
  EXPECT_EQ(lines[18].colour, LineColour::Meaning);
  // The three-talent reading: caption, verdict and text joined.
  EXPECT_FALSE(lines[47].text.empty());
  EXPECT_EQ(lines[47].text.find("<BR>"), std::string::npos);
}

TEST_F(NameReport, ScoreOfAHundredAndFourCharacterNames) {
  const auto lines = Build(Named("欧阳修文", 100), Birth("2012", "05", "12", "12", "12"));
  EXPECT_EQ(lines[0], "欧阳修文     总分：100");
  EXPECT_EQ(lines[2], "欧(ou)  阳(yang) 修(xiu) 文(wen)");
  EXPECT_EQ(lines[12].rfind("名字五行属性：欧(", 0), 0u);
  EXPECT_EQ(std::count(lines[12].begin(), lines[12].end(), '('), 4);
}

// A date that gives no pillars is said in one line where the birth lines
// stand and again where the favourable elements stand; nothing is counted
// as missing.
TEST_F(NameReport, ADateWithoutPillarsIsSaidInOneLine) {
  const struct {
    calendar::BirthMoment birth;
    const char* says;
  } cases[] = {
      {Birth("abc", "13", "", "12", "12"), "生辰八字： 这个日期不存在：年份只能填写数字"},
      {Birth("2012", "13", "12", "12", "12"), "生辰八字： 这个日期不存在：月份应在 01 到 12 之间"},
      {Birth("2023", "02", "29", "12", "00"), "生辰八字： 这个日期不存在：2023年2月只有 28 天"},
      {Birth("2049", "06", "01", "12", "00"), "生辰八字： 这个日期超出了历法的范围（1901年2月19日至2048年12月31日）"},
  };
  for (const auto& c : cases) {
    const auto lines = Build(Named("王浩", 86), c.birth);
    EXPECT_EQ(lines[3].rfind(c.says, 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("五格： 天格", 0), 0u) << lines[4];  // the name's own lines go on
    EXPECT_EQ(lines.back(), lines[3]);
    for (const auto& line : lines) {
      EXPECT_EQ(line.find("四柱："), std::string::npos) << line;  // no empty pillar line
      EXPECT_EQ(line.find("五行缺"), std::string::npos) << line;
    }
  }
}

TEST_F(NameReport, BeforeLichunTheYearPillarIsThePreviousYears) {
  const auto lines = Build(Named("王浩", 86), Birth("2024", "01", "20", "10", "00"));
  EXPECT_EQ(lines[4], "属相： 龙");  // the animal of the year as typed
  EXPECT_EQ(lines[5].rfind("四柱： 癸卯年，", 0), 0u);
}

TEST_F(NameReport, GridWithoutAMeaningKeepsItsFixedParts) {
  // Any grid number above 81 has no row in N81.
  const auto lines = Build(Named("鑫鑫鑫鑫", 50), Birth("2012", "05", "12", "12", "12"));
  // Total grid: 24 x 4 = 96, the fourth block (lines 34 ... 39).
  EXPECT_EQ(lines[36], "第96数理: ()");
  EXPECT_EQ(lines[37], "基业：");
  EXPECT_EQ(lines[38], "含意：");
}

// The family name is read as one; a name from the classics shows its line
// under the readings, and nothing else moves.
TEST_F(NameReport, FamilyNameReadingAndTheLineOfANameFromTheClassics) {
  const calendar::BirthMoment birth = Birth("2012", "05", "12", "12", "12");
  const std::pair<const char*, const char*> readings[] = {
      {"曾浩", "曾(zeng) 浩(hao)"},
      {"单一鸣", "单(shan)  一(yi) 鸣(ming)"},
      {"王曾", "王(wang) 曾(ceng)"},
      {"尉迟恭", "尉(yu)  迟(chi) 恭(gong)"},
  };
  for (const auto& [name, line] : readings) EXPECT_EQ(U(BuildNameReport(Named(name, 90), birth, store)[2].text), line);
  // An explicit family-name length wins over the rule.
  NameFacts facts;
  facts.surnameChars = 1;
  EXPECT_EQ(U(BuildNameReport(Named("单于雷", 90), birth, store, facts)[2].text), "单(shan)  于(yu) 雷(lei)");
  EXPECT_EQ(U(BuildNameReport(Named("单于雷", 90), birth, store)[2].text), "单(chan)  于(yu) 雷(lei)");

  facts = {};
  facts.sourceLine = G("有美一人，清扬婉兮。");
  facts.sourceTitle = G("野有蔓草");
  facts.sourcePoet = G("佚名");
  const auto plain = BuildNameReport(Named("王清扬", 95), birth, store);
  const auto sourced = BuildNameReport(Named("王清扬", 95), birth, store, facts);
  ASSERT_EQ(sourced.size(), plain.size() + 1);
  EXPECT_EQ(U(sourced[3].text), "出处： 《野有蔓草》 佚名：有美一人，清扬婉兮。");
  EXPECT_EQ(sourced[3].colour, LineColour::Data);
  for (std::size_t i = 4; i < sourced.size(); ++i) EXPECT_EQ(sourced[i].text, plain[i - 1].text) << i;
}

// Whatever the chart, the report holds exactly one sentence marked as what
// names are chosen by, right after the missing-elements line (which stays as
// it is) and its empty line, followed by the plain sentence with the same
// elements the naming API gives.
TEST_F(NameReport, EveryChartHasExactlyOneSentenceNamesFollow) {
  std::vector<calendar::DateTime> moments = {{2026, 6, 12, 12, 0, 0}, {2012, 5, 12, 12, 12, 0}, {1984, 3, 1, 12, 0, 0}};
  std::mt19937 rng(2212);
  std::uniform_int_distribution<int> year(1950, 2030), month(1, 12), day(1, 28), hour(0, 23);
  for (int n = 0; n < 40; ++n) moments.push_back({year(rng), month(rng), day(rng), hour(rng), 0, 0});
  const std::string mark = U(calendar::NamingBasisMark());
  for (const calendar::DateTime& t : moments) {
    const std::string when = std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day);
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    const std::string y = std::to_string(t.year), mo = two(t.month), d = two(t.day), h = two(t.hour);
    const auto lines = Build(Named("王浩然", 90), Birth(y.c_str(), mo.c_str(), d.c_str(), h.c_str(), "00"));
    int marked = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
      for (std::size_t k = lines[i].find(mark); k != std::string::npos; k = lines[i].find(mark, k + 1)) {
        ++marked;
        at = i;
      }
    ASSERT_EQ(marked, 1) << when;
    ASSERT_GE(at, 3u);
    EXPECT_TRUE(lines[at - 3] == "此八字无喜用神" || lines[at - 3].rfind("此八字喜用神为:", 0) == 0) << when;
    EXPECT_EQ(lines[at - 1], "喜用神（日主强弱法）：") << when;
    const calendar::NamingElements naming = calendar::NamingElementsOf(calendar::fourPillarsOf(t));
    ASSERT_TRUE(naming.valid) << when;
    EXPECT_EQ(lines[at + 1], U(naming.sentence)) << when;
  }
}

TEST_F(NameReport, NothingWithoutSubjectOrStore) {
  EXPECT_TRUE(Build(engine::ScoredName{}, Birth("2012", "05", "12", "12", "12")).empty());
  store.CloseStore();
  EXPECT_TRUE(Build(Named("王浩", 86), Birth("2012", "05", "12", "12", "12")).empty());
}

}  // namespace
}  // namespace heduo::report
