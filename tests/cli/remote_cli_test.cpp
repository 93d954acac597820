// heduo-cli's data-service commands against the heduo-data-server program,
// started here on 127.0.0.1 (it stops by itself after a minute at most).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "support/service_fixture.h"
#include "support/cli_runner.h"

namespace {

using heduo::test::TempFolder;

using Result = heduo::test::CliResult;

Result RunCli(const std::string& args, const TempFolder& folder) { return heduo::test::RunCommand(HEDUO_CLI, args, folder); }
std::vector<std::string> Lines(const std::string& text) { return heduo::test::Lines(text); }

// The server program on a free port of 127.0.0.1.
class ServerProcess {
 public:
  explicit ServerProcess(const std::filesystem::path& db) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execl(HEDUO_DATA_SERVER, HEDUO_DATA_SERVER, "--db", db.c_str(), "--listen", "127.0.0.1:0", "--lifetime", "60",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    // "heduo-data-server: serving FILE at http://127.0.0.1:PORT/soft/shujuku/ruvaksoftdata.asp"
    const std::size_t at = line.find("http://");
    if (at != std::string::npos) address_ = line.substr(at, line.rfind('/') + 1 - at);
  }
  ~ServerProcess() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      exitedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      pid_ = -1;
    }
  }
  const std::string& Address() const { return address_; }
  bool ExitedCleanly() const { return exitedCleanly_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
  bool exitedCleanly_ = false;
};

class RemoteCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    db_ = heduo::test::BuildFixtureCollection(folder_->Path());
    server_ = new ServerProcess(db_);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }
  std::string Opts() const {
    return "--data-dir '" + folder.Path().string() + "/d' --service " + server_->Address();
  }
  TempFolder folder;
  static TempFolder* folder_;
  static std::filesystem::path db_;
  static ServerProcess* server_;
};
TempFolder* RemoteCli::folder_ = nullptr;
std::filesystem::path RemoteCli::db_;
ServerProcess* RemoteCli::server_ = nullptr;

TEST_F(RemoteCli, BrowsesLikeTheWindow) {
  ASSERT_FALSE(server_->Address().empty());
  Result r = RunCli(Opts() + " poets 6", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto poets = Lines(r.out);
  ASSERT_EQ(poets.size(), 4u);
  EXPECT_NE(poets[0].find("\t李白"), std::string::npos);
  EXPECT_NE(poets[3].find("\t孟浩然"), std::string::npos);
  EXPECT_EQ(RunCli(Opts() + " poets 唐", folder).out, r.out);

  const std::string libai = poets[0].substr(0, poets[0].find('\t'));
  r = RunCli(Opts() + " titles 6 " + libai, folder);
  EXPECT_EQ(r.out, "1\t静夜思\n2\t将进酒\n3\t客中作'其二\n");
  r = RunCli(Opts() + " poem \"客中作'其二\"", folder);
  EXPECT_EQ(r.out, "兰陵美酒郁金香，玉碗盛来琥珀光。\n");

  r = RunCli(Opts() + " remote 3", folder);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(heduo::net::ParseServerTime(heduo::gbk::Lit(r.out)).has_value()) << r.out;
  r = RunCli(Opts() + " remote 2 \"select zhuangtai from sys where gongneng='gonggao4'\"", folder);
  EXPECT_EQ(r.out, "https://heduo.invalid/up\n");
  r = RunCli(Opts() + " remote 2 \"drop table zuo\"", folder);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(RunCli(Opts() + " poets 6", folder).out, RunCli(Opts() + " poets 6", folder).out);
}

TEST_F(RemoteCli, PoetryRowsOfTheExample) {
  Result r = RunCli(Opts() + " poetry --surname 王 床前明月光", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = Lines(r.out);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0].rfind("1\t王前前\twang qian qian \t土-金-金\t4-9-9\t4-9-9\t", 0), 0u) << rows[0];
  EXPECT_EQ(rows[24].rfind("25\t王光光\t", 0), 0u) << rows[24];
  // A second click pairs the poem's characters again, no more.
  EXPECT_EQ(RunCli(Opts() + " poetry --surname 王 --runs 2 床前明月光", folder).out, r.out);
  EXPECT_EQ(RunCli(Opts() + " poetry 床前明月光", folder).status, 2);

  // Each ordered pair of 尘埃画中 once: the bytes of 埃画 hold those of a
  // mark (；), which must not be taken out of them.
  r = RunCli(Opts() + " poetry --surname 王 尘埃画中", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  rows = Lines(r.out);
  ASSERT_EQ(rows.size(), 16u);
  std::set<std::string> names, expected;
  for (const char* a : {"尘", "埃", "画", "中"})
    for (const char* b : {"尘", "埃", "画", "中"}) expected.insert(std::string("王") + a + b);
  for (const auto& row : rows) names.insert(row.substr(row.find('\t') + 1, row.find('\t', row.find('\t') + 1) - row.find('\t') - 1));
  EXPECT_EQ(names, expected);

  // Every pair of 常华 behind 王 is read in one tone: the tone filter
  // empties the list, and stderr says why (the status stays 0).
  r = RunCli(Opts() + " poetry --surname 王 --mixed-tones 常华", folder);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("质量筛选去掉了全部 4 个候选名字"), std::string::npos) << r.err;
}

