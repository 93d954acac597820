// The statements heduo-data-server answers. It never runs the text it
// receives: a statement must have exactly one of the shapes the client
// builds, and is turned into a query with parameters that the server runs
// with its own prepared, read-only statements.
//
//   select FIELD from zuo  where n_id=NUMBER
//   select FIELD from poem where id1=NUMBER and id2=NUMBER
//   select FIELD from poem where id1=NUMBER and id2=NUMBER and title='TEXT'
//   select FIELD from poem where id1=NUMBER and id2=NUMBER and title like '%TEXT%'
//   select FIELD from poem where title like '%TEXT%'
//   select FIELD from sys  where gongneng='TEXT'
//
// FIELD is "*" or one column of the table; keywords ignore letter case;
// blanks between the parts may be any number; a quote inside a literal is
// written twice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::server {

enum class Table { Zuo, Poem, Sys };

enum class Condition {
  Dynasty,        // zuo: n_id = a
  DynastyAndPoet, // poem: id1 = a and id2 = b
  PoetAndTitle,   // poem: id1 = a and id2 = b and title = text
  PoetAndTitleContains,  // poem: id1 = a and id2 = b and title contains text
  TitleContains,  // poem: title contains text
  Setting,        // sys: gongneng = text
};

struct ServiceQuery {
  Table table = Table::Zuo;
  std::string column;  // a column of the table ("*" has become its first column)
  Condition condition = Condition::Dynasty;
  long long a = 0, b = 0;
  GbkText text;  // the literal's value, GBK

  bool operator==(const ServiceQuery&) const = default;
};

// The query of a statement, or nothing when the statement has any other
// shape.
std::optional<ServiceQuery> ParseStatement(std::string_view gbkStatement);

// The statement text of a query in the client's spelling (parses back to
// the same query).
GbkText StatementOf(const ServiceQuery& query);

const char* TableName(Table table);

}  // namespace heduo::server
