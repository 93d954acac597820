// The poem collection heduo-data-server serves: an SQLite file with tables
// zuo (zuo, z_id, n_id), poem (title, content, id1, id2) and sys (gongneng,
// zhuangtai), texts in UTF-8. The server opens it read-only and runs only
// its own prepared statements.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/statement_parser.h"

struct sqlite3;

namespace heduo::server {

// Replies hold at most this many values (poem texts: kMaxContentRows), so
// that a title matched by almost everything cannot make a huge reply; the
// client reads only the first poem text.
inline constexpr int kMaxRows = 50000;
inline constexpr int kMaxContentRows = 200;

// The schema, as the import tool creates it.
extern const char* const kPoemSchema;

class PoemDatabase {
 public:
  PoemDatabase() = default;
  ~PoemDatabase();
  PoemDatabase(const PoemDatabase&) = delete;
  PoemDatabase& operator=(const PoemDatabase&) = delete;

  // Opens the file read-only and checks the three tables; false with
  // Error() set otherwise.
  bool Open(const std::filesystem::path& file);
  const std::string& Error() const { return error_; }

  // The values of the query's column for every matching record, in record
  // order, as UTF-8 texts; false when the database failed.
  bool Run(const ServiceQuery& query, std::vector<std::string>& values);

 private:
  sqlite3* acquire();
  void release(sqlite3* db);

  std::filesystem::path file_;
  std::mutex mutex_;
  std::vector<sqlite3*> idle_;  // one connection per concurrent request
  std::string error_;
};

}  // namespace heduo::server
