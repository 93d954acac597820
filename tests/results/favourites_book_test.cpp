// Favourite names: adding, listing once per run, deleting by name, deleting
// everything, and an add that is on disk once it is reported.
#include "results/favourites_book.h"

#include <sqlite3.h>

#include <csignal>

#include "store/data_folder.h"
#include "support/test_support.h"

namespace heduo::results {
namespace {

using test::G;
using test::U;

class FavouritesBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.OpenStore(store::StoreFile(folder.Path()))) << store.LastError();
    records.BindRecords(store);
  }

  // The names in table mz, in table order, read through a connection of
  // their own.
  std::vector<std::string> Stored() const {
    store::LocalStore other;
    EXPECT_TRUE(other.OpenStore(store::StoreFile(folder.Path()))) << other.LastError();
    store::RecordSet rs;
    rs.BindRecords(other);
    std::vector<std::string> names;
    if (!rs.OpenRecords("mz", store::SourceKind::Table)) return names;
    for (rs.MoveFirst(); !rs.AtEnd(); rs.MoveNext()) names.push_back(U(rs.ReadField(1)));
    return names;
  }
  std::vector<std::string> Listed(const FavouritesBook& book) const {
    std::vector<std::string> names;
    for (std::size_t r = 0; r < book.Size(); ++r) names.push_back(U(book.NameAt(r)));
    return names;
  }
  void StoreNames(FavouritesBook& book, std::initializer_list<const char*> names) {
    for (const char* n : names) ASSERT_TRUE(book.Add(G(n))) << n;
  }

  test::TempFolder folder;
  store::LocalStore store;
  store::RecordSet records;
  generate::SeenNames seen;
};

TEST_F(FavouritesBookTest, AddingANameTwiceStoresTwoRecordsAndListsItOnce) {
  FavouritesBook book(store, records, seen);
  StoreNames(book, {"王浩然", "王浩然", "李白"});
  EXPECT_EQ(Stored(), (std::vector<std::string>{"王浩然", "王浩然", "李白"}));
  EXPECT_EQ(book.Size(), 0u);  // an add does not refresh the list

  EXPECT_EQ(book.Refresh(), 2u);
  EXPECT_EQ(Listed(book), (std::vector<std::string>{"王浩然", "李白"}));
  // Column 序号 holds the row's position from 0; the rest is the name's
  // detailed row.
  for (std::size_t r = 0; r < book.Size(); ++r) {
    engine::NameDetailRow expected = engine::MakeNameDetailRow(static_cast<int>(r), book.NameAt(r));
    EXPECT_EQ(book.RowAt(r), expected);
    EXPECT_EQ(book.RowAt(r)[0], std::to_string(r));
  }
  EXPECT_EQ(book.Refresh(), 0u);  // nothing new
  EXPECT_TRUE(seen.Contains(G("王浩然")));
}

// A name stored from a list that knew its family name keeps that length: the
// rows show the grids of that reading; a name stored without it is read by
// the reviewed list of compound family names.
TEST_F(FavouritesBookTest, FavouritesKeepTheLengthOfTheirFamilyName) {
  {
    FavouritesBook book(store, records, seen);
    ASSERT_TRUE(book.Add(G("欧阳修"), 1));  // 欧 + 阳修, as a list of the family name 欧 knew it
    ASSERT_TRUE(book.Add(G("司马光"), 2));
    ASSERT_TRUE(book.Add(G("诸葛亮")));     // no length known
  }
  generate::SeenNames fresh;
  FavouritesBook book(store, records, fresh);
  ASSERT_EQ(book.Refresh(), 3u);
  const std::pair<const char*, int> expected[] = {{"欧阳修", 1}, {"司马光", 2}, {"诸葛亮", 2}};
  for (std::size_t r = 0; r < 3; ++r) {
    const auto& [name, chars] = expected[r];
    const engine::DetailedName d = book.DetailedAt(r);
    EXPECT_EQ(d.name.surnameLength, chars) << name;
    EXPECT_EQ(d.name.score, engine::ScoreNameValue(G(name), chars)) << name;
    EXPECT_EQ(d.cells, engine::MakeNameDetailRow(static_cast<int>(r), G(name), chars)) << name;
  }
  EXPECT_EQ(U(book.RowAt(0)[6]), "16,32,27,11,42");  // 天格 欧+1
  EXPECT_EQ(U(book.RowAt(1)[6]), "15,16,7,6,21");    // 天格 司+马
}

