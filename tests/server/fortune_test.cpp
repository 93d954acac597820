// The fortune pages of heduo-data-server as the program sees them: the real
// DataServer with the fortune routes on the fixture collection, reached by
// the lookups' own request builders and parsers (over the loopback, or
// straight from the page functions where every pair of a table is walked).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "store/local_store.h"
#include "net/text_extract.h"
#include "net/web_fetch.h"
#include "engine/number_meanings.h"
#include "engine/numerology.h"
#include "engine/text_ops.h"
#include "server/fortune/acrostic.h"
#include "server/fortune/forecasts.h"
#include "server/fortune/fortune_routes.h"
#include "server/fortune/page_kit.h"
#include "server/fortune/pairings.h"
#include "server/fortune/verse_index.h"
#include "resources/resources.h"
#include "support/service_fixture.h"
#include "support/test_support.h"
#include "services/almanac.h"
#include "services/online_lookups.h"

namespace heduo::services {
namespace {

using test::G;
using test::U;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FortuneService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder;
    db_ = test::BuildFixtureCollection(folder_->Path());
    service_ = new test::LocalService(
        db_, server::LocalTimeText,
        test::ReadyRoutes([](std::shared_future<void>* ready) { return server::FortuneRoutes(db_, ready); }));
    store_ = new store::LocalStore;
    EXPECT_TRUE(store_->OpenStore(folder_->Path() / "data" / "data.dll")) << store_->LastError();
  }
  static void TearDownTestSuite() {
    delete service_;
    delete store_;
    delete folder_;
  }
  // The program scores with the table of its local store.
  void SetUp() override { InstallThreeTalentTable(store::LoadThreeTalentTable(*store_)); }
  void TearDown() override { engine::InstallThreeTalentTable(engine::ThreeTalentTable()); }

  static LookupSettings Settings() {
    LookupSettings s;
    const std::string host = "http://127.0.0.1:" + std::to_string(service_->Port());
    s.pairingHost = s.forecastHost = s.nameTestHost = s.zodiacHost = s.poemHost = host;
    s.timeoutSeconds = 10;
    return s;
  }

  // The acrostic lines as the program shows them, split into verse, poet
  // and title ("床前明月光　——李白《静夜思》").
  struct ShownVerse {
    std::string line, poet, title;
  };
  static std::vector<ShownVerse> VersesOf(const std::string& poems) {
    std::vector<ShownVerse> out;
    std::size_t pos = 0;
    while (pos < poems.size()) {
      const std::size_t eol = poems.find("\r\n", pos);
      const std::string row = poems.substr(pos, eol - pos);
      pos = eol == std::string::npos ? poems.size() : eol + 2;
      const std::string dashes = "　——", open = "《", close = "》";
      const std::size_t dash = row.find(dashes), title = row.find(open);
      if (dash == std::string::npos || title == std::string::npos || row.size() < title + open.size() + close.size()) {
        out.push_back({row, "", ""});
        continue;
      }
      out.push_back({row.substr(0, dash), row.substr(dash + dashes.size(), title - dash - dashes.size()),
                     row.substr(title + open.size(), row.size() - title - open.size() - close.size())});
    }
    return out;
  }

  // Poems of the collection by that poet and title whose text holds the line.
  static long long VersesInCollection(const ShownVerse& v) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(db_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM poem JOIN zuo ON zuo.z_id = poem.id2 "
                       "WHERE instr(poem.content, ?1) > 0 AND zuo.zuo = ?2 AND poem.title = ?3",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, v.line.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, v.poet.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, v.title.c_str(), -1, SQLITE_TRANSIENT);
    const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }

  static test::TempFolder* folder_;
  static std::filesystem::path db_;
  static test::LocalService* service_;
  static store::LocalStore* store_;
};
test::TempFolder* FortuneService::folder_ = nullptr;
std::filesystem::path FortuneService::db_;
test::LocalService* FortuneService::service_ = nullptr;
store::LocalStore* FortuneService::store_ = nullptr;

// --- Every tool through the loopback ----------------------------------------------------

// One run of a tool: its outputs (UTF-8) with the heading each starts with,
// and texts the outputs together must hold.
struct ToolRun {
  std::string name;
  std::function<std::vector<std::pair<std::string, std::string>>(const LookupSettings&)> run;
  std::vector<std::string> mustHold;
};

