// Names from the classics: the lines of a poem, the index built from a
// collection the import tool made, its search checked against the
// collection itself, and the page over the loopback read by the program's
// client.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "engine/char_tables.h"
#include "engine/name_chars.h"
#include "engine/text_ops.h"
#include "resources/resources.h"
#include "generate/classic.h"
#include "server/classics/classics_index.h"
#include "server/classics/classics_routes.h"
#include "support/service_fixture.h"
#include "services/classics_search.h"
#include "support/cli_runner.h"

namespace {

using namespace heduo;
using heduo::test::G;
using heduo::test::TempFolder;
using heduo::test::U;
using services::ClassicSource;

TEST(ClassicsLines, EndAtBreaksAndAtTheMarksThatEndASentence) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"关关雎鸠，在河之洲。窈窕淑女，君子好逑。", {"关关雎鸠，在河之洲。", "窈窕淑女，君子好逑。"}},
      {"明月几时有？把酒问青天。<br>不知天上宫阙！今夕是何年；",
       {"明月几时有？", "把酒问青天。", "不知天上宫阙！", "今夕是何年；"}},
      {"床前明月光<br><br> <br>疑是地上霜", {"床前明月光", "疑是地上霜"}},  // empty pieces are no lines
      {"a.b?c", {"a.", "b?", "c"}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) {
    const GbkText gbkText = G(text);
    std::vector<std::string> lines;
    for (const auto& [begin, end] : server::classics::LinesOf(gbkText))
      lines.push_back(U(std::string_view(gbkText).substr(begin, end - begin)));
    EXPECT_EQ(lines, expected) << text;
  }
}

TEST(ClassicsLines, ClausesReadInBeatsOfTwoAnOddOneClosingOnThree) {
  struct Case {
    int length;
    std::vector<int> beats;  // of places 0, 1, …
  } cases[] = {
      {1, {0}},
      {2, {0, 0}},
      {3, {0, 0, 0}},
      {4, {0, 0, 1, 1}},                // 关关/雎鸠
      {5, {0, 0, 1, 1, 1}},             // 床前/明月光
      {6, {0, 0, 1, 1, 2, 2}},
      {7, {0, 0, 1, 1, 2, 2, 2}},       // 已喜/皇威/清海岱
      {9, {0, 0, 1, 1, 2, 2, 3, 3, 3}},
  };
  for (const Case& c : cases)
    for (int place = 0; place < c.length; ++place)
      EXPECT_EQ(server::classics::RhythmSegment(c.length, place), c.beats[static_cast<std::size_t>(place)])
          << c.length << " " << place;
}

// A collection opened read-only for the checks.
class Collection {
 public:
  explicit Collection(const std::filesystem::path& db) {
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db_,
                                 "SELECT content FROM poem JOIN zuo ON z_id = id2 WHERE title = ?1 AND zuo = ?2 AND "
                                 "(?3 = 0 OR EXISTS (SELECT 1 FROM poem_book WHERE book = ?3 AND "
                                 "poem.rowid BETWEEN first_poem AND last_poem))",
                                 -1, &find_, nullptr),
              SQLITE_OK);
  }
  ~Collection() {
    sqlite3_finalize(find_);
    sqlite3_close(db_);
  }
  // The line is one the collection holds under that title and poet, in a
  // poem of that book (any book: 0).
  bool Holds(const services::ClassicName& n, server::PoemBook book = server::PoemBook::Unknown) const {
    const std::string title = U(n.title), poet = U(n.poet);
    sqlite3_reset(find_);
    sqlite3_bind_text(find_, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(find_, 2, poet.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(find_, 3, static_cast<int>(book));
    while (sqlite3_step(find_) == SQLITE_ROW)
      if (engine::ContainsWholeChars(gbk::Lit(reinterpret_cast<const char*>(sqlite3_column_text(find_, 0))), n.line))
        return true;
    return false;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
};

// The given name's two characters stand in this order in the line; one
// character twice only next to itself.
bool StandsInLine(const services::ClassicName& n, std::size_t surnameBytes) {
  const std::string_view first = std::string_view(n.name).substr(surnameBytes, 2);
  const std::string_view second = std::string_view(n.name).substr(surnameBytes + 2, 2);
  const auto chars = engine::SplitChars(n.line);
  for (std::size_t a = 0; a < chars.size(); ++a)
    for (std::size_t b = a + 1; b < chars.size(); ++b)
      if (chars[a] == first && chars[b] == second && (first != second || b == a + 1)) return true;
  return false;
}

class ClassicsIndex : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    test::WriteClassicsPackage(folder_->Path() / "package");
    db_ = test::ImportPackage(folder_->Path());
    index_ = new server::classics::ClassicsIndex;
    std::string error;
    ASSERT_TRUE(index_->Build(db_, &error)) << error;
    collection_ = new Collection(db_);
  }
  static void TearDownTestSuite() {
    delete collection_;
    delete index_;
    delete folder_;
  }
  static std::vector<services::ClassicName> Answer(const services::ClassicsQuery& q) {
    std::vector<services::ClassicName> names;
    std::string error;
    EXPECT_TRUE(index_->Answer(q, names, &error)) << error;
    return names;
  }
  static services::ClassicsQuery Query(const char* surname, generate::Sex sex, ClassicSource source, int count = 500) {
    services::ClassicsQuery q;
    q.surname = G(surname);
    q.sex = sex;
    q.source = source;
    q.count = count;
    return q;
  }

  static TempFolder* folder_;
  static std::filesystem::path db_;
  static server::classics::ClassicsIndex* index_;
  static Collection* collection_;
};
TempFolder* ClassicsIndex::folder_ = nullptr;
std::filesystem::path ClassicsIndex::db_;
server::classics::ClassicsIndex* ClassicsIndex::index_ = nullptr;
Collection* ClassicsIndex::collection_ = nullptr;

