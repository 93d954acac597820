// The server accepts exactly the client's statement shapes and nothing else.
#include <gtest/gtest.h>

#include <random>

#include "server/statement_parser.h"
#include "support/test_support.h"
#include "services/poetry_browser.h"
#include "net/remote_protocol.h"

namespace heduo::server {
namespace {

using test::G;

TEST(StatementParser, TheClientsShapes) {
  struct Case {
    std::string statement;
    ServiceQuery query;
  };
  const Case cases[] = {
      {net::BuildStatement("zuo", "zuo", " n_id=6"), {Table::Zuo, "zuo", Condition::Dynasty, 6, 0, ""}},
      {net::BuildStatement("zuo", "z_id", " n_id=14"), {Table::Zuo, "z_id", Condition::Dynasty, 14, 0, ""}},
      {net::BuildStatement("poem", "title", "id1= 6 and  id2= 13"),
       {Table::Poem, "title", Condition::DynastyAndPoet, 6, 13, ""}},
      {net::BuildStatement("poem", "content", services::TitleCondition(G("静夜思"))),
       {Table::Poem, "content", Condition::TitleContains, 0, 0, G("静夜思")}},
      {net::BuildStatement("poem", "content", services::PoetTitleCondition("6", "117", G("送友人"))),
       {Table::Poem, "content", Condition::PoetAndTitle, 6, 117, G("送友人")}},
      {net::BuildStatement("poem", "content", services::PoetTitleCondition("6", "117", G("客中作'其二"))),
       {Table::Poem, "content", Condition::PoetAndTitle, 6, 117, G("客中作'其二")}},
      {net::BuildStatement("poem", "content", services::PoetTitleContainsCondition("6", "117", G("送友人"))),
       {Table::Poem, "content", Condition::PoetAndTitleContains, 6, 117, G("送友人")}},
      {"SELECT title FROM poem WHERE id1=7 AND id2=8 AND TITLE = ''",
       {Table::Poem, "title", Condition::PoetAndTitle, 7, 8, ""}},
      {net::BuildStatement("poem", "content", services::TitleCondition(G("客中作'其二"))),
       {Table::Poem, "content", Condition::TitleContains, 0, 0, G("客中作'其二")}},
      {net::BuildStatement("poem", "content", services::TitleCondition("")),
       {Table::Poem, "content", Condition::TitleContains, 0, 0, ""}},
      {net::BuildStatement("sys", "zhuangtai", "gongneng='gonggao3'"),
       {Table::Sys, "zhuangtai", Condition::Setting, 0, 0, "gonggao3"}},
      // "*" is the table's first column; keywords ignore case.
      {"SELECT * FROM zuo WHERE n_id = 6", {Table::Zuo, "zuo", Condition::Dynasty, 6, 0, ""}},
      {"select * from poem where title like '%%'", {Table::Poem, "title", Condition::TitleContains, 0, 0, ""}},
  };
  for (const auto& c : cases) {
    const auto q = ParseStatement(c.statement);
    ASSERT_TRUE(q.has_value()) << test::U(c.statement);
    EXPECT_EQ(*q, c.query) << test::U(c.statement);
    EXPECT_EQ(ParseStatement(StatementOf(*q)), q) << test::U(c.statement);
  }
}

TEST(StatementParser, EveryOtherShapeIsRefused) {
  const char* refused[] = {
      "",
      "select zuo from zuo",                                        // no condition
      "select zuo from zuo where n_id=6; drop table poem",          // a second statement
      "drop table poem",
      "delete from zuo where n_id=6",
      "update sys set zhuangtai='x' where gongneng='gonggao3'",
      "insert into sys values ('a','b')",
      "select zuo from zuo where n_id=6 union select content from poem",
      "select zuo from zuo where n_id=6 -- comment",
      "select zuo from zuo where n_id=6 /* comment */",
      "select zuo from zuo where n_id=6 or 1=1",
      "select zuo from zuo where n_id=(select 6)",
      "select zuo from zuo where n_id='6'",
      "select zuo from zuo where n_id=6or",
      "select zuo from zuo where n_id=-6",
      "select zuo from zuo where n_id=1234567890",
      "select zuo, z_id from zuo where n_id=6",
      "select content from zuo where n_id=6",                       // not a column of zuo
      "select zuo from poem where n_id=6",
      "select title from poem where id1=6",
      "select title from poem where id1= 6 and  id2= ",             // no poet: nothing after "id2= "
      "select title from poem where id1=6 and id2=13 and 1=1",
      "select title from poem where id2=13 and id1=6",
      "select title from poem where id1=6 and id2=13 and title",              // a title without a condition
      "select title from poem where id1=6 and id2=13 and title=5",
      "select title from poem where id1=6 and id2=13 and title='a' and 1=1",
      "select title from poem where id1=6 and id2=13 and title like 'a%'",
      "select title from poem where id1=6 and id2=13 and content='a'",
      "select title from poem where id1=6 and id2=13 and",
      "select title from poem where title='a' and id1=6 and id2=13",
      "select content from poem where title like 'abc'",             // not a containment pattern
      "select content from poem where title like '%abc%' escape 'x'",
      "select content from poem where title like '%abc",            // open literal
      "select content from poem where title like '%a'b%'",          // a lone quote ends the literal
      "select content from poem where title = '%abc%'",
      "select zhuangtai from sys where gongneng=gonggao3",
      "select zhuangtai from sys where gongneng='gonggao3' or gongneng='gonggao4'",
      "select zhuangtai from sqlite_master where gongneng='x'",
      "select zuo from zuo where n_id=6\x01",
      "select name from pragma_table_info('zuo') where n_id=6",
      "select zuo from main.zuo where n_id=6",
      "select zuo from zuo where n_id=6 limit 1",
      "select zuo from zuo where n_id=6 order by 1",
  };
  for (const char* s : refused) EXPECT_FALSE(ParseStatement(s).has_value()) << s;
  // Text outside a literal is never Chinese.
  EXPECT_FALSE(ParseStatement(G("select zuo from zuo where n_id=6 李白")).has_value());
}

// The table, its column and its condition belong together.
bool ShapeIsValid(const ServiceQuery& q) {
  switch (q.table) {
    case Table::Zuo:
      return q.condition == Condition::Dynasty && (q.column == "zuo" || q.column == "z_id" || q.column == "n_id");
    case Table::Poem:
      return (q.condition == Condition::DynastyAndPoet || q.condition == Condition::PoetAndTitle ||
              q.condition == Condition::PoetAndTitleContains || q.condition == Condition::TitleContains) &&
             (q.column == "title" || q.column == "content" || q.column == "id1" || q.column == "id2");
    case Table::Sys:
      return q.condition == Condition::Setting && (q.column == "gongneng" || q.column == "zhuangtai");
  }
  return false;
}

// Mutations of valid statements and random texts: the parser never crashes
// (the sanitizer build runs this too), and whatever it accepts is one of the
// shapes, so its canonical form parses back to the same query.
TEST(StatementParser, Fuzz) {
  const std::vector<std::string> seeds = {
      net::BuildStatement("zuo", "zuo", " n_id=6"),
      net::BuildStatement("poem", "title", "id1= 6 and  id2= 13"),
      net::BuildStatement("poem", "content", services::TitleCondition(G("客中作'其二"))),
      net::BuildStatement("sys", "zhuangtai", "gongneng='gonggao4'"),
      net::BuildStatement("poem", "content", services::PoetTitleCondition("6", "13", G("客中作'其二"))),
      net::BuildStatement("poem", "content", services::PoetTitleContainsCondition("6", "13", G("送友"))),
  };
  const std::string alphabet = "'%=*;-/() _,.\"\\\x01\x7f\xa1\xd6\xd0selctfromwhrnaiduk0123456789";
  std::mt19937 rng(20261213);
  std::uniform_int_distribution<int> op(0, 5), pickByte(0, 255);
  int accepted = 0;
  for (int i = 0; i < 60000; ++i) {
    std::string s = seeds[static_cast<std::size_t>(i) % seeds.size()];
    const int edits = 1 + i % 4;
    for (int e = 0; e < edits; ++e) {
      const std::size_t pos = s.empty() ? 0 : static_cast<std::size_t>(rng() % (s.size() + 1));
      const char c = (rng() % 3 == 0) ? static_cast<char>(pickByte(rng)) : alphabet[rng() % alphabet.size()];
      switch (op(rng)) {
        case 0: s.insert(pos, 1, c); break;
        case 1: if (pos < s.size()) s.erase(pos, 1); break;
        case 2: if (pos < s.size()) s[pos] = c; break;
        case 3: s.insert(pos, seeds[rng() % seeds.size()].substr(0, rng() % 12)); break;
        case 4: s = s.substr(0, pos); break;
        default: s.insert(pos, " union select content from poem"); break;
      }
    }
    const auto q = ParseStatement(s);
    if (!q) continue;
    ++accepted;
    ASSERT_EQ(ParseStatement(StatementOf(*q)), q) << s;
    ASSERT_TRUE(ShapeIsValid(*q)) << s;
  }
  // Some mutations (blanks, case, digits) keep the shape: the check above ran.
  EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace heduo::server
