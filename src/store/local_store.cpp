#include "store/local_store.h"

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <map>
#include <system_error>

#include "resources/resources.h"
#include "engine/text_ops.h"

namespace heduo::store {
namespace {

// Bumped whenever the reference tables' layout changes; together with a hash
// of the built-in data it decides when SC and N81 are refilled.
constexpr int kReferenceLayout = 1;

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) {
    rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
  sqlite3_stmt* Get() const { return stmt_; }
  bool Bind(int index, std::string_view utf8) {
    return sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// SQLite's message with the system's reason behind an I/O failure
// ("disk I/O error (File too large)").
std::string ErrorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  if ((sqlite3_errcode(db) & 0xFF) == SQLITE_IOERR || (sqlite3_errcode(db) & 0xFF) == SQLITE_CANTOPEN ||
      (sqlite3_errcode(db) & 0xFF) == SQLITE_FULL)
    if (const int err = sqlite3_system_errno(db); err != 0) text += std::string(" (") + std::strerror(err) + ")";
  return text;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

GbkText ToGbk(std::string_view utf8) {
  if (auto g = gbk::FromUtf8(utf8)) return *g;
  return gbk::Lit(utf8);
}

bool IsIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return !(name[0] >= '0' && name[0] <= '9');
}

std::string DataHash() {
  const std::size_t h = std::hash<std::string_view>{}(resources::ScTsv()) ^
                        (std::hash<std::string_view>{}(resources::N81Tsv()) * 31u);
  return std::to_string(kReferenceLayout) + ":" + std::to_string(h);
}

}  // namespace

LocalStore::~LocalStore() { CloseStore(); }

bool LocalStore::OpenStore(const std::filesystem::path& file) {
  CloseStore();
  lastError_.clear();
  damage_.clear();
  scSound_ = n81Sound_ = false;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Never through a symbolic link (its target would take our tables), and
  // only a plain file or none yet.
  const auto status = std::filesystem::symlink_status(file, ec);
  if (!ec && std::filesystem::is_symlink(status)) {
    lastError_ = "the local store " + file.string() + " is a symbolic link: not opened (本地数据文件是符号链接，未打开)";
    return false;
  }
  if (!ec && status.type() != std::filesystem::file_type::not_found && !std::filesystem::is_regular_file(status)) {
    lastError_ = "the local store " + file.string() + " is not a regular file: not opened (本地数据文件不是普通文件，未打开)";
    return false;
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                                                SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    lastError_ = "cannot open the local store " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  sqlite3_busy_timeout(db_, 2000);
  const auto unusable = [&](const std::string& why) {
    lastError_ = "the local store " + file.string() + " is not usable: " + why;
    CloseStore();
    return false;
  };
  // A rollback journal with full syncs: a saved record survives a crash or a
  // power cut.
  if (!Exec(db_, "PRAGMA journal_mode=DELETE") || !Exec(db_, "PRAGMA synchronous=FULL"))
    return unusable(ErrorText(db_));
  const std::optional<std::string> complaint = QuickCheck();
  if (!complaint) return unusable(lastError_);
  if (!complaint->empty()) {
    // Nothing is written to a damaged file; the reference data comes from
    // the program itself.
    NoteDamage(file, "完整性检查未通过（" + *complaint + "）");
    return true;
  }
  std::string why;
  int code = SQLITE_OK;
  if (!PrepareSchema(why, code)) {
    if ((code & 0xFF) != SQLITE_CORRUPT) return unusable(why);
    NoteDamage(file, "读取时出错（" + why + "）");
    return true;
  }
  VerifyReferenceTables(file);
  return true;
}

void LocalStore::CloseStore() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::optional<std::string> LocalStore::QuickCheck() {
  Statement check(db_, "PRAGMA quick_check(5)");
  if (!check.Ok()) {
    lastError_ = ErrorText(db_);
    return std::nullopt;
  }
  std::string complaint;
  int rc;
  while ((rc = sqlite3_step(check.Get())) == SQLITE_ROW) {
    std::string line = ColumnText(check.Get(), 0);
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    if (line != "ok") complaint += (complaint.empty() ? "" : "; ") + line;
  }
  if (rc != SQLITE_DONE) {
    // A check that stumbles over a damaged page has found the damage.
    if ((rc & 0xFF) == SQLITE_CORRUPT) return std::string(sqlite3_errmsg(db_));
    lastError_ = ErrorText(db_);
    return std::nullopt;
  }
  return complaint.size() > 300 ? complaint.substr(0, 300) + "..." : complaint;
}

void LocalStore::NoteDamage(const std::filesystem::path& file, const std::string& what) {
  damage_ = "本地数据库 " + file.string() + " 已损坏：" + what +
            "。三才评分和数理解释改用程序内置的数据，分数不受影响；收藏的名字可能不全，请备份这个文件。";
}

namespace {

// The rows of a built-in table by their key (the first column), as the
// store holds them.
std::map<std::string, std::vector<std::string>> BuiltInRows(std::string_view tsv, std::size_t columns) {
  std::map<std::string, std::vector<std::string>> rows;
  resources::ForEachTsvRow(tsv, [&](std::string_view line) {
    const auto f = resources::SplitTabs<5>(line);
    rows[std::string(f[0])] = std::vector<std::string>(f.begin() + 1, f.begin() + static_cast<std::ptrdiff_t>(columns));
  });
  return rows;
}

// Empty when the statement's rows (key first) are exactly the built-in rows;
// else what is wrong.
std::string CompareWithBuiltIn(sqlite3* db, const char* sql, std::string_view tsv, std::size_t columns) {
  const auto want = BuiltInRows(tsv, columns);
  Statement st(db, sql);
  if (!st.Ok()) return "无法读取（" + std::string(sqlite3_errmsg(db)) + "）";
  std::size_t count = 0, differing = 0;
  int rc;
  while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
    ++count;
    const auto it = want.find(ColumnText(st.Get(), 0));
    bool same = it != want.end();
    for (std::size_t c = 1; same && c < columns; ++c) same = ColumnText(st.Get(), static_cast<int>(c)) == it->second[c - 1];
    if (!same) ++differing;
  }
  if (rc != SQLITE_DONE) return "读到第 " + std::to_string(count + 1) + " 行时出错（" + sqlite3_errmsg(db) + "）";
  if (count != want.size())
    return "有 " + std::to_string(count) + " 行，应为 " + std::to_string(want.size()) + " 行";
  if (differing) return std::to_string(differing) + " 行与程序内置的不一致";
  return {};
}

}  // namespace

void LocalStore::VerifyReferenceTables(const std::filesystem::path& file) {
  const std::string sc =
      CompareWithBuiltIn(db_, "SELECT title, caption, verdict, explanation FROM SC", resources::ScTsv(), 4);
  const std::string n81 =
      CompareWithBuiltIn(db_, "SELECT num, meaning, class, jiye, hanyi FROM N81", resources::N81Tsv(), 5);
  scSound_ = sc.empty();
  n81Sound_ = n81.empty();
  std::string what;
  if (!sc.empty()) what = "三才表" + sc;
  if (!n81.empty()) what += (what.empty() ? "" : "；") + std::string("数理表") + n81;
  if (!what.empty()) NoteDamage(file, what);
}

bool LocalStore::PrepareSchema(std::string& why, int& code) {
  // The first failure's message, taken before anything else (a rollback
  // above all) replaces it.
  const auto check = [&](bool ok) {
    if (!ok && why.empty()) {
      why = ErrorText(db_);
      code = sqlite3_extended_errcode(db_);
    }
    return ok;
  };
  if (!check(Exec(db_, "BEGIN IMMEDIATE"))) return false;
  bool ok = check(Exec(db_,
                       "CREATE TABLE IF NOT EXISTS mz (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
                       "CREATE TABLE IF NOT EXISTS SC (id INTEGER PRIMARY KEY, caption TEXT, verdict TEXT,"
                       " explanation TEXT, title TEXT UNIQUE);"
                       "CREATE TABLE IF NOT EXISTS N81 (id INTEGER PRIMARY KEY, meaning TEXT, class TEXT,"
                       " jiye TEXT, hanyi TEXT, num TEXT UNIQUE);"
                       "CREATE TABLE IF NOT EXISTS heduo_meta (key TEXT PRIMARY KEY, value TEXT);"
                       "CREATE TABLE IF NOT EXISTS heduo_picked (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT,"
                       " surname_length INTEGER, score INTEGER);"
                       "CREATE TABLE IF NOT EXISTS heduo_mz_family (name BLOB PRIMARY KEY, chars INTEGER);"));
  std::string stored;
  if (ok) {
    Statement q(db_, "SELECT value FROM heduo_meta WHERE key='reference_data'");
    ok = check(q.Ok());
    if (ok) {
      const int rc = sqlite3_step(q.Get());
      ok = check(rc == SQLITE_ROW || rc == SQLITE_DONE);
      if (rc == SQLITE_ROW) stored = ColumnText(q.Get(), 0);
    }
  }
  const std::string wanted = DataHash();
  if (ok && stored != wanted) {
    ok = check(Exec(db_, "DELETE FROM SC; DELETE FROM N81;"));
    Statement sc(db_, "INSERT INTO SC (caption, verdict, explanation, title) VALUES (?, ?, ?, ?)");
    ok = ok && check(sc.Ok());
    Statement n81(db_, "INSERT INTO N81 (meaning, class, jiye, hanyi, num) VALUES (?, ?, ?, ?, ?)");
    ok = ok && check(n81.Ok());
    if (ok) {
      resources::ForEachTsvRow(resources::ScTsv(), [&](std::string_view line) {
        const auto f = resources::SplitTabs<4>(line);
        sqlite3_reset(sc.Get());
        ok = ok && check(sc.Bind(1, f[1]) && sc.Bind(2, f[2]) && sc.Bind(3, f[3]) && sc.Bind(4, f[0]) &&
                         sqlite3_step(sc.Get()) == SQLITE_DONE);
      });
      resources::ForEachTsvRow(resources::N81Tsv(), [&](std::string_view line) {
        const auto f = resources::SplitTabs<5>(line);
        sqlite3_reset(n81.Get());
        ok = ok && check(n81.Bind(1, f[1]) && n81.Bind(2, f[2]) && n81.Bind(3, f[3]) && n81.Bind(4, f[4]) &&
                         n81.Bind(5, f[0]) && sqlite3_step(n81.Get()) == SQLITE_DONE);
      });
    }
    if (ok) {
      Statement meta(db_, "INSERT OR REPLACE INTO heduo_meta (key, value) VALUES ('reference_data', ?)");
      ok = check(meta.Ok() && meta.Bind(1, wanted) && sqlite3_step(meta.Get()) == SQLITE_DONE);
    }
  }
  if (!ok) {
    Exec(db_, "ROLLBACK");
    return false;
  }
  return check(Exec(db_, "COMMIT"));
}

bool RecordSet::Fail(std::string message) const {
  if (store_) store_->SetError(std::move(message));
  return false;
}

bool RecordSet::OpenRecords(std::string_view source, SourceKind kind, const std::vector<GbkText>& params) {
  return Open(source, kind, params, true);
}

bool RecordSet::OpenForAppend(std::string_view table) { return Open(table, SourceKind::Table, {}, false); }

bool RecordSet::Open(std::string_view source, SourceKind kind, const std::vector<GbkText>& params, bool withRows) {
  CloseRecords();
  if (!store_ || !store_->IsOpen()) return Fail("the local store is not open");
  std::string sql;
  if (kind == SourceKind::Table) {
    if (!IsIdentifier(source)) return Fail("not a table name: " + std::string(source));
    sql = "SELECT rowid, * FROM \"" + std::string(source) + "\"" + (withRows ? " ORDER BY rowid" : " LIMIT 0");
  } else {
    sql = std::string(source);
  }
  Statement st(store_->Handle(), sql);
  if (!st.Ok()) return Fail(sqlite3_errmsg(store_->Handle()));
  for (std::size_t i = 0; i < params.size(); ++i)
    if (!st.Bind(static_cast<int>(i) + 1, gbk::ToUtf8(params[i]))) return Fail(sqlite3_errmsg(store_->Handle()));
  const int first = kind == SourceKind::Table ? 1 : 0;
  const int count = sqlite3_column_count(st.Get());
  columns_.clear();
  for (int c = first; c < count; ++c) columns_.emplace_back(sqlite3_column_name(st.Get(), c));
  int rc;
  while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
    Row row;
    if (kind == SourceKind::Table) row.rowid = sqlite3_column_int64(st.Get(), 0);
    for (int c = first; c < count; ++c) row.fields.push_back(ToGbk(ColumnText(st.Get(), c)));
    row.dirty.assign(row.fields.size(), false);
    rows_.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    rows_.clear();
    return Fail(sqlite3_errmsg(store_->Handle()));
  }
  table_ = kind == SourceKind::Table ? std::string(source) : std::string();
  current_ = 0;
  open_ = true;
  return true;
}