TEST_F(ClassicsIndex, EveryNameStandsInItsLineUnderItsTitleAndPoet) {
  const std::map<ClassicSource, server::PoemBook> books = {{ClassicSource::Shijing, server::PoemBook::Shijing},
                                                           {ClassicSource::Chuci, server::PoemBook::Chuci},
                                                           {ClassicSource::Tangshi, server::PoemBook::QuanTangShi},
                                                           {ClassicSource::Songci, server::PoemBook::SongCi},
                                                           {ClassicSource::All, server::PoemBook::Unknown}};
  for (const ClassicSource source : services::kClassicSources)
    for (const generate::Sex sex : {generate::Sex::Male, generate::Sex::Female})
      for (const char* surname : {"王", "欧阳"}) {
        const auto names = Answer(Query(surname, sex, source));
        EXPECT_FALSE(names.empty()) << U(services::SourceCaption(source)) << surname;
        const std::size_t surnameBytes = G(surname).size();
        for (const auto& n : names) {
          const std::string what = U(n.name) + " " + U(n.line) + " " + U(n.title);
          ASSERT_EQ(n.name.size(), surnameBytes + 4) << what;
          EXPECT_EQ(n.name.substr(0, surnameBytes), G(surname));
          EXPECT_TRUE(StandsInLine(n, surnameBytes)) << what;
          EXPECT_TRUE(collection_->Holds(n, books.at(source))) << what;
          for (std::size_t i = surnameBytes; i < n.name.size(); i += 2) {
            const engine::NameCharEntry* e = engine::FindNameChar(n.name.substr(i, 2));
            ASSERT_NE(e, nullptr) << what;
            EXPECT_TRUE(engine::IsNameWorthy(*e)) << what << ": a character of class 忌";
            EXPECT_TRUE(engine::SuitsSex(*e, sex == generate::Sex::Male)) << what << ": not a name of this sex";
          }
          EXPECT_EQ(n.score, engine::ScoreNameValue(n.name, static_cast<int>(surnameBytes / 2),
                                                    engine::BuiltInThreeTalentTable()))
              << what;
          EXPECT_EQ(n.gloss, engine::GlossesOf(n.name.substr(surnameBytes))) << what;
          EXPECT_NE(n.gloss.find(n.name.substr(surnameBytes, 2)), GbkText::npos) << what;
        }
      }
}