TEST_F(FavouritesBookTest, RefreshSkipsNamesAlreadyShownAndAppendsLaterOnes) {
  FavouritesBook book(store, records, seen);
  StoreNames(book, {"张三丰", "李白"});
  seen.Add(G("李白"));  // listed by a generator earlier in the run
  EXPECT_EQ(book.Refresh(), 1u);
  StoreNames(book, {"欧阳修"});
  EXPECT_EQ(book.Refresh(), 1u);
  EXPECT_EQ(Listed(book), (std::vector<std::string>{"张三丰", "欧阳修"}));
  EXPECT_EQ(book.RowAt(1)[0], "1");
}

// An add costs the same however many favourites are stored: it reads none
// of them (the record set holds the new record only), and the list, the
// deletes and the table come out as if it had.
TEST_F(FavouritesBookTest, AnAddReadsNoneOfTheStoredFavourites) {
  FavouritesBook book(store, records, seen);
  StoreNames(book, {"张三丰", "李白", "王浩然"});
  ASSERT_EQ(book.Refresh(), 3u);
  ASSERT_TRUE(book.Add(G("欧阳修")));
  EXPECT_EQ(records.RecordCount(), 1);
  EXPECT_EQ(U(records.ReadField(1)), "欧阳修");
  EXPECT_FALSE(records.ReadField(0).empty());  // the stored record's key
  EXPECT_EQ(book.Refresh(), 1u);
  EXPECT_EQ(Listed(book), (std::vector<std::string>{"张三丰", "李白", "王浩然", "欧阳修"}));
  ASSERT_TRUE(book.DeleteRow(1));
  ASSERT_TRUE(book.Add(G("李白")));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"张三丰", "王浩然", "欧阳修", "李白"}));
}

TEST_F(FavouritesBookTest, AnEmptyNameIsRefused) {
  FavouritesBook book(store, records, seen);
  EXPECT_FALSE(book.Add(""));
  EXPECT_TRUE(Stored().empty());
}

// Deleting a row removes every record of that row's name and no record of
// any other name, however the rows and records line up.
TEST_F(FavouritesBookTest, DeletingARowRemovesExactlyThatNamesRecords) {
  struct Case {
    std::vector<const char*> table;
    std::vector<const char*> shownBefore;  // names a generator listed first
    std::size_t row;
    std::vector<std::string> listAfter, tableAfter;
  };
  const std::vector<Case> cases = {
      // A skipped record (李白, already shown) sits before the row's record:
      // deleting by position would hit 李白.
      {{"王浩然", "李白", "张三丰"}, {"李白"}, 1, {"王浩然"}, {"王浩然", "李白"}},
      // The name stored three times goes entirely; the repeated records sit
      // between other names.
      {{"王浩然", "张三丰", "王浩然", "欧阳修", "王浩然"}, {}, 0, {"张三丰", "欧阳修"}, {"张三丰", "欧阳修"}},
      // The last row.
      {{"王浩然", "张三丰", "欧阳修"}, {}, 2, {"王浩然", "张三丰"}, {"王浩然", "张三丰"}},
  };
  for (const Case& c : cases) {
    test::TempFolder own;
    store::LocalStore s;
    ASSERT_TRUE(s.OpenStore(store::StoreFile(own.Path())));
    store::RecordSet rs;
    rs.BindRecords(s);
    generate::SeenNames shown;
    for (const char* n : c.shownBefore) shown.Add(G(n));
    FavouritesBook book(s, rs, shown);
    for (const char* n : c.table) ASSERT_TRUE(book.Add(G(n)));
    book.Refresh();
    ASSERT_TRUE(book.DeleteRow(c.row)) << "row " << c.row;
    EXPECT_EQ(Listed(book), c.listAfter) << "row " << c.row;
    std::vector<std::string> after;
    ASSERT_TRUE(rs.OpenRecords("mz", store::SourceKind::Table));
    for (rs.MoveFirst(); !rs.AtEnd(); rs.MoveNext()) after.push_back(U(rs.ReadField(1)));
    EXPECT_EQ(after, c.tableAfter) << "row " << c.row;
    // The rows that moved up carry their new positions.
    for (std::size_t r = 0; r < book.Size(); ++r) EXPECT_EQ(book.RowAt(r)[0], std::to_string(r));
  }
}