std::vector<ToolRun> GoodRuns() {
  const engine::FiveGrids grids = engine::ComputeFiveGrids(G("王浩然"));
  return {
      {"星座配对",
       [](const LookupSettings& s) {
         const auto r = RunConstellation(s, G("白羊座"), G("狮子座"));
         return std::vector<std::pair<std::string, std::string>>{
             {U(r.title), "星座配对结果："}, {U(r.detail), ""}, {U(r.text), ""}};
       },
       {"白羊座与狮子座", "相隔120度", "配对指数", "火象"}},
      {"血型配对",
       [](const LookupSettings& s) {
         const auto r = RunBloodType(s, "A", "O");
         return std::vector<std::pair<std::string, std::string>>{{U(r.text), "配对血型："}};
       },
       {"配对血型：你 A型 与 对方 O型", "配对指数", "A型的人", "O型的人"}},
      {"生肖配对 鼠牛",
       [](const LookupSettings& s) {
         const auto r = RunZodiac(s, G("鼠"), G("牛"));
         return std::vector<std::pair<std::string, std::string>>{{U(r.text), ""}};
       },
       {"鼠  与  牛：六合", "子丑合土", "属鼠的你", "属牛的对方"}},
      {"生肖配对 鼠马",
       [](const LookupSettings& s) {
         const auto r = RunZodiac(s, G("鼠"), G("马"));
         return std::vector<std::pair<std::string, std::string>>{{U(r.text), ""}};
       },
       {"鼠  与  马：六冲", "子午相冲：子水午火，水火相克"}},
      {"分析号码",
       [](const LookupSettings& s) {
         const auto r = RunNumberLuck(s, "138 0013 8000", NumberKind::Mobile);
         return std::vector<std::pair<std::string, std::string>>{
             {U(r.number), "您分析的号码："}, {U(r.luck), "号码吉凶分析："}, {U(r.personality), "主人个性分析："}};
       },
       {"13800138000（手机号码）", "得数理80"}},
      {"姓名测试",
       [](const LookupSettings& s) {
         const auto r = RunNameTest(s, G("王"), G("浩然"));
         return std::vector<std::pair<std::string, std::string>>{{U(r.text), ""}};
       },
       {"总评数理得分：" + U(engine::ScoreName(G("王浩然"))) + "分", "天格 " + U(grids.heaven), "人格 " + U(grids.person),
        "地格 " + U(grids.earth), "外格 " + U(grids.outer), "总格 " + U(grids.total), "三才配置"}},
      {"生男生女",
       [](const LookupSettings& s) {
         const auto r = RunGender(s, G("小红"), "22", "3");
         return std::vector<std::pair<std::string, std::string>>{{U(r.text), ""}};
       },
       {"亲爱的小红", "农历三月"}},
      {"指纹预测",
       [](const LookupSettings& s) {
         const auto r = RunFingerprint(s, "xoxox");
         return std::vector<std::pair<std::string, std::string>>{{U(r.reading), ""}};
       },
       {"两斗三箕", "拇指是箕"}},
      {"藏头诗",
       [](const LookupSettings& s) {
         const auto r = RunAcrostic(s, G("床春"), PoemForm::FiveCharacter, PoemMode::Head);
         return std::vector<std::pair<std::string, std::string>>{{U(r.poems), ""}};
       },
       {"床前明月光　——李白《静夜思》"}},
  };
}

TEST_F(FortuneService, EveryToolShowsItsResultsThroughTheProgramsLookup) {
  const LookupSettings s = Settings();
  for (const ToolRun& tool : GoodRuns()) {
    SCOPED_TRACE(tool.name);
    std::string all;
    for (const auto& [text, heading] : tool.run(s)) {
      EXPECT_EQ(text.substr(0, heading.size()), heading);
      EXPECT_GE(text.size(), heading.size() + 20) << "no result after the heading: " << text;
      all += text;
    }
    for (const std::string& part : tool.mustHold) EXPECT_TRUE(Holds(all, part)) << part << " not in:\n" << all;
  }
}

TEST_F(FortuneService, ABrowserGetsThePageToo) {
  net::FetchRequest get;
  get.url = Settings().zodiacHost + "/shengxiaopeidui.asp?p5=%CA%F3&p6=%C2%ED";
  get.timeoutSeconds = 10;
  EXPECT_TRUE(Holds(U(ParseZodiac(net::WebFetch(get).body).text), "鼠  与  马：六冲"));
}

// --- Pairings: every pair of each table -------------------------------------------------

LookupSettings Offline() {
  LookupSettings s;
  s.pairingHost = s.forecastHost = s.nameTestHost = s.zodiacHost = s.poemHost = "http://fortune.invalid";
  return s;
}

TEST(FortunePairings, EveryZodiacPairNamesTheBranchRelationsItRestsOn) {
  const std::string names[] = {"六合", "三合", "六冲", "六害", "相刑", "自刑", "平和"};
  auto inSet = [](std::initializer_list<int> set, int v) { return std::find(set.begin(), set.end(), v) != set.end(); };
  std::set<std::string> texts;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const auto& animals = ZodiacAnimals();
      const GbkText page = server::fortune::ZodiacPage(ZodiacRequest(Offline(), animals[i], animals[j])->body);
      const std::string text = U(ParseZodiac(page).text);
      const std::string headline = text.substr(0, text.find("\r\n"));
      SCOPED_TRACE(headline);
      // The relations of branches i and j (0 = 子), by their arithmetic.
      std::set<std::string> expected;
      if ((i + j) % 12 == 1) expected.insert("六合");
      if (i != j && i % 4 == j % 4) expected.insert("三合");
      if (std::abs(i - j) == 6) expected.insert("六冲");
      if ((i + j) % 12 == 7) expected.insert("六害");
      if (i != j && ((inSet({2, 5, 8}, i) && inSet({2, 5, 8}, j)) || (inSet({1, 7, 10}, i) && inSet({1, 7, 10}, j)) ||
                     (inSet({0, 3}, i) && inSet({0, 3}, j))))
        expected.insert("相刑");
      if (i == j && inSet({4, 6, 9, 11}, i)) expected.insert("自刑");
      if (expected.empty()) expected.insert("平和");
      for (const std::string& name : names)
        EXPECT_EQ(Holds(headline, name), expected.count(name) == 1) << name;
      EXPECT_TRUE(Holds(headline, U(animals[i]) + "  与  " + U(animals[j]) + "："));
      EXPECT_TRUE(Holds(headline, "配对指数"));
      // Couples are not graded as marriages; the page says the tradition is folklore.
      EXPECT_FALSE(Holds(text, "婚配")) << text;
      EXPECT_TRUE(Holds(text, "只供娱乐参考"));
      EXPECT_TRUE(Holds(text, "属" + U(animals[i]) + "的你") && Holds(text, "属" + U(animals[j]) + "的对方"));
      // A clash names its real relation: 辰戌 and 丑未 are both 土 (朋冲), the
      // other four pairs are elements that overcome each other.
      if (std::abs(i - j) == 6) {
        const bool earth = i % 3 == 1;  // 丑 辰 未 戌
        EXPECT_EQ(Holds(headline, "土与土相冲，称为朋冲"), earth);
        EXPECT_EQ(Holds(headline, "相克"), !earth);
        EXPECT_FALSE(Holds(text, "五行相克"));
      }
      texts.insert(text);
    }
  EXPECT_EQ(texts.size(), 144u);
}

