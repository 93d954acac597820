// The data service's client against heduo-data-server on 127.0.0.1, serving
// a fixture collection the test builds with the import tool.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "app/config_file.h"
#include "net/remote_service.h"
#include "support/service_fixture.h"
#include "support/test_support.h"
#include "services/poetry_browser.h"

namespace heduo::net {
namespace {

using test::G;
using test::U;

std::vector<std::string> Utf8(const std::vector<GbkText>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(U(s));
  return out;
}

long long Rows(const std::filesystem::path& db, const char* table) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &st, nullptr);
  const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(h);
  return n;
}

class RemoteService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder;
    db_ = test::BuildFixtureCollection(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static test::TempFolder* folder_;
  static std::filesystem::path db_;
};
test::TempFolder* RemoteService::folder_ = nullptr;
std::filesystem::path RemoteService::db_;

TEST_F(RemoteService, BrowsesTheCollectionInOrder) {
  test::LocalService local(db_);
  net::RemoteDataService s(local.Settings());

  const auto poets = services::LoadPoets(s, "6");
  std::vector<std::string> names, ids;
  for (const auto& p : poets) {
    names.push_back(U(p.name));
    ids.push_back(p.id);
  }
  // Converted to simplified characters, in the order of the source files.
  EXPECT_EQ(names, (std::vector<std::string>{"李白", "杜甫", "王维", "孟浩然"}));
  ASSERT_EQ(ids.size(), 4u);
  for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_LT(std::stoi(ids[i - 1]), std::stoi(ids[i]));

  // The repeated 静夜思 was imported once.
  EXPECT_EQ(Utf8(services::LoadTitles(s, "6", ids[0])), (std::vector<std::string>{"静夜思", "将进酒", "客中作'其二"}));
  EXPECT_EQ(U(services::LoadPoem(s, G("静夜思"), "www.heduo.invalid")),
            "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n");

  const auto song = services::LoadPoets(s, "7");
  ASSERT_EQ(song.size(), 1u);
  EXPECT_EQ(U(song[0].name), "苏轼");
  EXPECT_EQ(Utf8(services::LoadTitles(s, "7", song[0].id)), (std::vector<std::string>{"浣溪沙·山下兰芽短浸溪"}));
  EXPECT_EQ(U(services::LoadPoets(s, "1").at(0).name), "佚名");
  EXPECT_EQ(U(services::LoadPoets(s, "14").at(0).name), "无名氏");
  EXPECT_TRUE(services::LoadPoets(s, "9").empty());  // 辽: no poets
  // The poet query of another dynasty finds nothing; an empty poet is no
  // statement the server accepts.
  EXPECT_TRUE(services::LoadTitles(s, "7", ids[0]).empty());
  EXPECT_TRUE(services::LoadTitles(s, "6", "").empty());
  // An empty title matches every poem: the first of the collection.
  EXPECT_EQ(U(services::LoadPoem(s, "", "")), "关关雎鸠，在河之洲。\r\n");
}

// 6.唐 → 李白 → 送友人 is 李白's poem, although 刘孝孙's 赋得春莺送友人 and
// 李白's own 送友人入蜀 come first in the collection.
TEST(RemoteServiceTitles, APoemIsLookedUpWithinItsPoet) {
  test::TempFolder folder;
  test::WriteTitleClashPackage(folder.Path() / "package");
  test::LocalService local(test::ImportPackage(folder.Path()));
  net::RemoteDataService s(local.Settings());
  const auto poets = services::LoadPoets(s, "6");
  ASSERT_EQ(poets.size(), 3u);
  ASSERT_EQ(U(poets[1].name), "李白");
  const GbkText libai = poets[1].id;
  const std::string sendOff = "青山横北郭，白水绕东城。\r\n此地一为别，孤蓬万里征。\r\n";
  const struct {
    const char* title;
    std::string poem;
  } cases[] = {
      {"送友人", sendOff},
      {"送友", "见说蚕丛路，崎岖不易行。\r\n"},  // no such title: the first containing it
      {"春莺", ""},                                 // another poet's
      {"春望", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U(services::LoadPoetPoem(s, "6", libai, G(c.title), "")), c.poem) << c.title;
    EXPECT_EQ(U(services::FindPoetPoem(s, G("李白"), G(c.title), "")), c.poem) << c.title;
  }
  EXPECT_EQ(U(services::FindPoetPoem(s, G("李白"), G("送友人"), "", "6")), sendOff);
  EXPECT_EQ(U(services::FindPoetPoem(s, G("李白"), G("送友人"), "", "7")), "");
  EXPECT_EQ(U(services::FindPoetPoem(s, G("王维"), G("送友人"), "")), "");
  // The title alone still finds the first poem containing it.
  EXPECT_EQ(U(services::LoadPoem(s, G("送友人"), "")), "流莺拂绣羽，二月上林期。\r\n");
}