TEST_F(ClassicsIndex, TakesTheBestLineOfAPairAndDoubledCharactersOnlyAsAWord) {
  std::map<GbkText, services::ClassicName> byName;
  for (const auto& n : Answer(Query("王", generate::Sex::Female, ClassicSource::Shijing))) byName[n.name] = n;
  // 清扬 stands next to each other in both stanzas: the first line has it;
  // 婉清 only apart, in the second.
  ASSERT_TRUE(byName.count(G("王清扬")));
  EXPECT_EQ(U(byName[G("王清扬")].line), "有美一人，清扬婉兮。");
  EXPECT_EQ(U(byName[G("王清扬")].reading), "wang qing yang");
  ASSERT_TRUE(byName.count(G("王婉清")));
  EXPECT_EQ(U(byName[G("王婉清")].line), "有美一人，婉如清扬。");
  // 依依 and 霏霏 are words of 采薇; 子 twice apart (子兮子兮) is no name.
  EXPECT_TRUE(byName.count(G("王依依")));
  EXPECT_TRUE(byName.count(G("王霏霏")));
  EXPECT_FALSE(byName.count(G("王子子")));
  // Nothing of the other books: 秋风 is a word of 湘夫人 (楚辞) only.
  EXPECT_FALSE(byName.count(G("王秋风")));
  const auto chuci = Answer(Query("王", generate::Sex::Female, ClassicSource::Chuci));
  EXPECT_TRUE(std::any_of(chuci.begin(), chuci.end(), [](const auto& n) { return n.name == G("王秋风"); }));
  const auto songCi = Answer(Query("王", generate::Sex::Male, ClassicSource::Songci));
  ASSERT_FALSE(songCi.empty());
  for (const auto& n : songCi) EXPECT_EQ(U(n.poet), "苏轼");
}

TEST_F(ClassicsIndex, RanksByPointsAndAnswersTheSameEveryTime) {
  const auto q = Query("张", generate::Sex::Female, ClassicSource::All);
  const auto hits = index_->Search(q);
  ASSERT_GT(hits.size(), 20u);
  for (std::size_t i = 1; i < hits.size(); ++i) {
    EXPECT_GE(hits[i - 1].points, hits[i].points) << i;
    if (hits[i - 1].points == hits[i].points) {
      EXPECT_GE(hits[i - 1].score, hits[i].score) << i;
      if (hits[i - 1].score == hits[i].score) {
        EXPECT_GE(hits[i - 1].uses, hits[i].uses) << i;
      }
    }
    // The points are the documented sum of what the name holds.
    const auto& h = hits[i];
    int good = 0;
    for (std::size_t at = 2; at < h.name.size(); at += 2)
      good += engine::FindNameChar(h.name.substr(at, 2))->cls == engine::NameCharClass::Good;
    const unsigned faults = generate::NameFilters().Faults(h.name, 1);
    EXPECT_EQ(h.points, server::classics::RankPoints(h.score, h.adjacent, good, h.famous, faults)) << U(h.name);
  }
  EXPECT_EQ(Answer(q), Answer(q));
  // A shorter list is the head of the longer one.
  auto shorter = q;
  shorter.count = 7;
  const auto head = Answer(shorter);
  const auto all = Answer(q);
  ASSERT_EQ(head.size(), 7u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin()));
  // 明月: four lines hold it (静夜思 twice, 山居秋暝, 水调歌头); the first
  // of them in the collection is the one shown.
  const auto moon = std::find_if(hits.begin(), hits.end(), [](const auto& h) { return h.name == G("张明月"); });
  ASSERT_NE(moon, hits.end());
  EXPECT_EQ(moon->uses, 4);
  EXPECT_TRUE(moon->adjacent);
  const auto shown = std::find_if(all.begin(), all.end(), [](const auto& n) { return n.name == G("张明月"); });
  ASSERT_NE(shown, all.end());
  EXPECT_EQ(U(shown->line), "床前明月光，疑是地上霜。");
  EXPECT_EQ(U(shown->title), "静夜思");
}

TEST_F(ClassicsIndex, MinimumScoreAndFiltersLeaveNamesOut) {
  auto q = Query("王", generate::Sex::Male, ClassicSource::All);
  const auto all = Answer(q);
  q.minScore = 90;
  const auto good = Answer(q);
  EXPECT_LT(good.size(), all.size());
  for (const auto& n : good) EXPECT_GE(n.score, 90) << U(n.name);
  for (const auto& n : all)
    if (n.score >= 90) {
      EXPECT_EQ(std::count(good.begin(), good.end(), n), 1) << U(n.name);
    }

  q.minScore = 0;
  q.filters.avoidChars = G("明");
  q.filters.noIllOmened = true;
  const auto kept = Answer(q);
  const generate::NameFilters omens(q.filters);
  EXPECT_LT(kept.size(), all.size());
  for (const auto& n : kept) {
    EXPECT_EQ(n.name.find(G("明")), GbkText::npos) << U(n.name);
    EXPECT_FALSE(omens.IsIllOmenedChar(n.name.substr(2, 2)) || omens.IsIllOmenedChar(n.name.substr(4, 2))) << U(n.name);
  }
}