TEST(FortunePairings, EveryConstellationPairReadsTheirDistanceOnTheZodiac) {
  std::set<std::string> texts;
  const auto& signs = ConstellationSigns();
  for (std::size_t i = 0; i < 12; ++i)
    for (std::size_t j = 0; j < 12; ++j) {
      const auto r = ParseConstellation(
          server::fortune::ConstellationPage(ConstellationRequest(Offline(), signs[i], signs[j])->body));
      const std::string title = U(r.title);
      SCOPED_TRACE(title);
      const std::size_t d = (j + 12 - i) % 12, apart = std::min(d, 12 - d);
      EXPECT_TRUE(Holds(title, U(signs[i]) + "与" + U(signs[j])));
      EXPECT_TRUE(Holds(title, apart == 0 ? std::string("同宫") : "相隔" + std::to_string(30 * apart) + "度"));
      EXPECT_TRUE(Holds(title, "配对指数"));
      // Signs four apart share an element: 火象, 土象, 风象, 水象 in turn.
      const std::string detail = U(r.detail);
      const char* elements[] = {"火象", "土象", "风象", "水象"};
      EXPECT_TRUE(Holds(detail, std::string("你：") + U(signs[i]) + "（" + elements[i % 4]));
      EXPECT_TRUE(Holds(detail, std::string("对方：") + U(signs[j]) + "（" + elements[j % 4]));
      EXPECT_TRUE(Holds(U(r.text), "只供娱乐参考"));
      texts.insert(title + U(r.detail) + U(r.text));
    }
  EXPECT_EQ(texts.size(), 144u);
}

TEST(FortunePairings, EveryBloodTypePairHasAScoreThatDoesNotDependOnWhoAsks) {
  std::set<std::string> texts;
  const auto& types = BloodTypes();
  auto scoreOf = [](const std::string& text) { return net::TextBetween(text, "配对指数：", "分"); };
  for (const auto& a : types)
    for (const auto& b : types) {
      const std::string text = U(ParseBloodType(server::fortune::BloodTypePage(BloodTypeRequest(Offline(), a, b)->body)).text);
      SCOPED_TRACE(text);
      EXPECT_TRUE(Holds(text, std::string("配对血型：你 ") + a + "型 与 对方 " + b + "型"));
      const std::string swapped =
          U(ParseBloodType(server::fortune::BloodTypePage(BloodTypeRequest(Offline(), b, a)->body)).text);
      EXPECT_FALSE(scoreOf(text).empty());
      EXPECT_EQ(scoreOf(text), scoreOf(swapped));
      EXPECT_TRUE(Holds(text, "只供娱乐参考"));
      texts.insert(text);
    }
  EXPECT_EQ(texts.size(), 16u);
  // Letter case, full-width letters and 型 are read as the type.
  for (const char* typed : {"ab", "ＡＢ", "AB型"}) {
    const auto text = U(ParseBloodType(server::fortune::BloodTypePage(BloodTypeRequest(Offline(), G(typed), "O")->body)).text);
    EXPECT_TRUE(Holds(text, "你 AB型 与 对方 O型")) << typed;
  }
}

// --- Forecasts -----------------------------------------------------------------------------

// n mod 80 of a decimal text of any length, 0 counted as 80.
int ByEighty(const std::string& digits) {
  int rest = 0;
  for (const char c : digits) rest = (rest * 10 + (c - '0')) % 80;
  return rest == 0 ? 80 : rest;
}

