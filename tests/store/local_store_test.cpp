#include "store/local_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "support/store_damage.h"
#include "support/test_support.h"

namespace heduo::store {
namespace {

using test::G;
using test::U;

class LocalStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder.Path() / "data" / "data.dll"; }
  std::vector<std::string> Favourites() {
    RecordSet rs;
    rs.BindRecords(store);
    std::vector<std::string> names;
    if (!rs.OpenRecords("mz", SourceKind::Table)) return names;
    rs.MoveFirst();
    for (int i = 0, n = rs.RecordCount(); i < n; ++i, rs.MoveNext()) names.push_back(U(rs.ReadField(1)));
    return names;
  }
  bool AddFavourite(const char* name) {
    RecordSet rs;
    rs.BindRecords(store);
    return rs.OpenRecords("mz", SourceKind::Table) && rs.AddRecord() && rs.WriteField(1, G(name)) && rs.SaveRecord();
  }
  test::TempFolder folder;
  LocalStore store;
};

TEST_F(LocalStoreTest, FirstOpenCreatesTheStoreWithItsReferenceTables) {
  ASSERT_TRUE(store.OpenStore(File())) << store.LastError();
  EXPECT_TRUE(std::filesystem::exists(File()));
  RecordSet rs;
  rs.BindRecords(store);
  ASSERT_TRUE(rs.OpenRecords("SC", SourceKind::Table));
  EXPECT_EQ(rs.RecordCount(), 125);
  ASSERT_TRUE(rs.OpenRecords("N81", SourceKind::Table));
  EXPECT_EQ(rs.RecordCount(), 81);
  EXPECT_TRUE(Favourites().empty());
}

TEST_F(LocalStoreTest, FavouritesRoundTrip) {
  ASSERT_TRUE(store.OpenStore(File()));
  EXPECT_TRUE(AddFavourite("王浩然"));
  EXPECT_TRUE(AddFavourite("王浩然"));  // the same name twice: two records
  EXPECT_TRUE(AddFavourite("李白"));
  EXPECT_EQ(Favourites(), (std::vector<std::string>{"王浩然", "王浩然", "李白"}));

  RecordSet rs;
  rs.BindRecords(store);
  ASSERT_TRUE(rs.OpenRecords("mz", SourceKind::Table));
  rs.MoveTo(1);
  EXPECT_TRUE(rs.DeleteCurrent());
  rs.MoveTo(5);
  EXPECT_FALSE(rs.DeleteCurrent());  // beyond the last record
  EXPECT_EQ(Favourites(), (std::vector<std::string>{"王浩然", "李白"}));

  // Saved records are on disk for any other reader at once.
  store.CloseStore();
  LocalStore again;
  ASSERT_TRUE(again.OpenStore(File()));
  RecordSet other;
  other.BindRecords(again);
  ASSERT_TRUE(other.OpenRecords("mz", SourceKind::Table));
  EXPECT_EQ(other.RecordCount(), 2);
}

TEST_F(LocalStoreTest, DeleteAll) {
  ASSERT_TRUE(store.OpenStore(File()));
  RecordSet rs;
  rs.BindRecords(store);
  ASSERT_TRUE(rs.OpenRecords("mz", SourceKind::Table));
  EXPECT_TRUE(rs.DeleteAll());  // already empty: still true
  AddFavourite("王浩");
  AddFavourite("王然");
  ASSERT_TRUE(rs.OpenRecords("mz", SourceKind::Table));
  EXPECT_TRUE(rs.DeleteAll());
  EXPECT_TRUE(Favourites().empty());
  // A statement remembers no table, so it cannot delete all.
  ASSERT_TRUE(rs.OpenRecords("SELECT * FROM mz", SourceKind::Statement));
  EXPECT_FALSE(rs.DeleteAll());
}

TEST_F(LocalStoreTest, ClosedStoreAnswersEmptyAndFails) {
  RecordSet rs;
  rs.BindRecords(store);
  EXPECT_FALSE(rs.OpenRecords("mz", SourceKind::Table));
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(rs.ReadField(1), "");
  EXPECT_FALSE(rs.AddRecord());
  EXPECT_FALSE(rs.WriteField(1, G("王浩")));
  EXPECT_FALSE(rs.DeleteAll());
  EXPECT_TRUE(Favourites().empty());
  EXPECT_FALSE(AddFavourite("王浩"));
  EXPECT_EQ(LoadThreeTalentTable(store).Size(), 0u);
}

