#include "results/favourites_book.h"

#include <sqlite3.h>

#include "results/favourites.h"

namespace heduo::results {
namespace {

constexpr char kTable[] = "mz";
constexpr int kNameField = 1;

bool Exec(store::LocalStore& store, const char* sql) {
  return sqlite3_exec(store.Handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::size_t FavouritesBook::Refresh() {
  std::vector<GbkText> fresh = results::TakeNewFavourites(records_, seen_);
  for (auto& name : fresh) names_.push_back(std::move(name));
  return fresh.size();
}

bool FavouritesBook::Add(const GbkText& name) {
  // An empty favourite could never be listed, and so never be deleted on
  // its own.
  if (name.empty() || !store_.IsOpen()) return false;
  // Opened for the add alone: none of the stored favourites is read.
  if (!records_.OpenForAppend(kTable)) return false;
  if (!records_.AddRecord() || !records_.WriteField(kNameField, name) || !records_.SaveRecord()) return false;
  // The insert ran outside any open transaction, so it is committed (and
  // synced) now rather than waiting for someone else's commit.
  return sqlite3_get_autocommit(store_.Handle()) != 0;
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
  return true;
}

bool FavouritesBook::DeleteAll() {
  if (!records_.OpenRecords(kTable, store::SourceKind::Table) || !records_.DeleteAll()) return false;
  names_.clear();
  return true;
}

engine::DetailedName FavouritesBook::DetailedAt(std::size_t row) const {
  return engine::MakeDetailedName(static_cast<int>(row), names_.at(row));
}

}  // namespace heduo::results