GbkText RecordSet::ReadField(int position) const {
  if (!open_ || current_ >= rows_.size() || position < 0) return {};
  const auto& fields = rows_[current_].fields;
  return static_cast<std::size_t>(position) < fields.size() ? fields[static_cast<std::size_t>(position)] : GbkText();
}

bool RecordSet::AddRecord() {
  if (!open_ || table_.empty()) return Fail("records can only be added to a table");
  Row row;
  row.isNew = true;
  row.fields.assign(columns_.size(), GbkText());
  row.dirty.assign(columns_.size(), false);
  rows_.push_back(std::move(row));
  current_ = rows_.size() - 1;
  return true;
}

bool RecordSet::WriteField(int position, const GbkText& value) {
  if (!open_ || table_.empty() || current_ >= rows_.size()) return Fail("there is no current record to write");
  if (position <= 0 || static_cast<std::size_t>(position) >= columns_.size())
    return Fail("no writable field at position " + std::to_string(position));
  if (!gbk::IsValid(value)) return Fail("the text is not valid GBK");
  Row& row = rows_[current_];
  row.fields[static_cast<std::size_t>(position)] = value;
  row.dirty[static_cast<std::size_t>(position)] = true;
  return true;
}

bool RecordSet::SaveRecord() {
  if (!open_ || current_ >= rows_.size()) return open_;  // nothing pending
  Row& row = rows_[current_];
  std::vector<std::size_t> changed;
  for (std::size_t c = 0; c < row.dirty.size(); ++c)
    if (row.dirty[c]) changed.push_back(c);
  if (!row.isNew && changed.empty()) return true;
  if (!store_ || !store_->IsOpen()) return Fail("the local store is not open");
  std::string sql;
  if (row.isNew && changed.empty()) {
    sql = "INSERT INTO \"" + table_ + "\" DEFAULT VALUES";
  } else if (row.isNew) {
    std::string names, values;
    for (std::size_t k = 0; k < changed.size(); ++k) {
      names += (k ? ", \"" : "\"") + columns_[changed[k]] + "\"";
      values += k ? ", ?" : "?";
    }
    sql = "INSERT INTO \"" + table_ + "\" (" + names + ") VALUES (" + values + ")";
  } else {
    sql = "UPDATE \"" + table_ + "\" SET ";
    for (std::size_t k = 0; k < changed.size(); ++k) sql += (k ? ", \"" : "\"") + columns_[changed[k]] + "\" = ?";
    sql += " WHERE rowid = ?";
  }
  Statement st(store_->Handle(), sql);
  if (!st.Ok()) return Fail(sqlite3_errmsg(store_->Handle()));
  int index = 1;
  for (std::size_t c : changed) st.Bind(index++, gbk::ToUtf8(row.fields[c]));
  if (!row.isNew) sqlite3_bind_int64(st.Get(), index, row.rowid);
  if (sqlite3_step(st.Get()) != SQLITE_DONE) return Fail(sqlite3_errmsg(store_->Handle()));
  if (row.isNew) {
    row.rowid = sqlite3_last_insert_rowid(store_->Handle());
    row.fields[0] = gbk::Number(row.rowid);
  }
  row.isNew = false;
  row.dirty.assign(row.dirty.size(), false);
  return true;
}

