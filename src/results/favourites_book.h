// The favourite names: records of table mz in the local store, and the rows
// of the favourites list that shows them.
//
// The list only grows by refreshes and shrinks only by the two deletes. A
// refresh appends the stored names that were not shown before in this run
// (the set of names already shown only grows), so a name the list showed and
// lost by a delete comes back only after a restart.
#pragma once

#include <cstddef>
#include <vector>

#include "generate/naming_state.h"
#include "store/local_store.h"
#include "engine/numerology.h"
#include "engine/scored_name.h"

namespace heduo::results {

class FavouritesBook {
 public:
  // `records` is bound to `store`; both outlive the book.
  FavouritesBook(store::LocalStore& store, store::RecordSet& records, generate::SeenNames& seen)
      : store_(store), records_(records), seen_(seen) {}

  // Appends the stored names not shown before in this run; answers how many
  // rows were appended. Nothing when the store is closed.
  std::size_t Refresh();

  // Stores the name as a new record. True only once the record is on disk
  // (it survives a crash or a power cut from then on). The same name may be
  // stored any number of times. The list is not refreshed by an add.
  // `surnameChars` (1 or 2), when the list the name came from knows its
  // family name, is kept beside it (table heduo_mz_family), so 欧阳修 is
  // scored as 欧阳 + 修 when it is listed; a name stored without it is read
  // by the reviewed list of compound family names.
  bool Add(const GbkText& name, int surnameChars = 0);

  // Deletes every record of the name listed at `row`, and no other record,
  // in one transaction; on success the row leaves the list (the rows after
  // it move up one place). False, with the list and the table unchanged,
  // when the row does not exist or the store fails.
  bool DeleteRow(std::size_t row);

  // Deletes every record of table mz; on success every row leaves the list.
  bool DeleteAll();

  std::size_t Size() const { return names_.size(); }
  const GbkText& NameAt(std::size_t row) const { return names_.at(row); }
  // The detailed row shown at `row`: column 序号 holds the row's position
  // counted from 0.
  engine::NameDetailRow RowAt(std::size_t row) const { return DetailedAt(row).cells; }
  // The same row with the scored name it shows.
  engine::DetailedName DetailedAt(std::size_t row) const;

 private:
  store::LocalStore& store_;
  store::RecordSet& records_;
  generate::SeenNames& seen_;
  std::vector<GbkText> names_;
  std::vector<int> surnameChars_;  // per row; 0: not known
};

}  // namespace heduo::results