TEST_F(RemoteService, ATitleWithAQuoteIsOneValue) {
  test::LocalService local(db_);
  net::RemoteDataService s(local.Settings());
  EXPECT_EQ(U(services::LoadPoem(s, G("客中作'其二"), "")), "兰陵美酒郁金香，玉碗盛来琥珀光。\r\n");
  EXPECT_EQ(U(services::LoadPoem(s, G("'其二"), "")), "兰陵美酒郁金香，玉碗盛来琥珀光。\r\n");
  // Sent without doubling, the quote ends the literal: the server refuses.
  EXPECT_EQ(s.RemoteValue("poem", "content", G(" title like '%客中作'其二%'")), "");
}

TEST_F(RemoteService, OtherShapesReturnNothingAndChangeNothing) {
  test::LocalService local(db_);
  net::RemoteDataService s(local.Settings());
  const long long poets = Rows(db_, "zuo"), poems = Rows(db_, "poem"), settings = Rows(db_, "sys");
  const char* attacks[] = {
      "select zuo from zuo where n_id=6; drop table poem",
      "drop table poem",
      "delete from poem where id1=6",
      "select zuo from zuo where n_id=6 union select content from poem where id1=6",
      "select zuo from zuo where n_id=6 -- and more",
      "select zuo from zuo where n_id=6 /* c */",
      "select zuo from zuo where n_id=6 or 1=1",
      "update sys set zhuangtai='0.0' where gongneng='gonggao3'",
      "select content from poem where title like '%' or '1'='1%'",
  };
  for (const char* a : attacks) {
    const std::string reply = net::PostToService(s.Url(), s.QueryBody(a), 10);
    EXPECT_EQ(reply, "") << a;
  }
  EXPECT_EQ(Rows(db_, "zuo"), poets);
  EXPECT_EQ(Rows(db_, "poem"), poems);
  EXPECT_EQ(Rows(db_, "sys"), settings);
  EXPECT_EQ(services::LoadPoets(s, "6").size(), 4u);  // still serving
  // A body that is not scrambled, or an unknown action, gets nothing too.
  EXPECT_EQ(net::PostToService(s.Url(), "AC=2&SQL=select zuo from zuo where n_id=6", 10), "");
  EXPECT_EQ(net::PostToService(s.Url(), "AC=" + net::ScrambleField("4", net::KeyListOr({})), 10), "");
  // Keys that differ from the server's: nothing.
  net::ServiceSettings other = local.Settings();
  other.keyList = "01,02,03,04,05,06";
  net::RemoteDataService wrongKeys(other);
  EXPECT_EQ(wrongKeys.RemoteQuery("zuo", "zuo", " n_id=6"), "");
}

TEST_F(RemoteService, StatementsCarryTheNetworkClock) {
  test::LocalService local(db_);
  net::RemoteDataService s(local.Settings());
  const KeyList keys = KeyListOr({});
  auto sentStatement = [&] {
    const std::string body = s.QueryBody("select zuo from zuo where  n_id=6");
    return U(net::UnscrambleField(body.substr(body.find("&SQL=") + 5), keys).value_or("<bad>"));
  };
  EXPECT_EQ(sentStatement(), "select zuo from zuo where  n_id=6");  // never set
  s.Clock().Set(14 * 3600 + 7 * 60 + 9);
  EXPECT_EQ(sentStatement(), "14:7:9☆々☆select zuo from zuo where  n_id=6");
  EXPECT_EQ(services::LoadPoets(s, "6").size(), 4u);  // the server takes the prefix
  s.Clock().Set(14 * 3600 + 7 * 60);
  EXPECT_EQ(sentStatement(), "select zuo from zuo where  n_id=6");
  s.Clock().Tick();
  EXPECT_EQ(sentStatement(), "14:7:1☆々☆select zuo from zuo where  n_id=6");
  s.Clock().Set(86399);
  s.Clock().Tick();
  EXPECT_EQ(s.Clock().SecondsOfDay(), 0);
  EXPECT_EQ(s.TimeBody(), "AC=" + net::ScrambleField("3", keys));
}