TEST_F(FavouritesBookTest, AFailedDeleteKeepsEveryRecordAndTheRow) {
  FavouritesBook book(store, records, seen);
  StoreNames(book, {"王浩然", "张三丰", "王浩然"});
  book.Refresh();
  // The store refuses to delete the second record of 王浩然 after the first
  // one went: the first must come back.
  ASSERT_EQ(sqlite3_exec(store.Handle(),
                         "CREATE TRIGGER refuse BEFORE DELETE ON mz WHEN old.id = 3 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_FALSE(book.DeleteRow(0));
  EXPECT_EQ(Listed(book), (std::vector<std::string>{"王浩然", "张三丰"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"王浩然", "张三丰", "王浩然"}));
  EXPECT_EQ(sqlite3_get_autocommit(store.Handle()), 1);  // no transaction left open
  EXPECT_FALSE(book.DeleteRow(5));                       // no such row
  // Once the store allows it, the same delete works.
  ASSERT_EQ(sqlite3_exec(store.Handle(), "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(book.DeleteRow(0));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"张三丰"}));
}

TEST_F(FavouritesBookTest, AfterDeletingAllARestoredNameWaitsForTheNextRun) {
  FavouritesBook book(store, records, seen);
  StoreNames(book, {"王浩然", "张三丰"});
  book.Refresh();
  ASSERT_TRUE(book.DeleteAll());
  EXPECT_EQ(book.Size(), 0u);
  EXPECT_TRUE(Stored().empty());

  StoreNames(book, {"王浩然", "欧阳修"});  // 王浩然 was shown earlier in this run
  EXPECT_EQ(book.Refresh(), 1u);
  EXPECT_EQ(Listed(book), (std::vector<std::string>{"欧阳修"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"王浩然", "欧阳修"}));

  // The next run (a fresh set of shown names) lists it again.
  generate::SeenNames nextRun;
  FavouritesBook next(store, records, nextRun);
  next.Refresh();
  EXPECT_EQ(Listed(next), (std::vector<std::string>{"王浩然", "欧阳修"}));
}

TEST_F(FavouritesBookTest, AClosedStoreRefusesEverything) {
  FavouritesBook book(store, records, seen);
  StoreNames(book, {"王浩然"});
  book.Refresh();
  store.CloseStore();
  EXPECT_FALSE(book.Add(G("李白")));
  EXPECT_FALSE(book.DeleteRow(0));
  EXPECT_FALSE(book.DeleteAll());
  EXPECT_EQ(book.Refresh(), 0u);
  EXPECT_EQ(Listed(book), (std::vector<std::string>{"王浩然"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"王浩然"}));
}

TEST_F(FavouritesBookTest, AnAddInsideSomeoneElsesTransactionIsNotReportedAsDone) {
  FavouritesBook book(store, records, seen);
  ASSERT_EQ(sqlite3_exec(store.Handle(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(book.Add(G("王浩然")));
  ASSERT_EQ(sqlite3_exec(store.Handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
}

// Once Add has answered true the name is on disk: a process killed right
// afterwards, without closing anything, still leaves it in the store.
TEST(FavouritesBookDeathTest, AnAddedNameSurvivesAKill) {
  test::TempFolder folder;
  const auto file = store::StoreFile(folder.Path());
  EXPECT_EXIT(
      {
        store::LocalStore s;
        if (!s.OpenStore(file)) std::_Exit(3);
        store::RecordSet rs;
        rs.BindRecords(s);
        generate::SeenNames seen;
        FavouritesBook book(s, rs, seen);
        if (!book.Add(G("王浩然"))) std::_Exit(4);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  store::LocalStore after;
  ASSERT_TRUE(after.OpenStore(file)) << after.LastError();
  store::RecordSet rs;
  rs.BindRecords(after);
  ASSERT_TRUE(rs.OpenRecords("mz", store::SourceKind::Table));
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(U(rs.ReadField(1)), "王浩然");
  // The store runs with a rollback journal and full syncs, so the kill above
  // stands for a power cut as well.
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(after.Handle(), "PRAGMA synchronous", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2);  // FULL
  sqlite3_finalize(st);
}

}  // namespace
}  // namespace heduo::results
