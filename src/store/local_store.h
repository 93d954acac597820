// The local store: favourites (table mz), the picked names (heduo_picked),
// the three-talent readings (SC) and the number meanings (N81) in one SQLite
// file, reached through record sets
// with a static-cursor interface.
//
// Texts cross this interface as GBK; the file holds UTF-8 so that ordinary
// SQLite tools can read it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gbk_text.h"
#include "engine/numerology.h"

struct sqlite3;

namespace heduo::store {

class LocalStore {
 public:
  LocalStore() = default;
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;
  ~LocalStore();

  // Opens (reconnects) the store file, creating it and its folder when they
  // do not exist. The reference tables are created and filled from the
  // built-in data when missing or out of date; a missing table of picked
  // names is created empty; favourites are never touched.
  // False with LastError() set when the file cannot be opened or is not a
  // usable store.
  //
  // An opened store is checked: SQLite's quick check of the whole file, then
  // the reference tables read back in full and compared with the built-in
  // data they were filled from. A store failing either stays open (its
  // favourites may still be read) but is never written to by the opening,
  // Damage() says so, and the readers below answer from the built-in data.
  bool OpenStore(const std::filesystem::path& file);
  void CloseStore();
  bool IsOpen() const { return db_ != nullptr; }
  // A sentence (UTF-8) describing the last failure, empty after a success.
  const std::string& LastError() const { return lastError_; }
  // After OpenStore: empty for a sound store, else one sentence (UTF-8, for
  // the person at the screen) saying what is damaged and what the program
  // does instead. Show it once, after the store opened.
  const std::string& Damage() const { return damage_; }
  // Whether the store's SC and N81 tables can be read as they stand.
  bool ThreeTalentsSound() const { return IsOpen() && scSound_; }
  bool NumberMeaningsSound() const { return IsOpen() && n81Sound_; }

  sqlite3* Handle() const { return db_; }
  void SetError(std::string message) { lastError_ = std::move(message); }

 private:
  // False with the first failure's message and SQLite error code.
  bool PrepareSchema(std::string& why, int& code);
  // The quick check's complaint, empty when it finds nothing; nullopt with
  // lastError_ set when the check cannot run at all.
  std::optional<std::string> QuickCheck();
  void VerifyReferenceTables(const std::filesystem::path& file);
  void NoteDamage(const std::filesystem::path& file, const std::string& what);
  sqlite3* db_ = nullptr;
  std::string lastError_;
  std::string damage_;
  bool scSound_ = false, n81Sound_ = false;
};

enum class SourceKind { Statement, Table };

// A static cursor over the rows of a table or a statement's result, taken
// when the record set is opened.
class RecordSet {
 public:
  void BindRecords(LocalStore& store) { store_ = &store; }

  // Runs a statement (with '?' placeholders bound to `params`, in order) or
  // opens a whole table in its natural order. Reopening closes first.
  bool OpenRecords(std::string_view source, SourceKind kind, const std::vector<GbkText>& params = {});
  // Opens a table for adding records: its columns and none of its records
  // (RecordCount() 0), so that an add costs the same however large the
  // table is.
  bool OpenForAppend(std::string_view table);
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  void MoveFirst() { current_ = 0; }
  void MoveNext() {
    if (current_ < rows_.size()) ++current_;
  }
  void MoveTo(int n) { current_ = n < 0 ? rows_.size() : static_cast<std::size_t>(n); }
  bool AtEnd() const { return current_ >= rows_.size(); }

  // The field at `position` (0 = the table's first column) of the current
  // record; empty when there is none.
  GbkText ReadField(int position) const;

  // Starts a new record and makes it current (tables only).
  bool AddRecord();
  bool WriteField(int position, const GbkText& value);
  // Writes the pending changes of the current record durably.
  bool SaveRecord();
  bool DeleteCurrent();
  // Deletes every record of the table the set was opened on; true when the
  // table is empty afterwards.
  bool DeleteAll();
  void CloseRecords();
  bool IsOpen() const { return open_; }

 private:
  struct Row {
    long long rowid = 0;  // 0 for a statement's rows and a record not yet saved
    std::vector<GbkText> fields;
    bool isNew = false;
    std::vector<bool> dirty;
  };
  bool Fail(std::string message) const;
  bool Open(std::string_view source, SourceKind kind, const std::vector<GbkText>& params, bool withRows);

  LocalStore* store_ = nullptr;
  bool open_ = false;
  std::string table_;
  std::vector<std::string> columns_;
  std::vector<Row> rows_;
  std::size_t current_ = 0;
};

// Loads table SC into a read-only copy for the scoring engine: the readings
// built into the program when the store's table is damaged (see Damage()),
// an empty table when the store is closed.
engine::ThreeTalentTable LoadThreeTalentTable(LocalStore& store);

// The meaning fields 1 ... 4 of N81 for a number written in decimal, empty
// texts when no row matches; from the built-in data when the store's table
// is damaged.
std::array<GbkText, 5> ReadNumberMeaningRow(LocalStore& store, std::string_view number);
inline std::array<GbkText, 5> ReadNumberMeaningRow(LocalStore& store, int number) {
  return ReadNumberMeaningRow(store, std::to_string(number));
}

}  // namespace heduo::store