bool RecordSet::DeleteCurrent() {
  if (!open_ || table_.empty() || current_ >= rows_.size()) return Fail("there is no current record to delete");
  if (!store_ || !store_->IsOpen()) return Fail("the local store is not open");
  Row& row = rows_[current_];
  if (!row.isNew) {
    Statement st(store_->Handle(), "DELETE FROM \"" + table_ + "\" WHERE rowid = ?");
    if (!st.Ok()) return Fail(sqlite3_errmsg(store_->Handle()));
    sqlite3_bind_int64(st.Get(), 1, row.rowid);
    if (sqlite3_step(st.Get()) != SQLITE_DONE) return Fail(sqlite3_errmsg(store_->Handle()));
  }
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(current_));
  return true;
}

bool RecordSet::DeleteAll() {
  if (!open_ || table_.empty()) return Fail("delete-all needs a record set opened on a table");
  if (!store_ || !store_->IsOpen()) return Fail("the local store is not open");
  const std::string sql = "DELETE FROM \"" + table_ + "\"";
  if (!Exec(store_->Handle(), sql.c_str())) return Fail(sqlite3_errmsg(store_->Handle()));
  Statement count(store_->Handle(), "SELECT count(*) FROM \"" + table_ + "\"");
  if (!count.Ok() || sqlite3_step(count.Get()) != SQLITE_ROW) return Fail(sqlite3_errmsg(store_->Handle()));
  rows_.clear();
  current_ = 0;
  return sqlite3_column_int64(count.Get(), 0) == 0;
}