TEST_F(LocalStoreTest, StatementsBindTheirValues) {
  ASSERT_TRUE(store.OpenStore(File()));
  RecordSet rs;
  rs.BindRecords(store);
  ASSERT_TRUE(rs.OpenRecords("SELECT * FROM SC WHERE title = ?", SourceKind::Statement, {G("木火土")}));
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_FALSE(rs.ReadField(2).empty());
  EXPECT_EQ(rs.ReadField(9), "");  // no such column
  // A quote in a value is data, not SQL.
  ASSERT_TRUE(rs.OpenRecords("SELECT * FROM SC WHERE title = ?", SourceKind::Statement, {"x' OR '1'='1"}));
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(rs.ReadField(1), "");
  EXPECT_FALSE(rs.OpenRecords("mz; DROP TABLE mz", SourceKind::Table));
  EXPECT_FALSE(rs.OpenRecords("SELEKT nonsense", SourceKind::Statement));
}

TEST_F(LocalStoreTest, ThreeTalentReadingsAndNumberMeanings) {
  ASSERT_TRUE(store.OpenStore(File()));
  const engine::ThreeTalentTable table = LoadThreeTalentTable(store);
  EXPECT_EQ(table.Size(), 125u);
  const auto reading = engine::LookupThreeTalents(table, G("木"), G("火"), G("土"));
  EXPECT_FALSE(reading.caption.empty());
  EXPECT_TRUE(reading.verdict == G("吉") || reading.verdict == G("平") || reading.verdict == G("凶"));
  EXPECT_EQ(reading.text.find("<BR>"), std::string::npos);
  EXPECT_EQ(reading.text.find("<br />"), std::string::npos);
  const auto none = LookupThreeTalents(table, G("木"), G("火"), "");
  EXPECT_TRUE(none.caption.empty() && none.verdict.empty() && none.text.empty());
  // The store holds exactly the readings built into the program.
  const engine::ThreeTalentTable builtIn = engine::BuiltInThreeTalentTable();
  ASSERT_EQ(builtIn.Size(), table.Size());
  for (const char* h : {"金", "木", "水", "火", "土"})
    for (const char* p : {"金", "木", "水", "火", "土"})
      for (const char* e : {"金", "木", "水", "火", "土"}) {
        const auto a = LookupThreeTalents(table, G(h), G(p), G(e));
        const auto b = LookupThreeTalents(builtIn, G(h), G(p), G(e));
        EXPECT_TRUE(a.caption == b.caption && a.verdict == b.verdict && a.text == b.text) << h << p << e;
      }

  const auto row = ReadNumberMeaningRow(store, 15);
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(row[static_cast<std::size_t>(k)].empty()) << k;
  EXPECT_TRUE(ReadNumberMeaningRow(store, 82)[1].empty());
}

