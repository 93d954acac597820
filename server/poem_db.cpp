#include "server/poem_db.h"

#include <sqlite3.h>

namespace heduo::server {

const char* const kPoemSchema = R"sql(
CREATE TABLE zuo (zuo TEXT NOT NULL, z_id INTEGER NOT NULL, n_id INTEGER NOT NULL);
CREATE TABLE poem (title TEXT NOT NULL, content TEXT NOT NULL, id1 INTEGER NOT NULL, id2 INTEGER NOT NULL);
CREATE TABLE sys (gongneng TEXT NOT NULL, zhuangtai TEXT NOT NULL);
CREATE INDEX zuo_dynasty ON zuo (n_id);
CREATE INDEX poem_poet ON poem (id1, id2);
CREATE INDEX sys_key ON sys (gongneng);
)sql";

namespace {

sqlite3* openReadOnly(const std::filesystem::path& file, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "cannot open the collection";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  // Belt and braces: nothing this connection runs may write.
  sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
  return db;
}

std::string sqlFor(const ServiceQuery& q) {
  // The column comes from the parser's fixed list of column names.
  std::string sql = "SELECT " + q.column + " FROM " + TableName(q.table) + " WHERE ";
  switch (q.condition) {
    case Condition::Dynasty:
      sql += "n_id = ?1";
      break;
    case Condition::DynastyAndPoet:
      sql += "id1 = ?1 AND id2 = ?2";
      break;
    case Condition::TitleContains:
      sql += "instr(title, ?3) > 0";
      break;
    case Condition::Setting:
      sql += "gongneng = ?3";
      break;
  }
  sql += " ORDER BY rowid LIMIT ?4";
  return sql;
}

}  // namespace

PoemDatabase::~PoemDatabase() {
  for (sqlite3* db : idle_) sqlite3_close(db);
}

bool PoemDatabase::Open(const std::filesystem::path& file) {
  file_ = file;
  if (!std::filesystem::is_regular_file(file)) {
    error_ = "no collection file at " + file.string();
    return false;
  }
  sqlite3* db = openReadOnly(file, error_);
  if (!db) return false;
  // Preparing a statement over every column checks that the tables are
  // there with the columns the queries need.
  for (const char* check : {"SELECT zuo, z_id, n_id FROM zuo", "SELECT title, content, id1, id2 FROM poem",
                            "SELECT gongneng, zhuangtai FROM sys"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, check, -1, &stmt, nullptr) != SQLITE_OK) {
      error_ = file.string() + " is not a poem collection: " + sqlite3_errmsg(db);
      sqlite3_close(db);
      return false;
    }
    sqlite3_finalize(stmt);
  }
  release(db);
  return true;
}

sqlite3* PoemDatabase::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      sqlite3* db = idle_.back();
      idle_.pop_back();
      return db;
    }
  }
  std::string error;
  return openReadOnly(file_, error);
}

void PoemDatabase::release(sqlite3* db) {
  std::lock_guard lock(mutex_);
  idle_.push_back(db);
}

bool PoemDatabase::Run(const ServiceQuery& q, std::vector<std::string>& values) {
  values.clear();
  sqlite3* db = acquire();
  if (!db) return false;
  sqlite3_stmt* stmt = nullptr;
  bool ok = sqlite3_prepare_v3(db, sqlFor(q).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_stmt_readonly(stmt);
  if (ok) {
    sqlite3_bind_int64(stmt, 1, q.a);
    sqlite3_bind_int64(stmt, 2, q.b);
    const std::string text = gbk::toUtf8(q.text);
    sqlite3_bind_text(stmt, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 4, q.column == "content" ? kMaxContentRows : kMaxRows);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      values.emplace_back(v ? v : "");
    }
    ok = rc == SQLITE_DONE;
  }
  sqlite3_finalize(stmt);
  release(db);
  return ok;
}

}  // namespace heduo::server
