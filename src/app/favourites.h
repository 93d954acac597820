// Reading the stored favourites (table mz) into the set of names already
// shown in this run.
#pragma once

#include <vector>

#include "app/process_state.h"
#include "data/local_store.h"

namespace heduo::app {

// Opens table mz on the record set and adds every stored name to `seen`;
// answers the names that were new to the set and are not empty, in table
// order. Nothing when the store is closed or the table cannot be read.
std::vector<GbkText> TakeNewFavourites(store::RecordSet& records, SeenNames& seen);

}  // namespace heduo::app