TEST_F(LocalStoreTest, RefillingReferenceDataKeepsFavourites) {
  ASSERT_TRUE(store.OpenStore(File()));
  AddFavourite("王浩");
  // Pretend the store was filled by an older build with other readings.
  ASSERT_EQ(sqlite3_exec(store.Handle(),
                         "UPDATE heduo_meta SET value='old'; DELETE FROM SC; DELETE FROM N81 WHERE num='1';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(store.OpenStore(File()));
  EXPECT_EQ(Favourites(), std::vector<std::string>{"王浩"});
  EXPECT_EQ(LoadThreeTalentTable(store).Size(), 125u);
  EXPECT_FALSE(ReadNumberMeaningRow(store, 1)[1].empty());
}

TEST_F(LocalStoreTest, UnusableFilesFailClearly) {
  // Not a database.
  std::filesystem::create_directories(File().parent_path());
  std::ofstream(File(), std::ios::binary) << std::string(4096, 'x');
  EXPECT_FALSE(store.OpenStore(File()));
  EXPECT_NE(store.LastError().find("not usable"), std::string::npos) << store.LastError();
  EXPECT_FALSE(store.IsOpen());

  // A folder that cannot be created (its parent is a file).
  const auto blocked = folder.Path() / "plain-file";
  std::ofstream(blocked) << "x";
  EXPECT_FALSE(store.OpenStore(blocked / "data" / "data.dll"));
  EXPECT_FALSE(store.LastError().empty());
}

// A link or a folder in the store's place is refused: the link's target
// stays as it was.
TEST_F(LocalStoreTest, ALinkOrAFolderInItsPlaceIsRefused) {
  std::filesystem::create_directories(File().parent_path());
  const auto target = folder.Path() / "elsewhere.txt";
  std::ofstream(target, std::ios::binary) << "somebody's file";
  std::filesystem::create_symlink(target, File());
  EXPECT_FALSE(store.OpenStore(File()));
  EXPECT_NE(store.LastError().find("symbolic link"), std::string::npos) << store.LastError();
  EXPECT_FALSE(store.IsOpen());
  std::stringstream kept;
  kept << std::ifstream(target, std::ios::binary).rdbuf();
  EXPECT_EQ(kept.str(), "somebody's file");

  std::filesystem::remove(File());
  std::filesystem::create_directory(File());
  EXPECT_FALSE(store.OpenStore(File()));
  EXPECT_NE(store.LastError().find("not a regular file"), std::string::npos) << store.LastError();
}

// A damaged store is said to be damaged, once, right after it opens, and the
// scores and the number meanings stay those of a sound store: the readings
// built into the program stand in for tables that cannot be trusted.
TEST_F(LocalStoreTest, ADamagedStoreIsReportedAndScoresDoNotChange) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> harm;
  } cases[] = {
      {"three-talent table", [](const auto& f) { test::DamageTable(f, "SC"); }},
      {"number meanings", [](const auto& f) { test::DamageTable(f, "N81"); }},
      {"bookkeeping table", [](const auto& f) { test::DamageTable(f, "heduo_meta"); }},
      {"index of the three talents", [](const auto& f) { test::DamageTable(f, "sqlite_autoindex_SC_1"); }},
      {"a reading changed behind the program's back",
       [](const auto& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.string().c_str(), &db);
         sqlite3_exec(db, "UPDATE SC SET verdict = '吉' WHERE verdict = '凶'", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  ASSERT_TRUE(store.OpenStore(File()));
  EXPECT_TRUE(store.Damage().empty()) << store.Damage();
  const engine::ThreeTalentTable sound = LoadThreeTalentTable(store);
  const auto soundMeaning = ReadNumberMeaningRow(store, 15);
  ASSERT_TRUE(AddFavourite("王浩"));
  store.CloseStore();
  const std::filesystem::path pristine = folder.Path() / "pristine.dll";
  std::filesystem::copy_file(File(), pristine);
  const char* const names[] = {"王小明", "李白", "王浩", "欧阳修文"};

  for (const auto& c : cases) {
    std::filesystem::copy_file(pristine, File(), std::filesystem::copy_options::overwrite_existing);
    c.harm(File());
    LocalStore damaged;
    const bool opened = damaged.OpenStore(File());
    // Either way there is a clear sentence, never SQLite's "not an error".
    const std::string said = opened ? damaged.Damage() : damaged.LastError();
    EXPECT_FALSE(said.empty()) << c.what;
    EXPECT_EQ(said.find("not an error"), std::string::npos) << c.what << ": " << said;
    if (!opened) continue;
    const engine::ThreeTalentTable table = LoadThreeTalentTable(damaged);
    EXPECT_EQ(table.Size(), 125u) << c.what;
    for (const char* name : names)
      EXPECT_EQ(engine::ScoreNameValue(G(name), table), engine::ScoreNameValue(G(name), sound)) << c.what << " " << name;
    const auto reading = engine::LookupThreeTalents(table, G("土"), G("金"), G("木"));
    EXPECT_FALSE(reading.caption.empty()) << c.what;
    EXPECT_EQ(ReadNumberMeaningRow(damaged, 15), soundMeaning) << c.what;
    EXPECT_EQ(damaged.Damage(), said) << c.what << ": loading added a second report";
  }
}

TEST_F(LocalStoreTest, LockedStoreFailsInsteadOfHanging) {
  ASSERT_TRUE(store.OpenStore(File()));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(AddFavourite("王浩"));
  EXPECT_FALSE(store.LastError().empty());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(AddFavourite("王浩"));
}

}  // namespace
}  // namespace heduo::store