// Names, not fragments: no grammatical word, nothing from a dark line or a
// dirge, nothing taken right after a negation, nothing from a title the
// collection could not hold, and the importer's notes never quoted.
TEST_F(ClassicsIndex, ChoosesNamesNotFragments) {
  std::set<std::string> particles;
  resources::ForEachTsvRow(resources::ClassicalParticlesTsv(), [&](std::string_view line) {
    particles.insert(std::string(resources::SplitTabs<1>(line)[0]));
  });
  std::vector<std::string> lineMarkers;
  resources::ForEachTsvRow(resources::LineMoodsTsv(), [&](std::string_view line) {
    const auto f = resources::SplitTabs<3>(line);
    if (f[1] == "句") lineMarkers.emplace_back(f[0]);
  });
  ASSERT_GT(particles.size(), 30u);
  ASSERT_GT(lineMarkers.size(), 30u);
  std::set<std::string> titles;
  for (const ClassicSource source : services::kClassicSources)
    for (const generate::Sex sex : {generate::Sex::Male, generate::Sex::Female})
      for (const auto& n : Answer(Query("李", sex, source))) {
        const std::string name = U(n.name), line = U(n.line);
        titles.insert(U(n.title));
        for (std::size_t at = 3; at < name.size(); at += 3)
          EXPECT_FALSE(particles.count(name.substr(at, 3))) << name << " takes a grammatical word from " << line;
        for (const auto& marker : lineMarkers)
          EXPECT_EQ(line.find(marker), std::string::npos) << name << ": " << line << " holds " << marker;
        EXPECT_NE(name, "李风发") << "匪风发兮: the wind does not rise";
        EXPECT_NE(name, "李思存") << "匪我思存: she is not the one he thinks of";
        if (sex == generate::Sex::Male) {
          EXPECT_NE(name.substr(3, 3), name.substr(6, 3)) << name << ": a doubled character is a girl's name";
        }
        if (source == ClassicSource::Shijing || source == ClassicSource::Chuci) {
          for (const char* particle : {"云", "言"})
            EXPECT_EQ(name.find(particle, 3), std::string::npos) << name << ": " << line;
        }
        EXPECT_EQ(line.find("一作"), std::string::npos) << line;
        EXPECT_EQ(line.find("按"), std::string::npos) << line;
      }
  EXPECT_FALSE(titles.count("九歌·国殇")) << "a dirge gives no name";
  EXPECT_FALSE(titles.count("山有枢")) << "its 喜乐 stands two lines before 宛其死矣";
  EXPECT_FALSE(titles.count("疾世")) << "the Han laments of the songs of Chu give no name";
  EXPECT_FALSE(titles.count("兵车行")) << "its one line is of ghosts and weeping";
  for (const auto& title : titles) EXPECT_EQ(title.find("□"), std::string::npos) << title;
  // The family name's characters are not given again (欧阳 + 阳X).
  for (const generate::Sex sex : {generate::Sex::Male, generate::Sex::Female})
    for (const auto& n : Answer(Query("欧阳", sex, ClassicSource::All))) {
      const std::string given = U(n.name).substr(6);
      EXPECT_EQ(given.find("欧"), std::string::npos) << U(n.name);
      EXPECT_EQ(given.find("阳"), std::string::npos) << U(n.name);
    }
  // The lines that stay are there: 知 and 少 of 春晓 without the variant.
  EXPECT_TRUE(titles.count("春晓"));
  const auto boys = Answer(Query("李", generate::Sex::Male, ClassicSource::Chuci));
  for (const auto& n : boys) EXPECT_NE(U(n.title), "九歌·国殇") << U(n.name);
}

TEST_F(ClassicsIndex, AnUnusableQueryFindsNothing) {
  for (const char* surname : {"", "abc", "诸葛司马"})
    EXPECT_TRUE(index_->Search(Query(surname, generate::Sex::Male, ClassicSource::All)).empty()) << surname;
  EXPECT_TRUE(index_->Search(Query("王", generate::Sex::Male, ClassicSource::All, 0)).empty());
}