TEST(FortuneForecasts, NumberLuckReadsTheNumberByEighty) {
  struct Case {
    const char* typed;
    NumberKind kind;
    std::string digits, kindName;
  };
  const std::string many(10000, '7');
  const Case cases[] = {
      {"12345", NumberKind::QQ, "12345", "QQ号码"},
      {"13912345678", NumberKind::Mobile, "13912345678", "手机号码"},
      {"京A·88 60", NumberKind::Other, "8860", "其它号码"},
      {"123456789012345678901234567890", NumberKind::None, "123456789012345678901234567890", "未选择类别"},
      {"７０", NumberKind::QQ, "70", "QQ号码"},
      {many.c_str(), NumberKind::Other, many, "其它号码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto r = ParseNumberLuck(server::fortune::NumberLuckPage(NumberLuckRequest(Offline(), G(c.typed), c.kind)->body));
    const int n = ByEighty(c.digits);
    EXPECT_TRUE(Holds(U(r.number), c.kindName));
    EXPECT_TRUE(Holds(U(r.number), c.digits.substr(0, 40)));
    EXPECT_LT(r.number.size(), 200u);
    const std::string luck = U(r.luck);
    EXPECT_TRUE(Holds(luck, "得数理" + std::to_string(n) + "：")) << luck;
    EXPECT_GT(r.personality.size(), G("主人个性分析：").size() + 20);
  }
  // Every number: the reading says nothing about the owner's sex (the
  // tradition's warnings to women are about names), and no sentence of the
  // three boxes comes twice.
  for (int n = 1; n <= 80; ++n) {
    SCOPED_TRACE(n);
    const auto r = ParseNumberLuck(
        server::fortune::NumberLuckPage(NumberLuckRequest(Offline(), G(std::to_string(10000 + n)), NumberKind::Mobile)->body));
    const std::string all = U(r.number) + U(r.luck) + U(r.personality);
    EXPECT_TRUE(Holds(all, "得数理" + std::to_string(n) + "："));
    for (const char* word : {"女性", "男性", "夫妻", "孤寡"}) EXPECT_FALSE(Holds(all, word)) << word << ": " << all;
    std::set<std::string> sentences;
    std::string rest = all;
    for (std::size_t at = rest.find("\r\n"); at != std::string::npos; at = rest.find("\r\n")) rest.replace(at, 2, "。");
    for (std::size_t stop = rest.find("。"); !rest.empty(); stop = rest.find("。")) {
      const std::string sentence = rest.substr(0, stop);
      rest = stop == std::string::npos ? std::string() : rest.substr(stop + std::string("。").size());
      if (sentence.size() > 12) {
      EXPECT_TRUE(sentences.insert(sentence).second) << "said twice: " << sentence;
    }
    }
  }
  for (const char* typed : {"", "abc", "电话号码"}) {
    const auto r = ParseNumberLuck(server::fortune::NumberLuckPage(NumberLuckRequest(Offline(), G(typed), NumberKind::QQ)->body));
    EXPECT_TRUE(Holds(U(r.luck), "号码中没有数字")) << typed;
  }
}

TEST(FortuneForecasts, GenderPredictionAnswersFromTheAlmanacsChart) {
  const char* months[] = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
  for (int age = 18; age <= 45; ++age) {
    // The boy months of this age as the almanac page answers them.
    const std::string almanac = U(services::ConceptionAnswer(std::to_string(age), G("小王子"), ""));
    const std::string thisYear = " " + net::TextBetween(almanac, "今年 ：", "   明年") + " ";
    for (int month = 1; month <= 12; ++month) {
      const std::string text = U(ParseGender(server::fortune::GenderPage(
                                                 GenderRequest(Offline(), "", std::to_string(age), std::to_string(month))->body))
                                     .text);
      const bool boy = Holds(thisYear, std::string(" ") + months[month - 1] + " ");
      EXPECT_TRUE(Holds(text, boy ? "宝宝是男孩" : "宝宝是女孩")) << age << " " << month << "\n" << text;
      // The chart counts the mother's age in 虚岁, and the page says so.
      EXPECT_TRUE(Holds(text, "母亲虚岁：" + std::to_string(age) + "岁") && Holds(text, "每过一个春节加一岁"));
      EXPECT_TRUE(Holds(text, "亲爱的网友"));
    }
  }
  struct Bad {
    const char *age, *month, *says;
  };
  for (const Bad& b : {Bad{"17", "1", "18到45"}, Bad{"46", "1", "18到45"}, Bad{"", "1", "18到45"}, Bad{"二十", "1", "18到45"},
                       Bad{"30", "13", "一月到十二月"}, Bad{"30", "", "一月到十二月"}}) {
    const std::string text =
        U(ParseGender(server::fortune::GenderPage(GenderRequest(Offline(), G("小红"), G(b.age), G(b.month))->body)).text);
    EXPECT_TRUE(Holds(text, b.says)) << b.age << "/" << b.month << ": " << text;
    EXPECT_TRUE(Holds(text, "虚岁"));
    EXPECT_FALSE(Holds(text, "宝宝是"));
  }
}

TEST(FortuneForecasts, AllThirtyTwoFingerprintCodesHaveTheirOwnReading) {
  const char* counts[] = {"五指都是箕", "一斗四箕", "两斗三箕", "三斗两箕", "四斗一箕", "五指都是斗"};
  std::set<std::string> readings;
  for (int bits = 0; bits < 32; ++bits) {
    std::string code;
    int whorls = 0;
    for (int f = 0; f < 5; ++f) {
      const bool whorl = bits >> f & 1;
      code += whorl ? 'o' : 'x';
      whorls += whorl;
    }
    const auto r = ParseFingerprint(server::fortune::FingerprintPage(FingerprintRequest(Offline(), code)->body), code);
    const std::string reading = U(r.reading);
    EXPECT_TRUE(Holds(reading, counts[whorls])) << code << ": " << reading;
    EXPECT_TRUE(Holds(reading, code[0] == 'o' ? "拇指是斗" : "拇指是箕")) << code;
    EXPECT_TRUE(Holds(reading, code[4] == 'o' ? "小指是斗" : "小指是箕")) << code;
    readings.insert(reading);
    std::string upper = code;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(U(ParseFingerprint(server::fortune::FingerprintPage(FingerprintRequest(Offline(), upper)->body), upper).reading),
              reading);
  }
  EXPECT_EQ(readings.size(), 32u);
  // A code outside the table gets no reading but the service's sentence.
  for (const char* code : {"xoxo", "xoxoxo", "12345", "xoxoa", "ｘｏｘｏｘ", "xxoxa", "ooxxoo", "斗斗箕箕斗"}) {
    const auto r = ParseFingerprint(server::fortune::FingerprintPage(FingerprintRequest(Offline(), G(code))->body), G(code));
    EXPECT_TRUE(r.reading.empty()) << code;
    if (r.codeAccepted) {
      EXPECT_TRUE(Holds(U(r.refusal), "这不是有效的指纹代码")) << code;
    }
  }
}

TEST_F(FortuneService, NameTestScoresWithTheProgramsOwnTable) {
  // The service's score is what the program computes with its store's
  // table, whatever table the asking program happens to have installed.
  const engine::ThreeTalentTable table = store::LoadThreeTalentTable(*store_);
  engine::InstallThreeTalentTable(engine::ThreeTalentTable());
  const std::pair<const char*, const char*> names[] = {{"王", "浩然"}, {"李", "白"}, {"欧阳", "修"}, {"司马", "相如"}};
  for (const auto& [surname, given] : names) {
    const GbkText page = PostForm(*NameTestRequest(Settings(), G(surname), G(given)), 10);
    const std::string theirs = U(net::TextBetween(page, G("总评数理得分："), G("分 ")));
    EXPECT_EQ(theirs, std::to_string(engine::ScoreNameValue(G(surname) + G(given), table))) << surname << given;
  }
  for (const auto& [surname, given] : {std::pair{"", ""}, std::pair{"王", ""}, std::pair{"王", "大小明"},
                                       std::pair{"Wang", "Hao"}, std::pair{"王", "浩1"}}) {
    const std::string text = U(RunNameTest(Settings(), G(surname), G(given)).text);
    EXPECT_TRUE(Holds(text, "请输入汉字的姓和名")) << surname << given << ": " << text;
    EXPECT_FALSE(Holds(text, "总评数理得分"));
  }
}

// --- Acrostic poems --------------------------------------------------------------------------

TEST_F(FortuneService, AcrosticLinesAreVersesOfTheCollectionHoldingTheirCharacter) {
  struct Case {
    const char* typed;
    PoemForm form;
    PoemMode mode;
  };
  const Case cases[] = {
      {"床疑举低", PoemForm::FiveCharacter, PoemMode::Head}, {"光霜月乡", PoemForm::FiveCharacter, PoemMode::Tail},
      {"明地山生", PoemForm::FiveCharacter, PoemMode::Middle}, {"山松兰", PoemForm::SevenCharacter, PoemMode::Head},
      {"酒路", PoemForm::SevenCharacter, PoemMode::Middle},    {"溪泥香光", PoemForm::SevenCharacter, PoemMode::Tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto verses = VersesOf(U(RunAcrostic(Settings(), G(c.typed), c.form, c.mode).poems));
    // A last line may say that no set of lines rhymes.
    if (!verses.empty() && verses.back().line.rfind("提示：", 0) == 0) verses.pop_back();
    const auto chars = engine::SplitChars(G(c.typed));
    ASSERT_EQ(verses.size(), chars.size());
    const std::size_t length = c.form == PoemForm::FiveCharacter ? 5 : 7;
    for (std::size_t k = 0; k < verses.size(); ++k) {
      const GbkText line = G(verses[k].line);
      ASSERT_EQ(line.size(), 2 * length) << verses[k].line;
      const std::size_t at = c.mode == PoemMode::Head ? 0 : c.mode == PoemMode::Middle ? length / 2 : length - 1;
      EXPECT_EQ(line.substr(2 * at, 2), chars[k]) << verses[k].line;
      EXPECT_GE(VersesInCollection(verses[k]), 1) << verses[k].line << " " << verses[k].poet << " " << verses[k].title;
    }
  }
}

TEST_F(FortuneService, AnAcrosticCharacterNoVerseHoldsGetsAnHonestLine) {
  const auto verses = VersesOf(U(RunAcrostic(Settings(), G("鑫床"), PoemForm::FiveCharacter, PoemMode::Head).poems));
  ASSERT_EQ(verses.size(), 2u);
  EXPECT_EQ(verses[0].line, "鑫：诗词库中没有第一个字是“鑫”的五言诗句");
  EXPECT_EQ(verses[1].line, "床前明月光");
}

// --- Bad input -------------------------------------------------------------------------------

TEST_F(FortuneService, BadInputGetsTheFixedPartsAndAClearLine) {
  const LookupSettings s = Settings();
  std::string longText;
  for (int i = 0; i < 10000; ++i) longText += G("汉");
  const std::pair<const char*, std::string> inputs[] = {
      {"empty", ""}, {"Latin", "hello <b>&"}, {"10,000 characters", longText}, {"invalid GBK", "\xFF\x80\xFE\xFF"}};
  // Each tool: its outputs joined (UTF-8) and the clear line it must show.
  const std::pair<std::function<std::string(const std::string&)>, std::string> tools[] = {
      {[&](const std::string& in) {
         const auto r = RunConstellation(s, in, in);
         return U(r.title + r.detail + r.text);
       },
       "星座配对结果：请从下面十二个星座中各选一个"},
      {[&](const std::string& in) { return U(RunBloodType(s, in, in).text); }, "中各选一种血型"},
      {[&](const std::string& in) { return U(RunZodiac(s, in, in).text); }, "中各选一个生肖"},
      {[&](const std::string& in) {
         const auto r = RunNumberLuck(s, in, NumberKind::Mobile);
         return U(r.number + r.luck + r.personality);
       },
       "号码中没有数字"},
      {[&](const std::string& in) { return U(RunNameTest(s, in, in).text); }, "请输入汉字的姓和名"},
      {[&](const std::string& in) { return U(RunGender(s, in, in, in).text); }, "18到45"},
      {[&](const std::string& in) { return U(RunAcrostic(s, in, PoemForm::SevenCharacter, PoemMode::Tail).poems); },
       "提示："},
  };
  for (const auto& [label, input] : inputs) {
    for (std::size_t t = 0; t < std::size(tools); ++t) {
      SCOPED_TRACE(std::string(label) + ", tool " + std::to_string(t));
      const std::string shown = tools[t].first(input);
      EXPECT_FALSE(shown.empty());
      EXPECT_TRUE(Holds(shown, tools[t].second)) << shown.substr(0, 400);
      // Long input is cut short, never echoed whole; markup is not echoed.
      EXPECT_LT(shown.size(), 4000u);
      EXPECT_FALSE(Holds(shown, "<b>"));
    }
    // The fingerprint page says what a code must be; the program shows no
    // reading then.
    const GbkText page = PostForm(*FingerprintRequest(s, input), 10);
    EXPECT_TRUE(Holds(U(page), "这不是有效的指纹代码")) << label;
    EXPECT_TRUE(RunFingerprint(s, input).reading.empty()) << label;
    if (input.size() > 4) {
      EXPECT_TRUE(Holds(U(RunFingerprint(s, input).refusal), "这不是有效的指纹代码")) << label;
    }
  }
  // The acrostic poem sets at most its limit of characters.
  const auto verses = VersesOf(U(RunAcrostic(s, longText, PoemForm::FiveCharacter, PoemMode::Head).poems));
  EXPECT_EQ(verses.size(), server::fortune::kMaxAcrosticCharacters + 1);
  EXPECT_TRUE(Holds(verses.back().line, "提示：一次最多藏32个字"));
}

TEST_F(FortuneService, RandomFormsGiveWholePagesOfValidGbk) {
  // Forms of the tools' own fields with random bytes (percent escapes, "&",
  // "=", broken GBK): every page comes back whole, and all it echoes is valid
  // GBK (the name test's start marker holds two bytes that are not).
  server::fortune::VerseIndex index;
  ASSERT_TRUE(index.Build(db_));
  const std::vector<std::pair<std::function<GbkText(std::string_view)>, std::vector<const char*>>> pages = {
      {server::fortune::ConstellationPage, {"p1", "p2"}},
      {server::fortune::BloodTypePage, {"p3", "p4"}},
      {server::fortune::ZodiacPage, {"p5", "p6"}},
      {server::fortune::NumberLuckPage, {"word", "k", "Submit1"}},
      {server::fortune::NameTestPage, {"xing", "ming"}},
      {server::fortune::GenderPage, {"mqname", "nn", "yue"}},
      {server::fortune::FingerprintPage, {"zwdm"}},
      {[&](std::string_view form) { return server::fortune::AcrosticPage(form, &index); },
       {"yingcz", "cipaiid", "poemC_type"}},
  };
  std::mt19937 random(20240613);
  const std::string pieces[] = {"%", "%B4%BA", "%C", "&", "=", "\xB4\xBA", "5", "7", "cangwei", "x", "o", "<", "\x80"};
  for (const auto& [page, fields] : pages) {
    for (int round = 0; round < 300; ++round) {
      std::string form;
      for (const char* field : fields) {
        form += std::string(form.empty() ? "" : "&") + field + "=";
        const int length = static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k) {
          if (random() % 3 == 0) form += pieces[random() % std::size(pieces)];
          else form += static_cast<char>(random() % 256);
        }
      }
      const GbkText shown = page(form);
      ASSERT_TRUE(shown.ends_with("</body></html>\n")) << test::U(form);
      EXPECT_TRUE(gbk::IsValid(server::fortune::ReplaceAll(shown, "\xA3\xA0", ""))) << test::U(form);
    }
  }
}

// --- Acrostic poems that read as a poem ----------------------------------------------------

// The markers of a dark line, as the reviewed list gives them (UTF-8).
std::pair<std::vector<std::string>, std::vector<std::string>> DarkMarkers() {
  std::vector<std::string> line, title;
  resources::ForEachTsvRow(resources::LineMoodsTsv(), [&](std::string_view row) {
    const auto [marker, where, reason] = resources::SplitTabs<3>(row);
    (where == "题" ? title : line).emplace_back(marker);
  });
  return {line, title};
}

// Checks a set of acrostic lines: one per character, holding it first; the
// even lines rhyming (or a last line saying they cannot); no dark line, no
// known slip; no poet with more than half of the lines; every line in the
// collection `db` under its poet and title.
void CheckAcrostic(const std::string& typed, const std::string& poems, const std::filesystem::path& db,
                   bool mustRhyme) {
  SCOPED_TRACE(typed + "\n" + poems);
  std::vector<std::string> rows;
  for (std::size_t at = 0, eol; (eol = poems.find("\r\n", at)) != std::string::npos; at = eol + 2)
    rows.push_back(poems.substr(at, eol - at));
  const bool saysNoRhyme = !rows.empty() && rows.back().rfind("提示：", 0) == 0 && Holds(rows.back(), "凑不出");
  if (saysNoRhyme) rows.pop_back();
  EXPECT_TRUE(!mustRhyme || !saysNoRhyme);
  const auto chars = engine::SplitChars(G(typed));
  ASSERT_EQ(rows.size(), chars.size());
  const auto [lineMarkers, titleMarkers] = DarkMarkers();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle(raw, sqlite3_close);
  std::map<std::string, int> poets;
  std::vector<GbkText> ends;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::string dashes = "　——";
    const std::size_t dash = rows[k].find(dashes), open = rows[k].find("《");
    ASSERT_NE(dash, std::string::npos) << rows[k];
    ASSERT_NE(open, std::string::npos) << rows[k];
    const std::string line = rows[k].substr(0, dash), poet = rows[k].substr(dash + dashes.size(), open - dash - dashes.size());
    const std::string title = rows[k].substr(open + 3, rows[k].size() - open - 6);
    EXPECT_EQ(G(line).substr(0, 2), chars[k]) << line;
    for (const auto& m : lineMarkers) EXPECT_FALSE(Holds(line, m)) << "dark line: " << line << " (" << m << ")";
    for (const auto& m : titleMarkers) EXPECT_FALSE(Holds(title, m)) << "dark poem: " << title << " (" << m << ")";
    EXPECT_FALSE(Holds(line, "七首")) << line;
    ++poets[poet];
    ends.push_back(G(line).substr(G(line).size() - 2));
    // Verbatim under its poet and title.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT count(*) FROM poem JOIN zuo ON zuo.z_id = poem.id2 "
                       "WHERE instr(poem.content, ?1) > 0 AND zuo.zuo = ?2 AND poem.title = ?3",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, line.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, poet.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, title.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_int64(st, 0), 0) << line << " " << poet << " " << title;
    sqlite3_finalize(st);
  }
  for (const auto& [poet, n] : poets)
    EXPECT_LE(n, std::max<int>(1, static_cast<int>(rows.size()) / 2)) << poet << " gives " << n << " lines";
  if (!saysNoRhyme)
    for (std::size_t k = 3; k < ends.size(); k += 2) {
      const auto a = server::fortune::RhymeOf(ends[1]), b = server::fortune::RhymeOf(ends[k]);
      EXPECT_TRUE(a.group >= 0 && a.group == b.group && a.level && b.level) << U(ends[1]) << " / " << U(ends[k]);
    }
}

