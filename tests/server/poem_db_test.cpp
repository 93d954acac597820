// The collection's statements: every shape is answered through an index,
// the title index finds exactly what a scan of the titles finds, and the
// cache of recent replies gives the same replies within its room.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "server/poem_db.h"
#include "support/service_fixture.h"
#include "support/test_support.h"

namespace heduo::server {
namespace {

using test::G;
using test::U;

// Runs SQL on a file, answering one column of every row as text.
std::vector<std::string> Column(const std::filesystem::path& db, const std::string& sql,
                                const std::string& text = {}, int index = 0) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(h);
  sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::string> out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, index));
    out.emplace_back(v ? v : "");
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

ServiceQuery TitleQuery(const std::string& column, const std::string& utf8Text) {
  return {Table::Poem, column, Condition::TitleContains, 0, 0, G(utf8Text)};
}

// A copy of a collection without the index of the poets' titles, as the
// import tool made collections before it came.
std::filesystem::path WithoutPoetTitleIndex(const std::filesystem::path& db) {
  const auto old = db.parent_path() / "old.db";
  std::filesystem::copy_file(db, old, std::filesystem::copy_options::overwrite_existing);
  sqlite3* h = nullptr;
  sqlite3_open(old.c_str(), &h);
  EXPECT_EQ(sqlite3_exec(h, "DROP INDEX poem_poet_title", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(h);
  return old;
}

// Checks the query plan of every statement shape the server answers on
// the collection; answers how many shapes there are.
int CheckEveryShapeSearches(const std::filesystem::path& db, bool poetTitleIndex) {
  const std::pair<Table, std::vector<const char*>> tables[] = {
      {Table::Zuo, {"zuo", "z_id", "n_id"}},
      {Table::Poem, {"title", "content", "id1", "id2"}},
      {Table::Sys, {"gongneng", "zhuangtai"}},
  };
  const Condition conditions[] = {Condition::Dynasty,      Condition::DynastyAndPoet, Condition::PoetAndTitle,
                                  Condition::PoetAndTitleContains, Condition::TitleContains, Condition::Setting};
  int shapes = 0;
  for (const auto& [table, columns] : tables)
    for (const char* name : columns)
      for (const Condition condition : conditions) {
        ServiceQuery q{table, name, condition, 6, 0, ""};
        if (condition == Condition::DynastyAndPoet) q.b = 1;
        if (condition == Condition::PoetAndTitle || condition == Condition::PoetAndTitleContains)
          q = {table, name, condition, 6, 1, G("静夜思")};
        if (condition == Condition::TitleContains || condition == Condition::Setting) q = {table, name, condition, 0, 0, G("静夜思")};
        if (ParseStatement(StatementOf(q)) != q) continue;  // a shape the server does not answer
        ++shapes;
        for (const std::string& sql : PoemDatabase::StatementsOf(q, poetTitleIndex))
          for (const std::string& step : Column(db, "EXPLAIN QUERY PLAN " + sql, {}, 3)) {
            EXPECT_EQ(step.rfind("SEARCH ", 0), 0u) << sql << ": " << step;
            EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << sql << ": " << step;
            // The title of a poet is one search of the index of both.
            if (condition == Condition::PoetAndTitle && poetTitleIndex) {
              EXPECT_NE(step.find("poem_poet_title (id1=? AND id2=? AND title=?)"), std::string::npos) << step;
            }
          }
      }
  return shapes;
}

// Also on a collection made before the index of the poets' titles came,
// which is still served.
TEST(PoemDatabase, EveryStatementShapeSearchesAnIndex) {
  test::TempFolder folder;
  const auto built = test::BuildFixtureCollection(folder.Path());
  for (const bool poetTitleIndex : {true, false}) {
    const auto db = poetTitleIndex ? built : WithoutPoetTitleIndex(built);
    EXPECT_EQ(CheckEveryShapeSearches(db, poetTitleIndex), 3 + 4 * 4 + 2);
    PoemDatabase database;
    ASSERT_TRUE(database.Open(db)) << database.Error();
    EXPECT_EQ(database.HasPoetTitleIndex(), poetTitleIndex);
  }
}

// A title of a poet is looked up among that poet's poems only: the title as
// it is first, then titles containing it, each in the collection's order;
// a collection without the index of the poets' titles answers the same.
TEST(PoemDatabase, ATitleOfAPoetIsThatPoetsOwn) {
  test::TempFolder folder;
  test::WriteTitleClashPackage(folder.Path() / "package");
  const auto built = test::ImportPackage(folder.Path());
  const auto old = WithoutPoetTitleIndex(built);
  const auto libai = Column(built, "SELECT z_id FROM zuo WHERE zuo = ?1", "李白");
  ASSERT_EQ(libai.size(), 1u);
  const long long poet = std::stoll(libai[0]);
  struct Case {
    Condition condition;
    const char* text;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {Condition::PoetAndTitle, "送友人", {"送友人"}},
      {Condition::PoetAndTitle, "送友", {}},
      {Condition::PoetAndTitle, "春望", {}},  // 杜甫's
      {Condition::PoetAndTitleContains, "送友人", {"送友人入蜀", "送友人"}},
      {Condition::PoetAndTitleContains, "春莺", {}},  // 刘孝孙's
      {Condition::PoetAndTitleContains, "", {"送友人入蜀", "送友人", "静夜思"}},
      // The title alone: every poet's.
      {Condition::TitleContains, "送友人", {"赋得春莺送友人", "送友人入蜀", "送友人"}},
  };
  for (const auto& db : {built, old}) {
    PoemDatabase database;
    ASSERT_TRUE(database.Open(db)) << database.Error();
    for (const auto& c : cases) {
      const bool ofPoet = c.condition != Condition::TitleContains;
      std::vector<std::string> titles;
      ASSERT_TRUE(database.Run({Table::Poem, "title", c.condition, ofPoet ? 6 : 0, ofPoet ? poet : 0, G(c.text)},
                               titles));
      EXPECT_EQ(titles, c.titles) << c.text << " " << db;
    }
    std::vector<std::string> content;
    ASSERT_TRUE(database.Run({Table::Poem, "content", Condition::PoetAndTitle, 6, poet, G("送友人")}, content));
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].rfind("青山横北郭", 0), 0u) << content[0];
    // Another dynasty's poet of that number has none of them.
    ASSERT_TRUE(database.Run({Table::Poem, "title", Condition::PoetAndTitle, 7, poet, G("送友人")}, content));
    EXPECT_TRUE(content.empty());
  }
}

