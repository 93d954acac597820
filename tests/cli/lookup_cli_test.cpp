// heduo-cli lookup and knowledge against our own fortune and knowledge pages,
// served by heduo-data-server on 127.0.0.1, with the hosts in heduo.ini of
// the data folder as the window reads them.
#include <gtest/gtest.h>

#include <fstream>

#include "app/config_file.h"
#include "server/loopback_http.h"
#include "support/service_fixture.h"
#include "services/knowledge.h"
#include "services/knowledge_site.h"
#include "services/online_lookups.h"
#include "support/cli_runner.h"

namespace heduo {
namespace {

using test::TempFolder;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LookupCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    server_ = new test::ServerProcess(test::BuildFixtureCollection(folder_->Path()), {}, folder_->Path());
    ASSERT_GT(server_->Port(), 0) << "heduo-data-server did not start";
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }
  static std::string Host() { return "http://127.0.0.1:" + std::to_string(server_->Port()); }

  // A data folder whose heduo.ini sends every lookup and the knowledge site
  // to `host`.
  void PointAt(const std::string& host) {
    const app::ConfigFile config(app::ConfigFilePath(folder.Path() / "d"));
    for (const char* key : {"pairing_host", "forecast_host", "name_test_host", "zodiac_host", "poem_host"})
      ASSERT_TRUE(config.Set("lookups", key, host));
    ASSERT_TRUE(config.Set("lookups", "timeout_seconds", "10"));
    ASSERT_TRUE(config.Set("knowledge", "site_host", host));
  }
  void SetUp() override { PointAt(Host()); }

  test::CliResult Run(const std::string& args) {
    return test::RunCommand(HEDUO_CLI, "--data-dir '" + (folder.Path() / "d").string() + "' " + args, folder);
  }

  TempFolder folder;
  static TempFolder* folder_;
  static test::ServerProcess* server_;
};
TempFolder* LookupCli::folder_ = nullptr;
test::ServerProcess* LookupCli::server_ = nullptr;

