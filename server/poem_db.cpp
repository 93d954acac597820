#include "server/poem_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "net/remote_protocol.h"

namespace heduo::server {

const char* const kPoemSchema = R"sql(
CREATE TABLE zuo (zuo TEXT NOT NULL, z_id INTEGER NOT NULL, n_id INTEGER NOT NULL);
CREATE TABLE poem (title TEXT NOT NULL, content TEXT NOT NULL, id1 INTEGER NOT NULL, id2 INTEGER NOT NULL);
CREATE TABLE poem_book (book INTEGER PRIMARY KEY, first_poem INTEGER NOT NULL, last_poem INTEGER NOT NULL);
CREATE TABLE sys (gongneng TEXT NOT NULL, zhuangtai TEXT NOT NULL);
CREATE TABLE title_gram (gram INTEGER PRIMARY KEY, n INTEGER NOT NULL, poems BLOB NOT NULL);
CREATE INDEX zuo_dynasty ON zuo (n_id);
CREATE INDEX poem_poet ON poem (id1, id2);
CREATE INDEX poem_poet_title ON poem (id1, id2, title);
CREATE INDEX sys_key ON sys (gongneng);
)sql";

namespace {

// How many keys of a text are looked up at most, and how many poem lists
// are intersected: enough to narrow any real title to a few poems.
constexpr std::size_t kMaxPatternKeys = 32;
constexpr std::size_t kMaxIntersected = 4;

// The code points of a UTF-8 text; a byte that starts no valid sequence
// stands for itself as 0xDC00 + byte (no title holds such a code point).
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= s.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!valid) {
      out.push_back(0xDC00 + b);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

void AddOnce(std::vector<long long>& keys, long long key) {
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

const char* const kGramCount = "SELECT n FROM title_gram WHERE gram = ?1";
const char* const kGramPoems = "SELECT poems FROM title_gram WHERE gram = ?1";

// The column comes from the parser's fixed list of column names. A
// collection without poem_poet_title (imported before it came) finds a
// title of a poet among the poet's poems through poem_poet.
std::string SqlFor(const ServiceQuery& q, bool poetTitleIndex = true) {
  const std::string& column = q.column;
  switch (q.condition) {
    case Condition::Dynasty:
      return "SELECT " + column + " FROM zuo INDEXED BY zuo_dynasty WHERE n_id = ?1 ORDER BY rowid LIMIT ?2";
    case Condition::DynastyAndPoet:
      return "SELECT " + column +
             " FROM poem INDEXED BY poem_poet WHERE id1 = ?1 AND id2 = ?2 ORDER BY rowid LIMIT ?3";
    case Condition::PoetAndTitle:
      return "SELECT " + column + " FROM poem INDEXED BY " + (poetTitleIndex ? "poem_poet_title" : "poem_poet") +
             " WHERE id1 = ?1 AND id2 = ?2 AND title = ?3 ORDER BY rowid LIMIT ?4";
    case Condition::PoetAndTitleContains:
      return "SELECT " + column +
             " FROM poem INDEXED BY poem_poet WHERE id1 = ?1 AND id2 = ?2 AND instr(title, ?3) > 0"
             " ORDER BY rowid LIMIT ?4";
    case Condition::Setting:
      return "SELECT " + column + " FROM sys INDEXED BY sys_key WHERE gongneng = ?1 ORDER BY rowid LIMIT ?2";
    case Condition::TitleContains:
      break;
  }
  // One poem of the title index's candidates: its value when its title
  // really contains the text, else NULL (the value is not read then).
  return "SELECT CASE WHEN instr(title, ?2) > 0 THEN " + column + " END FROM poem WHERE rowid = ?1";
}

// The empty text is in every title: the first poems. The import tool gives
// rowids from 1 on, so "rowid > 0" is every poem, read in rowid order.
std::string EveryPoemSql(const ServiceQuery& q) {
  return "SELECT " + q.column + " FROM poem WHERE rowid > 0 ORDER BY rowid LIMIT ?1";
}

sqlite3* OpenReadOnly(const std::filesystem::path& file, std::string& error) {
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

void AppendValue(sqlite3_stmt* stmt, std::vector<std::string>& values) {
  const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  values.emplace_back(v ? v : "");
}

}  // namespace

long long TitleGram(char32_t first) { return static_cast<long long>(first); }

long long TitleGram(char32_t first, char32_t second) {
  return (static_cast<long long>(first) + 1) << 21 | static_cast<long long>(second);
}

std::vector<long long> TitleKeys(std::string_view utf8Title) {
  const auto cps = CodePoints(utf8Title);
  std::vector<long long> keys;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    AddOnce(keys, TitleGram(cps[i]));
    if (i + 1 < cps.size()) AddOnce(keys, TitleGram(cps[i], cps[i + 1]));
  }
  return keys;
}

std::vector<long long> PatternKeys(std::string_view utf8Text) {
  const auto cps = CodePoints(utf8Text);
  std::vector<long long> keys;
  if (cps.size() == 1) keys.push_back(TitleGram(cps[0]));
  for (std::size_t i = 0; i + 1 < cps.size(); ++i) AddOnce(keys, TitleGram(cps[i], cps[i + 1]));
  return keys;
}

std::string EncodePoemList(const std::vector<long long>& rowids) {
  std::string out;
  long long previous = 0;
  for (const long long id : rowids) {
    auto delta = static_cast<unsigned long long>(id - previous);
    previous = id;
    do {
      const auto low = static_cast<unsigned char>(delta & 0x7F);
      delta >>= 7;
      out += static_cast<char>(delta ? low | 0x80 : low);
    } while (delta);
  }
  return out;
}

bool DecodePoemList(const void* bytes, std::size_t size, std::vector<long long>& rowids, std::size_t most) {
  rowids.clear();
  const auto* p = static_cast<const unsigned char*>(bytes);
  unsigned long long value = 0;
  int shift = 0;
  long long previous = 0;
  for (std::size_t i = 0; i < size && rowids.size() < most; ++i) {
    if (shift > 56) return false;
    value |= static_cast<unsigned long long>(p[i] & 0x7F) << shift;
    if (p[i] & 0x80) {
      shift += 7;
      continue;
    }
    previous += static_cast<long long>(value);
    rowids.push_back(previous);
    value = 0;
    shift = 0;
  }
  return shift == 0;
}

bool BuildTitleIndex(sqlite3* db, std::string& error) {
  std::unordered_map<long long, std::vector<long long>> lists;
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  bool ok = sqlite3_exec(db, "DELETE FROM title_gram", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT rowid, title FROM poem ORDER BY rowid", -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "INSERT INTO title_gram (gram, n, poems) VALUES (?1, ?2, ?3)", -1, &write,
                               nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
    const long long rowid = sqlite3_column_int64(read, 0);
    const auto* title = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
    for (const long long key : TitleKeys(title ? title : "")) lists[key].push_back(rowid);
  }
  ok = ok && rc == SQLITE_DONE;
  std::vector<long long> keys;
  keys.reserve(lists.size());
  for (const auto& entry : lists) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  for (std::size_t i = 0; ok && i < keys.size(); ++i) {
    const auto& ids = lists[keys[i]];
    const std::string bytes = EncodePoemList(ids);
    sqlite3_bind_int64(write, 1, keys[i]);
    sqlite3_bind_int64(write, 2, static_cast<long long>(ids.size()));
    sqlite3_bind_blob(write, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(write) == SQLITE_DONE;
    sqlite3_reset(write);
  }
  if (!ok) error = sqlite3_errmsg(db);
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  return ok;
}

const char* const kCountedTables[5] = {"zuo", "poem", "poem_book", "sys", "title_gram"};

bool RecordTableCounts(sqlite3* db, std::string& error) {
  std::string sql = "CREATE TABLE IF NOT EXISTS table_count (name TEXT PRIMARY KEY, rows INTEGER NOT NULL);"
                    "DELETE FROM table_count;";
  for (const char* table : kCountedTables)
    sql += std::string("INSERT INTO table_count (name, rows) SELECT '") + table + "', count(*) FROM " + table + ";";
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

std::vector<std::string> PoemDatabase::StatementsOf(const ServiceQuery& q, bool poetTitleIndex) {
  if (q.condition != Condition::TitleContains) return {SqlFor(q, poetTitleIndex)};
  return {kGramCount, kGramPoems, SqlFor(q), EveryPoemSql(q)};
}

// A read-only connection and the statements it has prepared.
struct PoemDatabase::Connection {
  sqlite3* db = nullptr;
  std::vector<std::pair<std::string, sqlite3_stmt*>> prepared;
  // Poem lists of the title index, kept from request to request so that
  // their memory is not mapped afresh each time.
  std::vector<long long> candidates, list, narrowed;

  ~Connection() {
    for (auto& entry : prepared) sqlite3_finalize(entry.second);
    sqlite3_close(db);
  }
  // The statement of the text, prepared once and reset for each use;
  // nullptr when it does not prepare or could write.
  sqlite3_stmt* Statement(const std::string& sql) {
    for (auto& [text, stmt] : prepared)
      if (text == sql) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
      }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK ||
        !sqlite3_stmt_readonly(stmt)) {
      sqlite3_finalize(stmt);
      return nullptr;
    }
    prepared.emplace_back(sql, stmt);
    return stmt;
  }
};

PoemDatabase::PoemDatabase() = default;
PoemDatabase::~PoemDatabase() = default;

bool PoemDatabase::Open(const std::filesystem::path& file) {
  file_ = file;
  if (!std::filesystem::is_regular_file(file)) {
    error_ = "no collection file at " + file.string();
    return false;
  }
  auto c = std::make_unique<Connection>();
  c->db = OpenReadOnly(file, error_);
  if (!c->db) return false;
  // Preparing a statement over every column checks that the tables are
  // there with the columns the queries need.
  for (const char* check : {"SELECT zuo, z_id, n_id FROM zuo", "SELECT title, content, id1, id2 FROM poem",
                            "SELECT gongneng, zhuangtai FROM sys"}) {
    if (!c->Statement(check)) {
      error_ = file.string() + " is not a poem collection: " + sqlite3_errmsg(c->db);
      return false;
    }
  }
  // The statements name their indexes: one that is missing fails here,
  // except the index of the poets' titles, which came later: without it a
  // title of a poet is searched among that poet's poems.
  poetTitleIndex_ = c->Statement("SELECT rowid FROM poem INDEXED BY poem_poet_title WHERE id1 = 0") != nullptr;
  const ServiceQuery shapes[] = {{Table::Zuo, "zuo", Condition::Dynasty, 0, 0, ""},
                                 {Table::Poem, "title", Condition::DynastyAndPoet, 0, 0, ""},
                                 {Table::Poem, "title", Condition::PoetAndTitle, 0, 0, ""},
                                 {Table::Poem, "title", Condition::PoetAndTitleContains, 0, 0, ""},
                                 {Table::Poem, "title", Condition::TitleContains, 0, 0, ""},
                                 {Table::Sys, "gongneng", Condition::Setting, 0, 0, ""}};
  for (const ServiceQuery& q : shapes)
    for (const std::string& sql : StatementsOf(q, poetTitleIndex_))
      if (!c->Statement(sql)) {
        error_ = file.string() + " lacks the indexes this server needs (" + sqlite3_errmsg(c->db) +
                 "): build it again with heduo-poem-import";
        return false;
      }
  Release(c.release());
  return true;
}

CollectionCheck PoemDatabase::Verify(const std::function<bool()>& stop) {
  Connection* c = Acquire();
  if (!c) {
    error_ = "cannot open " + file_.string();
    return CollectionCheck::Damaged;
  }
  struct Progress {
    const std::function<bool()>* stop;
    bool stopped = false;
  } progress{&stop};
  sqlite3_progress_handler(
      c->db, 100000,
      [](void* p) {
        auto& state = *static_cast<Progress*>(p);
        state.stopped = state.stopped || (*state.stop && (*state.stop)());
        return state.stopped ? 1 : 0;
      },
      &progress);
  const std::string damaged = file_.string() + " is damaged (";
  const std::string rebuild = "): build it again (./scripts/build-poems --force)";
  CollectionCheck verdict = CollectionCheck::Sound;
  std::string found;
  sqlite3_stmt* st = nullptr;
  // The quick check answers "ok", or one row for each fault it finds.
  int rc = sqlite3_prepare_v2(c->db, "PRAGMA quick_check(3)", -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string line = text ? text : "";
    if (line != "ok") found += (found.empty() ? "" : "; ") + line;
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE && found.empty()) found = sqlite3_errmsg(c->db);
  sqlite3_finalize(st);
  if (progress.stopped) verdict = CollectionCheck::Stopped;
  else if (!found.empty()) {
    verdict = CollectionCheck::Damaged;
    error_ = damaged + "SQLite's check: " + found + rebuild;
  }
  // The rows the import tool counted, when it did.
  if (verdict == CollectionCheck::Sound &&
      sqlite3_prepare_v2(c->db, "SELECT name, rows FROM table_count", -1, &st, nullptr) == SQLITE_OK) {
    while (verdict == CollectionCheck::Sound && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const long long expected = sqlite3_column_int64(st, 1);
      const std::string table = name ? name : "";
      if (std::find_if(std::begin(kCountedTables), std::end(kCountedTables),
                       [&](const char* t) { return table == t; }) == std::end(kCountedTables))
        continue;
      sqlite3_stmt* count = nullptr;
      long long rows = -1;
      if (sqlite3_prepare_v2(c->db, ("SELECT count(*) FROM " + table).c_str(), -1, &count, nullptr) == SQLITE_OK &&
          sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
      sqlite3_finalize(count);
      if (progress.stopped) verdict = CollectionCheck::Stopped;
      else if (rows != expected) {
        verdict = CollectionCheck::Damaged;
        error_ = damaged + "table " + table + " holds " + (rows < 0 ? std::string("unreadable rows") : std::to_string(rows) + " rows") +
                 ", the import tool wrote " + std::to_string(expected) + rebuild;
      }
    }
    if (verdict == CollectionCheck::Sound && rc != SQLITE_DONE) {
      verdict = progress.stopped ? CollectionCheck::Stopped : CollectionCheck::Damaged;
      error_ = damaged + "its row counts cannot be read: " + sqlite3_errmsg(c->db) + rebuild;
    }
    sqlite3_finalize(st);
  }
  sqlite3_progress_handler(c->db, 0, nullptr, nullptr);
  Release(c);
  return verdict;
}

PoemDatabase::Connection* PoemDatabase::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      Connection* c = idle_.back().release();
      idle_.pop_back();
      return c;
    }
  }
  auto c = std::make_unique<Connection>();
  std::string error;
  c->db = OpenReadOnly(file_, error);
  return c->db ? c.release() : nullptr;
}