void RecordSet::CloseRecords() {
  open_ = false;
  rows_.clear();
  columns_.clear();
  table_.clear();
  current_ = 0;
}

engine::ThreeTalentTable LoadThreeTalentTable(LocalStore& store) {
  if (!store.IsOpen()) return engine::ThreeTalentTable();
  if (!store.ThreeTalentsSound()) return engine::BuiltInThreeTalentTable();
  std::map<GbkText, engine::ThreeTalentReading> rows;
  Statement st(store.Handle(), "SELECT title, caption, verdict, explanation FROM SC");
  static const std::vector<std::pair<GbkText, GbkText>> breaks = {{"<BR>", "\r\n"}, {"<br />", "\r\n"}};
  int rc = SQLITE_ERROR;
  while (st.Ok() && (rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
    rows[ToGbk(ColumnText(st.Get(), 0))] = {ToGbk(ColumnText(st.Get(), 1)), ToGbk(ColumnText(st.Get(), 2)),
                                            engine::ReplacePairs(ToGbk(ColumnText(st.Get(), 3)), breaks)};
  }
  // The table was read in full when the store opened; a read failing now
  // (the disk giving way) must not leave scoring with part of it.
  if (rc != SQLITE_DONE) {
    store.SetError("the three-talent table cannot be read: " + std::string(sqlite3_errmsg(store.Handle())));
    return engine::BuiltInThreeTalentTable();
  }
  return engine::ThreeTalentTable(std::move(rows));
}

std::array<GbkText, 5> ReadNumberMeaningRow(LocalStore& store, std::string_view number) {
  std::array<GbkText, 5> out;
  if (store.IsOpen() && !store.NumberMeaningsSound()) {
    static const auto builtIn = BuiltInRows(resources::N81Tsv(), 5);
    if (const auto it = builtIn.find(std::string(number)); it != builtIn.end())
      for (std::size_t k = 1; k <= 4; ++k) out[k] = ToGbk(it->second[k - 1]);
    return out;
  }
  RecordSet rs;
  rs.BindRecords(store);
  if (rs.OpenRecords("SELECT * FROM N81 WHERE num = ?", SourceKind::Statement, {GbkText(number)}))
    for (int k = 1; k <= 4; ++k) out[static_cast<std::size_t>(k)] = rs.ReadField(k);
  return out;
}

}  // namespace heduo::store