// Every tool with the arguments its page takes: what it prints, line by line
// as the page's boxes show it.
TEST_F(LookupCli, EveryToolPrintsWhatItsPageShows) {
  const struct {
    std::string args;
    // Lines that start so, in this order, the first on the first line (a
    // box's text may take several lines).
    std::vector<std::string> linesStartWith;
    std::vector<std::string> mustHold;
  } cases[] = {
      {"星座配对 白羊座 狮子座", {"星座配对结果："}, {"白羊座与狮子座", "相隔120度", "你：白羊座"}},
      // Blood types as typed in either letter case.
      {"血型配对 a O", {"配对血型：你 A型 与 对方 O型"}, {"O型的人"}},
      {"生肖配对 鼠 牛", {}, {"鼠  与  牛：六合", "属牛的对方"}},
      {"生肖配对 鼠 马", {}, {"鼠  与  马：六冲"}},
      // 手机号码 unless --kind says otherwise.
      {"分析号码 13800138000", {"您分析的号码：", "号码吉凶分析：", "主人个性分析："}, {"（手机号码）", "得数理80"}},
      {"分析号码 12345 --kind QQ", {"您分析的号码："}, {"（QQ号码）"}},
      {"分析号码 --kind 其它 8860", {"您分析的号码："}, {"（其它号码）"}},
      {"生男生女 小红 22 3", {}, {"亲爱的小红", "农历三月"}},
      {"指纹预测 xoxox", {"您的指纹代码为：xoxox"}, {"两斗三箕", "拇指是箕"}},
      {"藏头诗 床春", {"床前明月光　——李白《静夜思》", "春"}, {}},
      {"藏头诗 光 --mode 藏尾", {"床前明月光　——李白《静夜思》"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const test::CliResult r = Run("lookup " + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = test::Lines(r.out);
    std::size_t line = 0;
    for (std::size_t i = 0; i < c.linesStartWith.size(); ++i, ++line) {
      const std::string& start = c.linesStartWith[i];
      while (i > 0 && line < lines.size() && lines[line].rfind(start, 0) != 0) ++line;
      ASSERT_LT(line, lines.size()) << "no line after the last one found starts with " << start << " in:\n" << r.out;
      EXPECT_EQ(lines[line].rfind(start, 0), 0u) << "line " << line << " of:\n" << r.out;
    }
    for (const auto& part : c.mustHold) EXPECT_TRUE(Holds(r.out, part)) << part << " not in:\n" << r.out;
    EXPECT_FALSE(Holds(r.out, "\r")) << "line ends are the terminal's";
  }
}

// The name test shows the program's own score, the one `score` gives with
// the same data folder.
TEST_F(LookupCli, NameTestCarriesTheProgramsOwnScore) {
  const test::CliResult score = Run("score 王浩然");
  ASSERT_EQ(score.status, 0) << score.err;
  const std::string own = score.out.substr(score.out.rfind("评分\t") + 7, 2);
  const test::CliResult r = Run("lookup 姓名测试 王 浩然");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, "总评数理得分：" + own + "分")) << r.out;
  EXPECT_TRUE(Holds(r.out, "三才配置"));
}

TEST_F(LookupCli, BadInputGetsOneLineAndStatusTwo) {
  const char* cases[] = {
      "lookup",                          // no tool
      "lookup 算命",                      // no such tool
      "lookup 星座配对 白羊座",             // one sign
      "lookup 星座配对 白羊 狮子座",         // not a sign of the list
      "lookup 血型配对 A C",
      "lookup 生肖配对 鼠 猫",
      "lookup 分析号码 123 --kind 座机",
      "lookup 分析号码 123 --kind",       // option without its value
      "lookup 分析号码 123 --form 五言绝句",  // another tool's option
      "lookup 生男生女 小红 17 3",          // ages 18 to 45
      "lookup 生男生女 小红 22 13",
      "lookup 生男生女 小红 二十 3",
      "lookup 指纹预测 xox",               // the page's own check: more than 4 bytes
      "lookup 藏头诗 ''",
      "lookup 藏头诗 春 --form 六言",
      "lookup 藏头诗 春 --mode 藏首",
      "lookup 姓名测试 王 \"$(printf '\\377')\"",  // not UTF-8
      "knowledge",
      "knowledge 0",
      "knowledge 367",
      "knowledge 8a",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const test::CliResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("heduo-cli: ", 0), 0u) << r.err;
    EXPECT_EQ(test::Lines(r.err).size(), 1u) << r.err;
  }
  EXPECT_TRUE(Holds(Run("lookup 指纹预测 xo").err, "指纹代码出错，请输入5个x或o的字母"));
}

// A code the service does not take: its sentence reaches the person, and the
// status says the input was refused.
TEST_F(LookupCli, AFingerprintCodeTheServiceRefusesPrintsItsSentence) {
  for (const char* code : {"xxoxa", "ooxxoo", "斗斗箕箕斗"}) {
    SCOPED_TRACE(code);
    const test::CliResult r = Run(std::string("lookup 指纹预测 ") + code);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Holds(r.out, std::string("您的指纹代码为：") + code)) << r.out;
    EXPECT_TRUE(Holds(r.out, "这不是有效的指纹代码：需要正好五个字母，每个是 x 或 o。")) << r.out;
    EXPECT_EQ(test::Lines(r.err).size(), 1u) << r.err;
  }
}

// A host written empty: the page's fixed parts and the notice, nothing sent,
// status 1. A host that does not answer: the fixed parts, status 1.
TEST_F(LookupCli, AServiceOffOrSilentSaysSo) {
  const app::ConfigFile config(app::ConfigFilePath(folder.Path() / "d"));
  ASSERT_TRUE(config.Set("lookups", "pairing_host", ""));
  test::CliResult r = Run("lookup 血型配对 A B");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "配对血型：\n\n\n\n" + gbk::ToUtf8(services::NotConfiguredNotice()) + "\n");
  EXPECT_TRUE(Holds(r.err, "[lookups]")) << r.err;

  test::SilentPort hung;
  const std::string silent = hung.BaseAddress().substr(0, hung.BaseAddress().find("/soft"));
  ASSERT_TRUE(config.Set("lookups", "forecast_host", "http://127.0.0.1:1"));  // nobody listens
  r = Run("lookup 分析号码 13800138000");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "您分析的号码：\n号码吉凶分析：\n主人个性分析：\n");
  EXPECT_TRUE(Holds(r.err, "does not answer")) << r.err;

  ASSERT_TRUE(config.Set("lookups", "timeout_seconds", "1"));
  ASSERT_TRUE(config.Set("lookups", "zodiac_host", silent));
  r = Run("lookup 生肖配对 鼠 牛");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Holds(r.err, "within 1 s")) << r.err;
}