TEST(FortuneAcrostic, EvenLinesRhymeNoLineIsDarkAndNoPoetGivesMoreThanHalf) {
  test::TempFolder folder;
  test::WriteAcrosticPackage(folder.Path() / "package");
  const auto db = test::ImportPackage(folder.Path());
  server::fortune::VerseIndex index;
  ASSERT_TRUE(index.Build(db));
  auto page = [&](const std::string& typed) {
    return U(ParseAcrostic(server::fortune::AcrosticPage(
                               "yingcz=" + net::PercentEncode(G(typed)) + "&cipaiid=5&poemC_type=cangtou", &index))
                 .poems);
  };
  // Lines of 言前 on a level tone close the couplets of the fixture's poems:
  // the even lines must end on one of them.
  const std::set<std::string> closers = {"山", "颜", "泉", "川", "天", "边", "年", "间", "原", "还", "栏"};
  for (const std::string typed : {"花好月圆", "李思琪", "生日快乐"}) {
    const std::string poems = page(typed);
    CheckAcrostic(typed, poems, db, true);
    EXPECT_EQ(page(typed), poems) << "the same form gives the same poem";
    std::vector<std::string> rows;
    for (std::size_t at = 0, eol; (eol = poems.find("\r\n", at)) != std::string::npos; at = eol + 2)
      rows.push_back(poems.substr(at, eol - at));
    for (std::size_t k = 1; k < rows.size(); k += 2) {
      const std::string line = rows[k].substr(0, rows[k].find("　——"));
      EXPECT_EQ(closers.count(line.substr(line.size() - 3)), 1u) << line;
    }
    // 李白 has a rhyming line for every character, yet gives at most half.
    EXPECT_FALSE(Holds(poems, "花落泪沾衣"));
    EXPECT_FALSE(Holds(poems, "哭李尚书"));
    EXPECT_FALSE(Holds(poems, "据小川环树"));
  }
  // Lines whose even line can only end on a falling tone: the page says so.
  const std::string unrhymed = page("月花");
  CheckAcrostic("月花", unrhymed, db, false);
  EXPECT_TRUE(Holds(unrhymed, "提示：诗词库里凑不出偶数句押同一个韵的一组诗句")) << unrhymed;
}

