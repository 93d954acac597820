// Picked names: one line per row however often it is picked, red for 100
// points and blue below; the text file they are saved to.
#include "results/picked_names.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <sqlite3.h>

#include "support/test_support.h"

namespace heduo::results {
namespace {

using test::G;
using test::U;


std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PickedNames, AHundredIsRedAndEveryOtherScoreBlue) {
  struct Case {
    const char* name;
    int surnameLength, score;
    const char* row;
    bool red;
  };
  const Case cases[] = {
      {"王小明", 1, 100, "王小明【100分】", true},  {"王明", 1, 100, "王明【100分】", true},
      {"欧阳小明", 2, 100, "欧阳小明【100分】", true}, {"王小明", 1, 99, "王小明【 99分】", false},
      {"王小明", 1, 5, "王小明【 5分】", false},      {"王小明", 1, 95, "王小明【 95分】", false},
  };
  for (const Case& c : cases) {
    generate::SeenNames seen;
    PickedNames picked(seen);
    const auto line = picked.Pick({G(c.name), c.surnameLength, c.score});
    ASSERT_TRUE(line.has_value()) << c.row;
    EXPECT_EQ(U(line->text), c.row) << c.name;
    EXPECT_EQ(line->pointSize, 10);
    EXPECT_EQ(line->colour, (c.red ? engine::Rgb{255, 0, 0} : engine::Rgb{0, 136, 255})) << c.row;
  }
}

TEST(PickedNames, TheSameRowIsKeptOnce) {
  generate::SeenNames seen;
  seen.Add(G("王小明"));  // the bare name, as a generator marks it
  PickedNames picked(seen);
  const engine::ScoredName xiaoming{G("王小明"), 1, 95}, haoran{G("王浩然"), 1, 100};
  EXPECT_TRUE(picked.Pick(xiaoming).has_value());
  EXPECT_FALSE(picked.Pick(xiaoming).has_value());
  EXPECT_TRUE(picked.Pick(haoran).has_value());
  EXPECT_FALSE(picked.Pick(haoran).has_value());
  ASSERT_EQ(picked.Lines().size(), 2u);
  EXPECT_EQ(U(picked.Text()), "王小明【 95分】\r\n王浩然【100分】");
  EXPECT_TRUE(seen.Contains(G("王浩然【100分】")));
}

TEST(PickedNames, NothingPickedIsAnEmptyText) {
  generate::SeenNames seen;
  EXPECT_TRUE(PickedNames(seen).Text().empty());
}

// The picked names kept in the local store: what one run picked is listed
// by the next, in order, until the person clears it.
class KeptPicks : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder.Path() / "data.dll"; }
  // A run: its own store opened on the file and its own set of shown texts.
  struct Run {
    explicit Run(const std::filesystem::path& file) { opened = store.OpenStore(file); }
    store::LocalStore store;
    generate::SeenNames seen;
    PickedNames picked{seen};
    bool opened = false;
  };
  static std::vector<std::string> Rows(const PickedNames& picked) {
    std::vector<std::string> out;
    for (const GbkText& line : picked.Lines()) out.push_back(U(line));
    return out;
  }
  test::TempFolder folder;
};

TEST_F(KeptPicks, TheNextRunListsThePicksInOrderWithTheirColours) {
  const engine::ScoredName a{G("王小明"), 1, 95}, b{G("欧阳浩然"), 2, 100}, c{G("王一"), 1, 80};
  {
    Run first(File());
    ASSERT_TRUE(first.opened);
    ASSERT_TRUE(first.picked.Attach(first.store));
    for (const auto& name : {a, b, c}) {
      const auto line = first.picked.Pick(name);
      ASSERT_TRUE(line.has_value());
      EXPECT_TRUE(line->stored) << U(line->text);
    }
    EXPECT_FALSE(first.picked.Pick(b).has_value());  // listed once, stored once
  }
  Run second(File());
  ASSERT_TRUE(second.picked.Attach(second.store));
  EXPECT_EQ(Rows(second.picked),
            (std::vector<std::string>{"王小明【 95分】", "欧阳浩然【100分】", "王一【 80分】"}));
  const std::vector<PickedLine> shown = second.picked.Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].colour, kPickedBlue);
  EXPECT_EQ(shown[1].colour, kPickedRed);
  // A row listed by an earlier run is still a duplicate.
  EXPECT_FALSE(second.picked.Pick(a).has_value());
  EXPECT_TRUE(second.seen.Contains(G("王小明【 95分】")));
}