// A server on 127.0.0.1 that answers one connection with fixed bytes and
// closes it (a page cut off, a page of control sequences).
class OneReply {
 public:
  explicit OneReply(std::string bytes) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, bytes = std::move(bytes)] {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char chunk[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(c, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.append(chunk, static_cast<std::size_t>(n));
      }
      [[maybe_unused]] const ssize_t sent = send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      close(c);
    });
  }
  ~OneReply() {
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// What comes from elsewhere is said for what it is: a page cut off is a
// failure, control sequences of a page reach the terminal escaped, and an
// address of another scheme is refused as such.
TEST_F(LookupCli, ForeignFailuresAndTextsAreSaidForWhatTheyAre) {
  const app::ConfigFile config(app::ConfigFilePath(folder.Path() / "d"));
  {
    OneReply cut("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 100000\r\n\r\n"
                 "<html><body><p>" + std::string(70, 'a'));
    ASSERT_TRUE(config.Set("knowledge", "site_host", cut.Host()));
    const test::CliResult r = Run("knowledge 8");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Holds(r.err, "cut off")) << r.err;
  }
  {
    const std::string page = "<html><body><p>\x1b]0;owned\x07red\x1b[31m text</p></body></html>";
    OneReply loud("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  std::to_string(page.size()) + "\r\n\r\n" + page);
    ASSERT_TRUE(config.Set("knowledge", "site_host", loud.Host()));
    const test::CliResult r = Run("knowledge 8");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
    EXPECT_TRUE(Holds(r.out, "\\x1b[31m text")) << r.out;
  }
  for (const char* host : {"file:///etc", "ftp://127.0.0.1"}) {
    ASSERT_TRUE(config.Set("lookups", "forecast_host", host));
    const test::CliResult r = Run("lookup 分析号码 13800138000");
    EXPECT_EQ(r.status, 1) << host;
    EXPECT_TRUE(Holds(r.err, "is not an http(s) address")) << r.err;
    ASSERT_TRUE(config.Set("knowledge", "site_host", host));
    const test::CliResult k = Run("knowledge 8");
    EXPECT_EQ(k.status, 1) << host;
    EXPECT_TRUE(Holds(k.err, "is not an http(s) address")) << k.err;
  }
}

TEST_F(LookupCli, KnowledgePrintsTheArticleAsText) {
  const auto& titles = services::KnowledgeTitles();
  for (const int n : {8, 366}) {
    SCOPED_TRACE(n);
    const test::CliResult r = Run("knowledge " + std::to_string(n));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = test::Lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], gbk::ToUtf8(titles[static_cast<std::size_t>(n - 1)]));
    EXPECT_EQ(lines[1], "");  // paragraphs stand apart
    EXPECT_FALSE(Holds(r.out, "<")) << r.out;
    EXPECT_FALSE(Holds(r.out, "&lt;") || Holds(r.out, "&amp;"));
    EXPECT_TRUE(Holds(lines.back(), "全部文章")) << lines.back();
  }

  // No site: the one line, status 1.
  const app::ConfigFile config(app::ConfigFilePath(folder.Path() / "d"));
  ASSERT_TRUE(config.Set("knowledge", "site_host", ""));
  test::CliResult r = Run("knowledge 8");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "heduo-cli: " + gbk::ToUtf8(services::NoSiteLine()) + "\n");
  // A site that does not have the page says what it answered.
  ASSERT_TRUE(config.Set("knowledge", "site_host", Host() + "/elsewhere"));
  r = Run("knowledge 8");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Holds(r.err, "404")) << r.err;
}

}  // namespace
}  // namespace heduo