TEST(ClassicsIndexBuild, RefusesACollectionWithoutTheBooksOfItsPoems) {
  TempFolder folder;
  const auto db = folder.Path() / "old.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE zuo (zuo TEXT, z_id INTEGER, n_id INTEGER);"
                         "CREATE TABLE poem (title TEXT, content TEXT, id1 INTEGER, id2 INTEGER);"
                         "INSERT INTO zuo VALUES ('李白', 1, 6);"
                         "INSERT INTO poem VALUES ('静夜思', '床前明月光，疑是地上霜。', 6, 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  server::classics::ClassicsIndex index;
  std::string error;
  EXPECT_FALSE(index.Build(db, &error));
  EXPECT_NE(error.find("请用 heduo-poem-import 重新建库"), std::string::npos) << error;
  EXPECT_FALSE(index.Build(folder.Path() / "missing.db", &error));
}

// The page over the loopback, asked by the program's client.
TEST(ClassicsPage, AnswersTheClientAndSaysWhatIsWrong) {
  TempFolder folder;
  test::WriteClassicsPackage(folder.Path() / "package");
  const auto db = test::ImportPackage(folder.Path());
  test::LocalService service(db, server::LocalTimeText, test::ReadyRoutes([&](std::shared_future<void>* ready) {
                               return server::ClassicsRoutes(db, server::kDefaultServicePath, ready);
                             }));
  EXPECT_EQ(server::ClassicsPath(server::kDefaultServicePath), "/soft/shujuku/classics");
  EXPECT_EQ(services::ClassicsUrl(service.Settings()), service.BaseAddress() + "classics");

  services::ClassicsQuery q;
  q.surname = G("王");
  q.sex = generate::Sex::Female;
  q.source = ClassicSource::Shijing;
  q.count = 5;
  q.filters.commonChars = q.filters.mixedTones = true;
  const auto answer = services::SearchClassics(service.Settings(), q);
  ASSERT_TRUE(answer.ok) << U(answer.problem);
  ASSERT_EQ(answer.names.size(), 5u);
  server::classics::ClassicsIndex index;
  ASSERT_TRUE(index.Build(db));
  std::vector<services::ClassicName> direct;
  ASSERT_TRUE(index.Answer(q, direct));
  EXPECT_EQ(answer.names, direct);  // the form carries every part of the query

  // What the page says to a query it cannot answer.
  const std::pair<const char*, const char*> wrong[] = {
      {"surname=&sex=m", "姓氏须是一到两个汉字"},
      {"surname=%CD%F5&sex=x", "性别须是男或女"},
      {"surname=%CD%F5&sex=m&source=lunyu", "出处须是诗经、楚辞、唐诗、宋词或全部"},
      {"surname=%CD%F5&sex=m&count=501", "名字个数须在1到500之间"},
      {"surname=%CD%F5&sex=m&min=101", "最低分须在0到100之间"},
      {"surname=%CD%F5&sex=m&filters=common,loud", "不认识的筛选条件：loud"},
  };
  for (const auto& [form, problem] : wrong) {
    const auto reply =
        services::ReadClassicsAnswer(net::PostToService(services::ClassicsUrl(service.Settings()), form));
    EXPECT_FALSE(reply.ok) << form;
    EXPECT_EQ(U(reply.problem), problem) << form;
  }

  service.Stop();
  const auto silent = services::SearchClassics(service.Settings(2), q);
  EXPECT_FALSE(silent.ok);
  EXPECT_NE(U(silent.problem).find("没有回答"), std::string::npos) << U(silent.problem);
}

// The command heduo-cli classics against a service on the collection.
std::string ClassicsCommand(const TempFolder& folder, const test::LocalService& service) {
  return std::string(HEDUO_CLI) + " --data-dir '" + (folder.Path() / "data").string() + "' --service " +
         service.BaseAddress() + " classics ";
}