TEST_F(KeptPicks, PicksMadeBeforeTheStoreOpensFollowTheStoredOnesAndAreStored) {
  {
    Run first(File());
    ASSERT_TRUE(first.picked.Attach(first.store));
    first.picked.Pick({G("王小明"), 1, 95});
  }
  Run second(File());
  second.picked.Pick({G("王浩然"), 1, 90});
  second.picked.Pick({G("王小明"), 1, 95});  // also stored by the first run
  ASSERT_TRUE(second.picked.Attach(second.store));
  EXPECT_EQ(Rows(second.picked), (std::vector<std::string>{"王小明【 95分】", "王浩然【 90分】"}));
  Run third(File());
  ASSERT_TRUE(third.picked.Attach(third.store));
  EXPECT_EQ(Rows(third.picked), Rows(second.picked));
}

TEST_F(KeptPicks, ClearingEmptiesTheListForGoodAndAllowsPickingAgain) {
  {
    Run first(File());
    ASSERT_TRUE(first.picked.Attach(first.store));
    first.picked.Pick({G("王小明"), 1, 95});
    first.picked.Pick({G("王浩然"), 1, 90});
    ASSERT_TRUE(first.picked.Clear());
    EXPECT_TRUE(first.picked.Lines().empty());
    EXPECT_TRUE(first.picked.Text().empty());
    EXPECT_TRUE(first.picked.Pick({G("王浩然"), 1, 90}).has_value());
  }
  Run second(File());
  ASSERT_TRUE(second.picked.Attach(second.store));
  EXPECT_EQ(Rows(second.picked), (std::vector<std::string>{"王浩然【 90分】"}));
}

TEST_F(KeptPicks, AStoreFromBeforeThePickedTableGetsItAndKeepsItsFavourites) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE mz (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
                           "INSERT INTO mz (name) VALUES ('王小明');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  {
    Run first(File());
    ASSERT_TRUE(first.opened) << first.store.LastError();
    ASSERT_TRUE(first.picked.Attach(first.store));
    EXPECT_TRUE(first.picked.Lines().empty());
    const auto line = first.picked.Pick({G("王浩然"), 1, 90});
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(line->stored);
  }
  Run second(File());
  ASSERT_TRUE(second.picked.Attach(second.store));
  EXPECT_EQ(Rows(second.picked), (std::vector<std::string>{"王浩然【 90分】"}));
  store::RecordSet favourites;
  favourites.BindRecords(second.store);
  ASSERT_TRUE(favourites.OpenRecords("mz", store::SourceKind::Table));
  ASSERT_EQ(favourites.RecordCount(), 1);
  EXPECT_EQ(U(favourites.ReadField(1)), "王小明");
}