void PoemDatabase::Release(Connection* c) {
  // A statement left on a row would keep its read transaction open.
  for (auto& entry : c->prepared) sqlite3_reset(entry.second);
  std::lock_guard lock(mutex_);
  idle_.emplace_back(c);
}

bool PoemDatabase::RunTitle(Connection& c, const ServiceQuery& q, std::vector<std::string>& values) {
  const std::string text = gbk::ToUtf8(q.text);
  const std::vector<long long> keys = PatternKeys(text);
  if (keys.empty()) {
    sqlite3_stmt* every = c.Statement(EveryPoemSql(q));
    if (!every) return false;
    sqlite3_bind_int(every, 1, kMaxTitleRows);
    int rc;
    while ((rc = sqlite3_step(every)) == SQLITE_ROW) AppendValue(every, values);
    return rc == SQLITE_DONE;
  }
  // The poems whose titles have every key (a superset of the matches):
  // the rarest key's list, narrowed by the next rarest ones.
  sqlite3_stmt* count = c.Statement(kGramCount);
  if (!count) return false;
  std::vector<std::pair<long long, long long>> byCount;  // (poems, key)
  for (std::size_t i = 0; i < keys.size() && i < kMaxPatternKeys; ++i) {
    sqlite3_reset(count);
    sqlite3_bind_int64(count, 1, keys[i]);
    const int rc = sqlite3_step(count);
    if (rc == SQLITE_DONE) return true;  // no title has it: nothing matches
    if (rc != SQLITE_ROW) return false;
    byCount.emplace_back(sqlite3_column_int64(count, 0), keys[i]);
  }
  std::sort(byCount.begin(), byCount.end());
  // With one key, the key is the whole text: every poem listed matches.
  const std::size_t most = byCount.size() == 1 ? kMaxTitleRows : static_cast<std::size_t>(-1);
  std::vector<long long>& candidates = c.candidates;
  for (std::size_t i = 0; i < byCount.size() && i < kMaxIntersected; ++i) {
    if (i > 0 && candidates.size() <= 16) break;
    sqlite3_stmt* poems = c.Statement(kGramPoems);
    if (!poems) return false;
    sqlite3_bind_int64(poems, 1, byCount[i].second);
    std::vector<long long>& into = i == 0 ? candidates : c.list;
    if (sqlite3_step(poems) != SQLITE_ROW ||
        !DecodePoemList(sqlite3_column_blob(poems, 0), static_cast<std::size_t>(sqlite3_column_bytes(poems, 0)),
                        into, most))
      return false;
    if (i == 0) continue;
    c.narrowed.clear();
    std::set_intersection(candidates.begin(), candidates.end(), c.list.begin(), c.list.end(),
                          std::back_inserter(c.narrowed));
    candidates.swap(c.narrowed);
  }
  sqlite3_stmt* poem = c.Statement(SqlFor(q));
  if (!poem) return false;
  sqlite3_bind_text(poem, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  for (const long long rowid : candidates) {
    sqlite3_reset(poem);
    sqlite3_bind_int64(poem, 1, rowid);
    const int rc = sqlite3_step(poem);
    if (rc == SQLITE_DONE) continue;
    if (rc != SQLITE_ROW) return false;
    if (sqlite3_column_type(poem, 0) == SQLITE_NULL) continue;
    AppendValue(poem, values);
    if (values.size() >= static_cast<std::size_t>(kMaxTitleRows)) break;
  }
  return true;
}

void PoemDatabase::SetCacheBytes(std::size_t bytes) { cache_.SetLimit(bytes); }

std::size_t PoemDatabase::CachedBytes() const { return cache_.Bytes(); }

bool PoemDatabase::Reply(const ServiceQuery& q, std::string& gbkReply) {
  gbkReply.clear();
  const std::string key = std::string(TableName(q.table)) + '\x1f' + q.column + '\x1f' +
                          std::to_string(static_cast<int>(q.condition)) + '\x1f' + std::to_string(q.a) + '\x1f' +
                          std::to_string(q.b) + '\x1f' + q.text;
  if (cache_.Find(key, gbkReply)) return true;
  std::vector<std::string> values;
  if (!Run(q, values)) return false;
  std::size_t size = 0;
  for (const auto& v : values) size += net::ReplySeparator().size() + v.size();
  gbkReply.reserve(size);
  for (const auto& v : values) {
    gbkReply += net::ReplySeparator();
    gbkReply += gbk::Lit(v);
  }
  cache_.Keep(key, gbkReply);
  return true;
}

bool PoemDatabase::Run(const ServiceQuery& q, std::vector<std::string>& values) {
  values.clear();
  Connection* c = Acquire();
  if (!c) return false;
  bool ok = false;
  if (q.condition == Condition::TitleContains) {
    ok = RunTitle(*c, q, values);
  } else if (sqlite3_stmt* stmt = c->Statement(SqlFor(q, poetTitleIndex_))) {
    const std::string text = gbk::ToUtf8(q.text);
    const auto bindText = [&](int at) {
      sqlite3_bind_text(stmt, at, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    };
    int next = 1;
    if (q.condition == Condition::Setting) {
      bindText(next++);
    } else {
      sqlite3_bind_int64(stmt, next++, q.a);
      if (q.condition != Condition::Dynasty) sqlite3_bind_int64(stmt, next++, q.b);
      if (q.condition == Condition::PoetAndTitle || q.condition == Condition::PoetAndTitleContains) bindText(next++);
    }
    sqlite3_bind_int(stmt, next, kMaxRows);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) AppendValue(stmt, values);
    ok = rc == SQLITE_DONE;
  }
  if (!ok) values.clear();
  Release(c);
  return ok;
}

}  // namespace heduo::server