// poem TITLE --poet NAME: that poet's poem, found in whichever dynasty he
// is listed; the title alone keeps finding the first poem containing it.
TEST(RemoteCliTitles, APoemOfAPoet) {
  TempFolder folder;
  heduo::test::WriteTitleClashPackage(folder.Path() / "package");
  ServerProcess server(heduo::test::ImportPackage(folder.Path()));
  ASSERT_FALSE(server.Address().empty());
  const std::string opts = "--data-dir '" + folder.Path().string() + "/d' --service " + server.Address();
  const struct {
    std::string args, out;
    int status;
  } cases[] = {
      {" poem 送友人 --poet 李白", "青山横北郭，白水绕东城。\n此地一为别，孤蓬万里征。\n", 0},
      {" poem --poet 李白 送友人 --dynasty 唐", "青山横北郭，白水绕东城。\n此地一为别，孤蓬万里征。\n", 0},
      {" poem 送友人 --poet 李白 --dynasty 7", "", 0},
      {" poem 送友人 --poet 王维", "", 0},
      {" poem 送友人", "流莺拂绣羽，二月上林期。\n", 0},
      {" poem 送友人 --dynasty 6", "", 2},  // a dynasty without a poet
      {" poem 送友人 --poet", "", 2},
      {" poem 送友人 --poet 李白 --dynasty 15", "", 2},
      {" poem 送友人 静夜思", "", 2},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(opts + c.args, folder);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

TEST_F(RemoteCli, AStatementTooLongIsNotSent) {
  std::string title;
  for (int i = 0; i < 10000; ++i) title += "春";
  for (const std::string& args : {" poem " + title, " remote 2 \"select content from poem where title like '%" + title + "%'\""}) {
    const Result r = RunCli(Opts() + args, folder);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
  }
}

TEST_F(RemoteCli, ASilentServiceIsReported) {
  TempFolder other;
  const Result r = RunCli("--data-dir '" + other.Path().string() + "' --service http://127.0.0.1:9/x/ poets 6", other);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("does not answer"), std::string::npos) << r.err;
  EXPECT_EQ(RunCli("--data-dir '" + other.Path().string() + "' --service http://127.0.0.1:9/x/ remote 3", other).status, 1);
  EXPECT_EQ(RunCli(Opts() + " poets 15", folder).status, 2);
}

TEST_F(RemoteCli, TheServerStopsOnRequest) {
  TempFolder own;
  ServerProcess second(db_);
  ASSERT_FALSE(second.Address().empty());
  second.Stop();
  EXPECT_TRUE(second.ExitedCleanly());
}

}  // namespace
