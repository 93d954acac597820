#include "results/favourites_book.h"

#include <sqlite3.h>

#include <map>

#include "results/favourites.h"

namespace heduo::results {
namespace {

constexpr char kTable[] = "mz";
constexpr int kNameField = 1;

bool Exec(store::LocalStore& store, const char* sql) {
  return sqlite3_exec(store.Handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// The family-name lengths kept for stored names, read in one statement.
static std::map<GbkText, int> KeptSurnameChars(store::LocalStore& store) {
  std::map<GbkText, int> out;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(store.Handle(), "SELECT name, chars FROM heduo_mz_family", -1, &q, nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(q, 0));
    const int chars = sqlite3_column_int(q, 1);
    if (bytes && (chars == 1 || chars == 2))
      out[GbkText(std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(q, 0))))] = chars;
  }
  sqlite3_finalize(q);
  return out;
}

std::size_t FavouritesBook::Refresh() {
  std::vector<GbkText> fresh = results::TakeNewFavourites(records_, seen_);
  const std::map<GbkText, int> kept = fresh.empty() || !store_.IsOpen() ? std::map<GbkText, int>{}
                                                                         : KeptSurnameChars(store_);
  for (auto& name : fresh) {
    const auto it = kept.find(name);
    surnameChars_.push_back(it == kept.end() ? 0 : it->second);
    names_.push_back(std::move(name));
  }
  return fresh.size();
}

bool FavouritesBook::Add(const GbkText& name, int surnameChars) {
  // An empty favourite could never be listed, and so never be deleted on
  // its own.
  if (name.empty() || !store_.IsOpen()) return false;
  // Opened for the add alone: none of the stored favourites is read.
  if (!records_.OpenForAppend(kTable)) return false;
  if (!records_.AddRecord() || !records_.WriteField(kNameField, name) || !records_.SaveRecord()) return false;
  // The insert ran outside any open transaction, so it is committed (and
  // synced) now rather than waiting for someone else's commit.
  if (sqlite3_get_autocommit(store_.Handle()) == 0) return false;
  if (surnameChars == 1 || surnameChars == 2) {
    // The family-name length is what the list knew; a store that cannot
    // keep it still keeps the name.
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(store_.Handle(), "INSERT OR REPLACE INTO heduo_mz_family (name, chars) VALUES (?1, ?2)", -1,
                           &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_blob(q, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(q, 2, surnameChars);
      sqlite3_step(q);
    }
    sqlite3_finalize(q);
  }
  return true;
}

bool FavouritesBook::DeleteRow(std::size_t row) {
  if (row >= names_.size() || !store_.IsOpen()) return false;
  const GbkText name = names_[row];
  if (!records_.OpenRecords(kTable, store::SourceKind::Table)) return false;
  if (!Exec(store_, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  records_.MoveFirst();
  while (ok && !records_.AtEnd()) {
    if (records_.ReadField(kNameField) == name) {
      ok = records_.DeleteCurrent();  // the next record becomes current
    } else {
      records_.MoveNext();
    }
  }
  if (!ok || !Exec(store_, "COMMIT")) {
    Exec(store_, "ROLLBACK");
    records_.CloseRecords();  // its copy may show deletions that were undone
    return false;
  }
  names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(row));
  surnameChars_.erase(surnameChars_.begin() + static_cast<std::ptrdiff_t>(row));
  return true;
}

bool FavouritesBook::DeleteAll() {
  if (!records_.OpenRecords(kTable, store::SourceKind::Table) || !records_.DeleteAll()) return false;
  names_.clear();
  surnameChars_.clear();
  return true;
}

engine::DetailedName FavouritesBook::DetailedAt(std::size_t row) const {
  return engine::MakeDetailedName(static_cast<int>(row), names_.at(row), surnameChars_.at(row));
}

}  // namespace heduo::results
