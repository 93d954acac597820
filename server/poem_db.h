// The poem collection heduo-data-server serves: an SQLite file with tables
// zuo (zuo, z_id, n_id), poem (title, content, id1, id2) and sys (gongneng,
// zhuangtai), texts in UTF-8, and the indexes that answer every statement
// shape through a search, never a scan of a table. The server opens it
// read-only and runs only its own prepared statements.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/reply_cache.h"
#include "server/statement_parser.h"

struct sqlite3;

namespace heduo::server {

// Replies hold at most this many values, so that no statement can make a
// huge reply. A title condition answers at most kMaxTitleRows poems: the
// client reads only the first (the text of the poem it shows).
inline constexpr int kMaxRows = 50000;
inline constexpr int kMaxTitleRows = 200;

// The server's default room for the values of recent queries: every poet
// list and every poet's titles of the full collection fit.
inline constexpr std::size_t kDefaultCacheBytes = 32 << 20;

// The book of the package a poem was imported from: the dynasty numbers
// alone cannot tell 宋诗 from 宋词 or 诗经 from 楚辞. The import tool adds
// the poems book by book, so each book is a range of rowids, which table
// poem_book holds (book, first_poem, last_poem).
enum class PoemBook : int {
  Unknown = 0,  // outside every range (or a collection made before the table came)
  Shijing = 1,       // 诗经
  Chuci = 2,         // 楚辞
  CaoCao = 3,        // 曹操诗集
  QuanTangShi = 4,   // 全唐诗
  Huajianji = 5,     // 花间集
  NanTang = 6,       // 南唐二主词
  QuanSongShi = 7,   // 全宋诗
  SongCi = 8,        // 宋词
  YuanQu = 9,        // 元曲
  Nalan = 10,        // 纳兰性德
  Qianjiashi = 11,   // 千家诗
};

// The schema, as the import tool creates it. title_gram is the index of the
// title condition ("title contains the text"): for every character and
// every pair of neighbouring characters of the titles (TitleGram), the
// number of poems whose title has it and their rowids in ascending order
// (EncodePoemList).
extern const char* const kPoemSchema;

// The key of a character (one code point) of a title, or of a pair of
// neighbouring characters; the two ranges never overlap.
long long TitleGram(char32_t first);
long long TitleGram(char32_t first, char32_t second);
// The keys the index holds for a title: each character and each pair, once.
std::vector<long long> TitleKeys(std::string_view utf8Title);
// The keys every title containing the text has: its pairs when it has two
// characters or more, else its one character; nothing for the empty text.
std::vector<long long> PatternKeys(std::string_view utf8Text);

// Ascending rowids as a byte string: each the difference to the one before
// as an unsigned LEB128 number. DecodePoemList reads the first `most`
// rowids (all by default); false for bytes that are not such a list.
std::string EncodePoemList(const std::vector<long long>& rowids);
bool DecodePoemList(const void* bytes, std::size_t size, std::vector<long long>& rowids,
                    std::size_t most = static_cast<std::size_t>(-1));

// Fills title_gram from the poem table (emptied first). The import tool
// runs it once the poems are in. False with `error` set when SQLite fails.
bool BuildTitleIndex(sqlite3* db, std::string& error);

// The tables whose rows the import tool counts into table_count (name,
// rows) when the collection is complete, for the server's check at start.
extern const char* const kCountedTables[5];
// Writes table_count (made when missing). False with `error` set when
// SQLite fails.
bool RecordTableCounts(sqlite3* db, std::string& error);

// What the check of a collection at the server's start found.
enum class CollectionCheck { Sound, Damaged, Stopped };

class PoemDatabase {
 public:
  PoemDatabase();
  ~PoemDatabase();
  PoemDatabase(const PoemDatabase&) = delete;
  PoemDatabase& operator=(const PoemDatabase&) = delete;

  // Opens the file read-only and checks the tables and the indexes every
  // statement needs; false with Error() set otherwise (a collection from
  // an older import tool has to be built again).
  bool Open(const std::filesystem::path& file);
  const std::string& Error() const { return error_; }

  // Checks the open collection through: SQLite's quick check (every page
  // of every table and index readable and consistent; about a second for
  // the whole collection) and, when the import tool recorded them, the
  // number of rows of each counted table. Damaged with Error() naming the
  // file and what is wrong; Stopped when `stop` (asked now and then)
  // answered true first.
  CollectionCheck Verify(const std::function<bool()>& stop = {});

  // The values of the query's column for every matching record, in record
  // order, as UTF-8 texts; false when the database failed.
  bool Run(const ServiceQuery& query, std::vector<std::string>& values);

  // The reply of the data service for the query: each value preceded by
  // the reply separator, in GBK, as sent. False when the database failed.
  // The collection never changes while it is served, so the replies of
  // recent queries are kept, within the room SetCacheBytes gives (0, until
  // set: none are kept; see ReplyCache for what is counted).
  bool Reply(const ServiceQuery& query, std::string& gbkReply);
  void SetCacheBytes(std::size_t bytes);
  std::size_t CachedBytes() const;

  // The SQL statements Run prepares for the query (for a title condition:
  // the ones it may run), to be checked with EXPLAIN QUERY PLAN; those for
  // a collection without the index poem_poet_title when poetTitleIndex is
  // false.
  static std::vector<std::string> StatementsOf(const ServiceQuery& query, bool poetTitleIndex = true);
  // Whether the open collection has that index.
  bool HasPoetTitleIndex() const { return poetTitleIndex_; }

 private:
  struct Connection;
  Connection* Acquire();
  void Release(Connection* c);
  bool RunTitle(Connection& c, const ServiceQuery& q, std::vector<std::string>& values);

  ReplyCache cache_;

  std::filesystem::path file_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;  // one per concurrent request
  std::string error_;
  bool poetTitleIndex_ = false;
};

}  // namespace heduo::server