// The same over the whole collection when it is at hand (HEDUO_POEMS_DB).
TEST(FortuneAcrostic, OverTheWholeCollection) {
  const char* path = std::getenv("HEDUO_POEMS_DB");
  if (!path || !*path) GTEST_SKIP() << "HEDUO_POEMS_DB is not set";
  server::fortune::VerseIndex index;
  std::string error;
  ASSERT_TRUE(index.Build(path, &error)) << error;
  for (const char* size : {"5", "7"})
    for (const std::string typed : {"花好月圆", "李思琪", "生日快乐", "我爱你", "春夏秋冬"}) {
      const std::string poems = U(ParseAcrostic(server::fortune::AcrosticPage(
                                                    "yingcz=" + net::PercentEncode(G(typed)) + "&cipaiid=" + size +
                                                        "&poemC_type=cangtou",
                                                    &index))
                                      .poems);
      CheckAcrostic(typed, poems, path, false);
    }
}

// --- The line index -------------------------------------------------------------------------

TEST(FortuneVerseIndex, PrefersFamousPoetsRegularPoemsAndTheCanon) {
  test::TempFolder folder;
  const auto dist = folder.Path() / "package" / "dist";
  test::WriteFile(dist / "quantangshi" / "poet.tang.0.json", R"json([
  {"author": "无名甲", "title": "春行", "paragraphs": ["好风吹客衣，春水绕山扉。"]},
  {"author": "杜甫", "title": "春夜喜雨", "paragraphs": ["好雨知时节，当春乃发生。", "随风潜入夜，润物细无声。"]},
  {"author": "李白", "title": "杂句", "paragraphs": ["好山好水看不足，好去莫回头。"]},
  {"author": "李白", "title": "山中", "paragraphs": ["好鸟鸣高枝，清泉漱石矶。"]},
  {"author": "无名甲", "title": "残句", "paragraphs": ["□静水映天光，“寒山转苍翠”。"]}
])json");
  test::WriteFile(dist / "mengxue" / "qianjiashi.json", R"json({"title": "千家诗", "content": [{"type": "五言",
  "content": [{"chapter": "月夜", "author": "（元）无名丙", "paragraphs": ["明月照高楼，清光满画楼。"]},
              {"chapter": "古意", "author": "（唐）佚名", "paragraphs": ["明月在前川，流水绕平田。"]},
              {"chapter": "秋思", "author": "（宋）无名丁", "paragraphs": ["明月满西楼，孤鸿过远洲。"]}]}]})json");
  const auto db = folder.Path() / "poems.db";
  const std::string command = std::string(HEDUO_POEM_IMPORT) + " --source '" + (folder.Path() / "package").string() +
                              "' --out '" + db.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  server::fortune::VerseIndex index;
  std::string error;
  ASSERT_TRUE(index.Build(db, &error)) << error;
  using server::fortune::VersePlace;
  auto lines = [&](const char* ch, int length, VersePlace place) {
    std::vector<std::string> out;
    if (const auto* verses = index.Find(G(ch), length, place))
      for (const auto& v : *verses) out.push_back(U(v.line) + " " + U(v.poet) + " " + U(v.title));
    return out;
  };
  // A regular poem before a line of a mixed one; the poets of the list
  // (李白, 杜甫: in no order among themselves) before a poet off the list.
  const auto good = lines("好", 5, VersePlace::Head);
  ASSERT_EQ(good.size(), 4u);
  EXPECT_EQ(std::set<std::string>(good.begin(), good.begin() + 2),
            (std::set<std::string>{"好鸟鸣高枝 李白 山中", "好雨知时节 杜甫 春夜喜雨"}));
  EXPECT_EQ(good[2], "好风吹客衣 无名甲 春行");
  EXPECT_EQ(good[3], "好去莫回头 李白 杂句");
  // 宋 before 元, a named poet before an anonymous one; later lines of a
  // poem and every place of the line are indexed.
  EXPECT_EQ(lines("明", 5, VersePlace::Head),
            (std::vector<std::string>{"明月满西楼 无名丁 秋思", "明月照高楼 无名丙 月夜", "明月在前川 佚名 古意"}));
  EXPECT_EQ(lines("声", 5, VersePlace::Tail), (std::vector<std::string>{"润物细无声 杜甫 春夜喜雨"}));
  EXPECT_EQ(lines("潜", 5, VersePlace::Middle), (std::vector<std::string>{"随风潜入夜 杜甫 春夜喜雨"}));
  EXPECT_EQ(lines("足", 7, VersePlace::Tail), (std::vector<std::string>{"好山好水看不足 李白 杂句"}));
  // Runs touching anything but punctuation are no lines.
  EXPECT_TRUE(lines("静", 5, VersePlace::Head).empty());
  EXPECT_TRUE(lines("寒", 5, VersePlace::Head).empty());

  // A character typed again takes another line while it has one.
  const GbkText page =
      server::fortune::AcrosticPage("yingcz=" + net::PercentEncode(G("好好好好好")) + "&cipaiid=5&poemC_type=cangtou", &index);
  std::set<std::string> distinct;
  int rows = 0;
  const std::string poems = U(ParseAcrostic(page).poems);
  for (std::size_t at = 0, eol; (eol = poems.find("\r\n", at)) != std::string::npos; at = eol + 2) {
    const std::string row = poems.substr(at, eol - at);
    if (row.rfind("提示：", 0) == 0) continue;
    EXPECT_EQ(row.rfind("好", 0), 0u) << row;
    distinct.insert(row);
    ++rows;
  }
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(distinct.size(), 4u) << poems;
}

TEST(FortuneVerseIndex, AMissingCollectionIsAnErrorAndThePageSaysSo) {
  server::fortune::VerseIndex index;
  std::string error;
  EXPECT_FALSE(index.Build("/nonexistent/poems.db", &error));
  EXPECT_FALSE(error.empty());
  const std::string poems =
      U(ParseAcrostic(server::fortune::AcrosticPage("yingcz=%B4%BA&cipaiid=5&poemC_type=cangtou", nullptr)).poems);
  EXPECT_EQ(poems, "春：诗词库暂时无法读取，请稍后再试\r\n");
}

}  // namespace
}  // namespace heduo::services