TEST_F(KeptPicks, WithoutAUsableStorePicksStayForTheRunAndClearingFailsSafely) {
  store::LocalStore closed;
  generate::SeenNames seen;
  PickedNames picked(seen);
  EXPECT_FALSE(picked.Attach(closed));
  const auto line = picked.Pick({G("王小明"), 1, 95});
  ASSERT_TRUE(line.has_value());
  EXPECT_FALSE(line->stored);

  // A store whose table refuses deletes: the clear fails and nothing is lost.
  Run run(File());
  ASSERT_TRUE(run.picked.Attach(run.store));
  run.picked.Pick({G("王浩然"), 1, 90});
  ASSERT_EQ(sqlite3_exec(run.store.Handle(),
                         "CREATE TRIGGER refuse BEFORE DELETE ON heduo_picked BEGIN SELECT RAISE(ABORT, 'no'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_FALSE(run.picked.Clear());
  EXPECT_EQ(Rows(run.picked), (std::vector<std::string>{"王浩然【 90分】"}));
  Run again(File());
  ASSERT_TRUE(again.picked.Attach(again.store));
  EXPECT_EQ(Rows(again.picked), (std::vector<std::string>{"王浩然【 90分】"}));
}

class WholeFile : public ::testing::Test {
 protected:
  // Files in the folder other than `keep` (scratch files left behind).
  std::vector<std::string> Strays(const std::string& keep) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
  }
  test::TempFolder folder;
};

TEST_F(WholeFile, ReplacesAnEarlierFileCompletelyAndKeepsItsPermissions) {
  const auto file = folder.Path() / "名字.txt";
  { std::ofstream(file) << std::string(5000, 'x'); }
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  const GbkText text = G("王小明【 95分】\r\n王浩然【100分】");
  EXPECT_FALSE(WriteWholeFile(file, text).has_value());
  EXPECT_EQ(ReadFile(file), text);  // GBK bytes, nothing left of the earlier content
  EXPECT_EQ(ReadFile(file).substr(0, 2), "\xCD\xF5");  // 王 in GBK
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  EXPECT_TRUE(Strays("名字.txt").empty());

  EXPECT_FALSE(WriteWholeFile(file, "").has_value());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(WholeFile, APlaceThatCannotHoldAFileIsReportedWithItsReason) {
  const auto notAFolder = folder.Path() / "plain";
  { std::ofstream(notAFolder) << "x"; }
  std::filesystem::create_directories(folder.Path() / "a-folder");
  struct Case {
    std::filesystem::path file;
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {folder.Path() / "missing" / "names.txt", ENOENT, "文件夹不存在"},
      {notAFolder / "names.txt", ENOTDIR, "文件夹不存在"},
      {folder.Path() / "a-folder", EISDIR, "这是一个文件夹"},
  };
  for (const Case& c : cases) {
    const auto failure = WriteWholeFile(c.file, "abc");
    ASSERT_TRUE(failure.has_value()) << c.file;
    EXPECT_EQ(failure->error, c.error) << c.file;
    const std::string message = U(DescribeWriteFailure(c.file, *failure));
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find(c.file.string()), std::string::npos) << message;
  }
  EXPECT_EQ(ReadFile(notAFolder), "x");
}

// A disk that fills up part-way: the earlier file stays as it was and no
// scratch file is left behind. The size limit stands in for a full disk.
TEST_F(WholeFile, AFullDiskLeavesTheEarlierFileAsItWas) {
  const auto file = folder.Path() / "names.txt";
  { std::ofstream(file) << "earlier"; }
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto failure = WriteWholeFile(file, std::string(100000, 'n'));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->step, WriteFailure::Step::Write);
  EXPECT_TRUE(failure->earlierFileKept);
  EXPECT_EQ(ReadFile(file), "earlier");
  EXPECT_TRUE(Strays("names.txt").empty());
  const std::string message = U(DescribeWriteFailure(file, *failure));
  EXPECT_NE(message.find("磁盘空间不足"), std::string::npos) << message;
  EXPECT_NE(message.find("原有的文件没有改动"), std::string::npos) << message;
}

TEST(WriteFailureText, EachCommonReasonHasItsSentence) {
  const std::pair<int, const char*> cases[] = {
      {ENOSPC, "磁盘空间不足"}, {EDQUOT, "磁盘空间不足"}, {EACCES, "没有写入这个位置的权限"},
      {EPERM, "没有写入这个位置的权限"}, {EROFS, "只读"}, {ENOENT, "文件夹不存在"},
  };
  for (const auto& [error, reason] : cases) {
    const std::string message = U(DescribeWriteFailure("/x/names.txt", {WriteFailure::Step::Open, error, false}));
    EXPECT_NE(message.find(reason), std::string::npos) << error << ": " << message;
    EXPECT_EQ(message.find("原有的文件"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace heduo::results