TEST(PoemDatabase, ACollectionWithoutTheIndexesIsRefused) {
  test::TempFolder folder;
  struct Case {
    const char* what;
    const char* schema;
  };
  const Case cases[] = {
      {"no title index", R"sql(
        CREATE TABLE zuo (zuo TEXT, z_id INTEGER, n_id INTEGER);
        CREATE TABLE poem (title TEXT, content TEXT, id1 INTEGER, id2 INTEGER);
        CREATE TABLE sys (gongneng TEXT, zhuangtai TEXT);
        CREATE INDEX zuo_dynasty ON zuo (n_id);
        CREATE INDEX poem_poet ON poem (id1, id2);
        CREATE INDEX sys_key ON sys (gongneng);)sql"},
      {"no index of the poets", R"sql(
        CREATE TABLE zuo (zuo TEXT, z_id INTEGER, n_id INTEGER);
        CREATE TABLE poem (title TEXT, content TEXT, id1 INTEGER, id2 INTEGER);
        CREATE TABLE sys (gongneng TEXT, zhuangtai TEXT);
        CREATE TABLE title_gram (gram INTEGER PRIMARY KEY, n INTEGER NOT NULL, poems BLOB NOT NULL);
        CREATE INDEX poem_poet ON poem (id1, id2);
        CREATE INDEX sys_key ON sys (gongneng);)sql"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto file = folder.Path() / ("old" + std::to_string(++n) + ".db");
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    ASSERT_EQ(sqlite3_exec(h, c.schema, nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
    sqlite3_close(h);
    PoemDatabase database;
    EXPECT_FALSE(database.Open(file)) << c.what;
    EXPECT_NE(database.Error().find("heduo-poem-import"), std::string::npos) << c.what << ": " << database.Error();
  }
}

// Titles drawn from a few characters, so that they share many characters
// and pairs: the index must narrow by several keys and still find exactly
// what a scan of the titles finds.
TEST(PoemDatabase, TheTitleIndexFindsWhatAScanFinds) {
  test::TempFolder folder;
  const auto file = folder.Path() / "titles.db";
  const std::vector<std::string> alphabet = {"春", "风", "月", "夜", "其", "一", "二", "首", " ", "'", "a"};
  std::mt19937 random(16);
  auto text = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  std::vector<std::string> titles;
  {
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    ASSERT_EQ(sqlite3_exec(h, kPoemSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO poem VALUES (?1, 'text ' || ?2, 6, 1)", -1, &insert, nullptr);
    for (int i = 0; i < 3000; ++i) {
      titles.push_back(text(1 + random() % 9));
      sqlite3_bind_text(insert, 1, titles.back().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, i);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    std::string error;
    ASSERT_TRUE(BuildTitleIndex(h, error)) << error;
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }
  PoemDatabase database;
  ASSERT_TRUE(database.Open(file)) << database.Error();

  std::vector<std::string> patterns = {"", "雪", "春雪", "其一其一其一", "'", "a a"};
  for (int i = 0; i < 300; ++i) patterns.push_back(text(1 + random() % 5));
  for (int i = 0; i < 200; ++i) {
    const std::string& t = titles[random() % titles.size()];
    const std::size_t from = random() % t.size();
    patterns.push_back(t.substr(from, t.size() - from));  // a tail, cut inside a character at times
  }
  std::size_t found = 0;
  for (const std::string& p : patterns) {
    const auto gbk = gbk::FromUtf8(p);
    if (!gbk) continue;  // cut inside a character
    std::vector<std::string> values;
    ASSERT_TRUE(database.Run(TitleQuery("content", p), values)) << p;
    EXPECT_EQ(values, Column(file,
                             "SELECT content FROM poem WHERE instr(title, ?1) > 0 ORDER BY rowid LIMIT " +
                                 std::to_string(kMaxTitleRows),
                             p))
        << "'" << p << "'";
    found += values.size();
  }
  EXPECT_GT(found, 5000u);  // the patterns do match, often up to the limit
}

TEST(PoemDatabase, PoemListsRoundTripAndBadBytesAreRefused) {
  const std::vector<long long> ids = {1, 2, 3, 130, 131, 20000, 20001, 5000000000LL};
  const std::string bytes = EncodePoemList(ids);
  std::vector<long long> back;
  ASSERT_TRUE(DecodePoemList(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back, ids);
  EXPECT_LT(bytes.size(), 20u);  // small differences take a byte
  // A number whose last byte is missing, and one too long for 64 bits.
  EXPECT_FALSE(DecodePoemList(bytes.data(), bytes.size() - 1, back));
  const std::string endless(11, '\xff');
  EXPECT_FALSE(DecodePoemList(endless.data(), endless.size(), back));
}

TEST(PoemDatabase, CachedRepliesAreTheQuerysOwnWithinTheRoom) {
  test::TempFolder folder;
  const auto db = test::BuildFixtureCollection(folder.Path());
  PoemDatabase plain, cached;
  ASSERT_TRUE(plain.Open(db));
  ASSERT_TRUE(cached.Open(db));
  constexpr std::size_t kRoom = 4096;
  cached.SetCacheBytes(kRoom);
  // Queries that differ only in the column, the number, the condition or
  // the text: each keeps its own reply, the values as the service sends
  // them.
  const ServiceQuery queries[] = {
      {Table::Zuo, "zuo", Condition::Dynasty, 6, 0, ""},      {Table::Zuo, "z_id", Condition::Dynasty, 6, 0, ""},
      {Table::Zuo, "zuo", Condition::Dynasty, 7, 0, ""},      TitleQuery("content", "春"),
      TitleQuery("title", "春"),                              TitleQuery("content", "春望"),
      {Table::Sys, "zhuangtai", Condition::Setting, 0, 0, "gonggao3"},
  };
  for (int round = 0; round < 3; ++round)
    for (const ServiceQuery& q : queries) {
      std::vector<std::string> values;
      ASSERT_TRUE(plain.Run(q, values));
      std::string expected, got;
      for (const auto& v : values) expected += net::ReplySeparator() + gbk::Lit(v);
      ASSERT_TRUE(cached.Reply(q, got));
      EXPECT_EQ(got, expected) << TableName(q.table) << " " << q.column << " " << U(q.text);
      EXPECT_LE(cached.CachedBytes(), kRoom);
    }
  EXPECT_GT(cached.CachedBytes(), 0u);
  cached.SetCacheBytes(0);
  EXPECT_EQ(cached.CachedBytes(), 0u);
}

}  // namespace
}  // namespace heduo::server