TEST_F(RemoteService, AStatementTooLongIsRefusedBeforeSending) {
  test::LocalService local(db_);
  RemoteDataService s(local.Settings());
  // Blanks after the condition leave the statement as it is, only longer:
  // pad it to the longest body the client sends.
  GbkText condition = "gongneng='gonggao3'";
  auto body = [&] { return s.QueryBody(BuildStatement("sys", "zhuangtai", condition)).size(); };
  while (body() + 8 < kMaxRequestBodyBytes) condition.append((kMaxRequestBodyBytes - body()) / 4, ' ');
  while (body() < kMaxRequestBodyBytes) condition += ' ';
  if (body() > kMaxRequestBodyBytes) condition.pop_back();
  ASSERT_GT(body(), kMaxRequestBodyBytes - 5);
  EXPECT_EQ(s.RemoteValue("sys", "zhuangtai", condition), "9.9");  // the server takes it
  EXPECT_FALSE(s.LastStatementTooLong());

  // One blank more: refused at once, nothing posted to the silent port.
  condition += ' ';
  test::SilentPort hung;
  ServiceSettings settings = local.Settings(5);
  settings.baseAddress = hung.BaseAddress();
  RemoteDataService toHung(settings);
  EXPECT_EQ(toHung.RemoteValue("sys", "zhuangtai", condition), "");
  EXPECT_TRUE(toHung.LastStatementTooLong());
  EXPECT_EQ(hung.TakeConnections(), 0);
  EXPECT_EQ(s.RemoteValue("sys", "zhuangtai", "gongneng='gonggao3'"), "9.9");
  EXPECT_FALSE(s.LastStatementTooLong());
}

TEST_F(RemoteService, ConnectSetsTheClockFromTheServersTime) {
  test::LocalService local(db_, [] { return gbk::Lit("2012-7-6 下午 02:07:09"); });
  net::RemoteDataService s;
  int timers = 0;
  EXPECT_TRUE(s.ConnectService(local.BaseAddress().substr(0, local.BaseAddress().size() - 1), "ruvaksoftdata.asp",
                               [&] { return ++timers, true; }));
  EXPECT_EQ(timers, 1);
  EXPECT_EQ(s.Settings().baseAddress, local.BaseAddress());  // "/" appended
  EXPECT_EQ(s.Clock().SecondsOfDay(), 14 * 3600 + 7 * 60 + 9);
  EXPECT_EQ(s.LastError(), "");

  // A timer that cannot start fails the check.
  net::RemoteDataService noTimer;
  EXPECT_FALSE(noTimer.ConnectService(local.BaseAddress(), "ruvaksoftdata.asp", [] { return false; }));
}

TEST_F(RemoteService, ConnectFailsOnSilenceAndMinusOne) {
  test::LocalService minusOne(db_, [] { return std::string("-1"); });
  net::RemoteDataService s;
  int timers = 0;
  EXPECT_FALSE(s.ConnectService(minusOne.BaseAddress(), "ruvaksoftdata.asp", [&] { return ++timers, true; }));
  EXPECT_EQ(U(s.LastError()), "连接网络或连接ASP文件失败");
  EXPECT_FALSE(s.Clock().IsSet());

  test::LocalService stopped(db_);
  stopped.Stop();
  net::ServiceSettings settings = stopped.Settings(5);
  net::RemoteDataService down(settings);
  EXPECT_FALSE(down.ConnectService(settings.baseAddress, "ruvaksoftdata.asp", [&] { return ++timers, true; }));
  EXPECT_EQ(U(down.LastError()), "连接网络或连接ASP文件失败");
  EXPECT_EQ(timers, 0);
  // Every request of a stopped service ends on the refused connection, not
  // at the time-out.
  const auto refused = [&] {
    return !down.LastRequestError().empty() && down.LastRequestError().find("timed out") == std::string::npos;
  };
  EXPECT_TRUE(refused()) << down.LastRequestError();
  EXPECT_TRUE(services::LoadPoets(down, "6").empty());
  EXPECT_TRUE(refused()) << down.LastRequestError();
  EXPECT_EQ(net::CheckForUpdate(down), UpdateState::Silent);
  EXPECT_TRUE(refused()) << down.LastRequestError();
  EXPECT_FALSE(net::UpdatePageAddress(down).has_value());
  EXPECT_TRUE(refused()) << down.LastRequestError();
}

// The port never answers: only the client's timer can end the request.
TEST_F(RemoteService, AHungServiceEndsAtTheTimeOut) {
  test::SilentPort hung;
  std::string error;
  EXPECT_EQ(net::PostToService(hung.Url(), "AC=34A", 1, nullptr, net::kDefaultMaxReplyBytes, &error), "");
  EXPECT_EQ(error, "timed out");
  EXPECT_EQ(hung.TakeConnections(), 1);
}