// What heduo-cli classics --surname 王 --sex 女 --source 诗经 --count 20
// prints: 20 rows of six columns, each name once, its two characters in
// order in its line, the line in a poem of 诗经 under that title and poet.
void CheckShijingRows(const std::string& cli, const TempFolder& folder, const Collection& collection) {
  const auto r = test::RunCommand(cli, "--surname 王 --sex 女 --source 诗经 --count 20", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = test::Lines(r.out);
  ASSERT_EQ(rows.size(), 20u) << r.out;
  std::set<std::string> names;
  for (const auto& row : rows) {
    std::vector<std::string> f;
    std::stringstream parts(row);
    for (std::string cell; std::getline(parts, cell, '\t');) f.push_back(cell);
    ASSERT_EQ(f.size(), 7u) << row;
    EXPECT_TRUE(names.insert(f[0]).second) << f[0] << " twice";
    const services::ClassicName n{G(f[0]), 0, G(f[2]), G(f[3]), G(f[4]), G(f[5]), G(f[6])};
    EXPECT_EQ(f[6].substr(0, 3), f[0].substr(3, 3)) << row << ": the gloss starts with the first character";
    EXPECT_EQ(f[0].substr(0, 3), "王") << row;
    EXPECT_EQ(f[1].substr(0, 3), "【") << row;
    EXPECT_EQ(f[2].substr(0, 5), "wang ") << row;
    EXPECT_TRUE(StandsInLine(n, 2)) << row;
    EXPECT_TRUE(collection.Holds(n, server::PoemBook::Shijing)) << row;
  }
}

TEST(ClassicsCommand, EveryRowStandsInItsLineUnderItsTitleAndPoet) {
  TempFolder folder;
  test::WriteClassicsPackage(folder.Path() / "package");
  const auto db = test::ImportPackage(folder.Path());
  test::LocalService service(db, server::LocalTimeText, test::ReadyRoutes([&](std::shared_future<void>* ready) {
                               return server::ClassicsRoutes(db, server::kDefaultServicePath, ready);
                             }));
  const std::string cli = ClassicsCommand(folder, service);
  CheckShijingRows(cli, folder, Collection(db));

  // Bad input is said before anything is sent; a silent service is a failure.
  for (const char* args : {"--surname 王 --sex 中", "--surname 王 --sex 男 --source 论语", "--surname Wang --sex 男",
                           "--surname 王 --sex 男 --count 0", "--surname 王 --sex 男 --min-score 101", "--sex 男",
                           "--surname 王 --sex 男 --loud"})
    EXPECT_EQ(test::RunCommand(cli, args, folder).status, 2) << args;
  service.Stop();
  const auto silent = test::RunCommand(cli, "--surname 王 --sex 男", folder);
  EXPECT_EQ(silent.status, 1);
  EXPECT_NE(silent.err.find("没有回答"), std::string::npos) << silent.err;
}

// The same over a whole collection (./scripts/build-poems), when
// HEDUO_POEMS_DB names one.
TEST(ClassicsCommand, EveryRowOfTheWholeCollectionToo) {
  const char* file = std::getenv("HEDUO_POEMS_DB");
  if (!file) GTEST_SKIP() << "HEDUO_POEMS_DB names no collection";
  TempFolder folder;
  test::LocalService service(file, server::LocalTimeText, test::ReadyRoutes([&](std::shared_future<void>* ready) {
                               return server::ClassicsRoutes(file, server::kDefaultServicePath, ready);
                             }));
  CheckShijingRows(ClassicsCommand(folder, service), folder, Collection(file));
}

TEST(ClassicsAnswerText, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  const std::vector<services::ClassicName> names = {
      {G("王清扬"), 99, "wang qing yang", G("有美一人，清扬婉兮。"), G("野有蔓草"), G("佚名"), {}},
      {G("王依依"), 100, "wang yi yi", G("昔我往矣，杨柳依依。"), G("采薇"), G("佚名"), {}}};
  auto glossed = names;
  glossed[0].gloss = G("清：清澈，清明；扬：高扬，飞扬");
  const auto back = services::ReadClassicsAnswer(services::ClassicsAnswerText(glossed));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.names, glossed);
  // An older service sends six fields: the names come without glosses.
  const auto old = services::ReadClassicsAnswer(G("OK\t1\r\n王清扬\t99\twang qing yang\t有美一人，清扬婉兮。\t野有蔓草\t佚名\r\n"));
  ASSERT_TRUE(old.ok);
  EXPECT_EQ(old.names, std::vector<services::ClassicName>{names[0]});
  EXPECT_EQ(U(services::ClassicRow(names[0])[1]), "【 99分】");
  for (const char* text : {"", "OK\t2\r\nx\r\n", "OK\t1\r\na\tb\tc\r\n", "<html>", "OK\tx\r\n"})
    EXPECT_FALSE(services::ReadClassicsAnswer(text).ok) << text;
  const auto problem = services::ReadClassicsAnswer(services::ClassicsProblemText(G("出错\t了")));
  EXPECT_FALSE(problem.ok);
  EXPECT_EQ(U(problem.problem), "出错 了");
}

}  // namespace