// Scripted waits: messages keep the request waiting; a quiet wait ends it.
class ScriptedWait final : public RequestWait {
 public:
  explicit ScriptedWait(int messages) : messages_(messages) {}
  WaitResult WaitOnce(PendingRequest& request, std::chrono::milliseconds) override {
    ++calls;
    if (request.WaitFinished(std::chrono::milliseconds(100))) return WaitResult::Finished;
    if (messages_ < 0 || calls <= messages_) return WaitResult::Message;
    return WaitResult::Quiet;
  }
  int calls = 0;

 private:
  int messages_;
};

TEST_F(RemoteService, MessagesRestartTheQuietTime) {
  test::SilentPort hung;
  {
    // Three waits with messages, then a quiet one: given up after four.
    auto request = net::StartPost(hung.Url(), "AC=34A", 30);
    ScriptedWait wait(3);
    EXPECT_FALSE(net::AwaitRequest(*request, std::chrono::seconds(1), wait));
    EXPECT_EQ(wait.calls, 4);
    EXPECT_FALSE(request->Succeeded());
  }
  {
    // Messages all the time: the request ends when the HTTP client gives up
    // on the stalled transfer (here after 1 s), never later.
    auto request = net::StartPost(hung.Url(), "AC=34A", 1);
    ScriptedWait wait(-1);
    EXPECT_TRUE(net::AwaitRequest(*request, std::chrono::seconds(1), wait));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_GT(wait.calls, 5);
  }
  {
    // A request that completes is read whatever the waits said.
    test::LocalService local(db_);
    net::RemoteDataService s(local.Settings());
    auto request = net::StartPost(s.Url(), s.TimeBody(), 10);
    ScriptedWait wait(-1);
    EXPECT_TRUE(net::AwaitRequest(*request, std::chrono::seconds(1), wait));
    EXPECT_TRUE(request->Succeeded());
    EXPECT_TRUE(net::ParseServerTime(request->Body()).has_value()) << request->Body();
    EXPECT_NE(request->Headers().find("200"), std::string::npos);
  }
}

TEST_F(RemoteService, TheReplyLimitAndTheSchemesCase) {
  test::LocalService local(db_);
  // A base address with the scheme in capitals reaches the service.
  ServiceSettings settings = local.Settings();
  settings.baseAddress = "HTTP" + settings.baseAddress.substr(4);
  RemoteDataService s(settings);
  EXPECT_EQ(U(services::LoadPoem(s, G("静夜思"), "")), "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n");
  EXPECT_EQ(s.LastRequestError(), "");

  // A reply over the limit is no reply, and says why.
  settings.maxReplyBytes = 64;  // less than the headers alone
  RemoteDataService small(settings);
  EXPECT_EQ(services::LoadPoem(small, G("静夜思"), ""), "");
  EXPECT_NE(small.LastRequestError().find("limit of 64 bytes"), std::string::npos) << small.LastRequestError();
  EXPECT_EQ(small.ServerTime(), "");
  EXPECT_FALSE(small.ConnectService(settings.baseAddress, settings.scriptName, [] { return true; }));
}

TEST_F(RemoteService, UpdateCheckAndPageAddress) {
  test::LocalService local(db_);
  net::RemoteDataService s(local.Settings());
  EXPECT_EQ(net::VersionSuffix("2012.7.6.0"), "6.0");
  EXPECT_EQ(net::CheckForUpdate(s, "1.2.9.9"), UpdateState::Current);  // the fixture says 9.9
  EXPECT_EQ(net::CheckForUpdate(s, "0.1.0.0"), UpdateState::Outdated);
  EXPECT_EQ(net::UpdatePageAddress(s).value_or(""), "https://heduo.invalid/up");

  struct Case {
    const char* address;
    bool web;
  };
  const Case cases[] = {
      {"http://a.example/x", true}, {"HTTPS://a.example/", true}, {"", false},
      {"http://", false},           {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},    {"http://a b", false},         {"http://a\n", false},
      {"ftp://a.example", false},   {" http://a.example", false},
  };
  for (const auto& c : cases) EXPECT_EQ(net::IsWebAddress(c.address), c.web) << c.address;
}

TEST(PoemText, LinesAndTheLinkLine) {
  const GbkText host = "www.heduo.invalid";
  const GbkText link = "\n<A HREF=\"http://" + host + "/\" style=\"text-decoration: none\"><font color=\"#000000\">" +
                       G("免费") + "</FONT></a>";
  EXPECT_EQ(U(services::PoemText(G("一<br>二") + link, host)), "一\r\n二\r\n");
  EXPECT_EQ(U(services::PoemText(G("只一行"), host)), "只一行\r\n");  // no "<br>": one line
  EXPECT_EQ(U(services::PoemText(G("一<BR>二"), host)), "一<BR>二\r\n");  // "<br>" in exact case only
  EXPECT_EQ(services::PoemText("", host), "");
}

}  // namespace
}  // namespace heduo::net
