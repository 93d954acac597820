// The README's nginx configuration in front of two heduo-data-server
// processes on the loopback: both answer through it, and one client's flood
// of heavy requests is cut down to its share while its normal requests are
// still answered. Skipped when nginx is not installed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>
#include <sstream>

#include "server/loopback_http.h"
#include "support/service_fixture.h"

namespace heduo::test {
namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

// The nginx block of the README's server section.
std::string ReadmeNginxBlock() {
  std::ifstream file(std::filesystem::path(HEDUO_SOURCE_DIR) / "README.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  const std::size_t start = all.find("```nginx\n");
  if (start == std::string::npos) return {};
  const std::size_t end = all.find("```", start + 9);
  return all.substr(start + 9, end - start - 9);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// nginx in the foreground (its master and one worker), on a listening socket made here and
// handed over (so that connections wait in its queue until nginx takes
// them); it is stopped when the object goes.
class NginxProcess {
 public:
  NginxProcess(const std::filesystem::path& folder, const std::string& httpBlock) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);  // inherited by nginx: no CLOEXEC
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 511) != 0) return;
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    const std::string root = folder.string();
    const std::string conf = (folder / "nginx.conf").string();
    std::ofstream(conf) << "daemon off;\nworker_processes 1;\npid " << root
                        << "/nginx.pid;\nerror_log " << root << "/error.log;\nevents { worker_connections 512; }\n"
                        << "http {\naccess_log off;\nclient_body_temp_path " << root << "/body;\nproxy_temp_path "
                        << root << "/proxy;\nfastcgi_temp_path " << root << "/fastcgi;\nuwsgi_temp_path " << root
                        << "/uwsgi;\nscgi_temp_path " << root << "/scgi;\n"
                        << ReplaceAll(httpBlock, "listen 80;", "listen 127.0.0.1:" + std::to_string(port_) + ";")
                        << "}\n";
    std::vector<std::string> args = {kNginx, "-p", root, "-e", root + "/error.log", "-c", conf};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"NGINX=" + std::to_string(listen_) + ";"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, kNginx, nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    errorLog_ = folder / "error.log";
  }
  ~NginxProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (listen_ >= 0) close(listen_);
  }
  int Port() const { return pid_ > 0 ? port_ : -1; }
  std::string ErrorLog() const {
    std::stringstream s;
    s << std::ifstream(errorLog_).rdbuf();
    return s.str();
  }

 private:
  int listen_ = -1;
  int port_ = -1;
  pid_t pid_ = -1;
  std::filesystem::path errorLog_;
};

// One request on a new connection from 127.0.0.<source>; the status, 0 when
// none came.
int Status(int port, int source, const std::string& request, std::string* body = nullptr) {
  RawConnection c(port, source);
  if (!c.IsOpen() || !c.Send(request)) return 0;
  const auto reply = c.Read(milliseconds(60000));
  if (!reply) return 0;
  if (body) *body = reply->body;
  return reply->status;
}

TEST(NginxInFront, BothServersAnswerAndOneClientsFloodIsLimited) {
  if (access(kNginx, X_OK) != 0) GTEST_SKIP() << "nginx is not installed (Debian package nginx-light): skipped";
  const std::string block = ReadmeNginxBlock();
  ASSERT_NE(block.find("upstream heduo_data"), std::string::npos) << "no nginx block in README.md";

  TempFolder folder;
  const auto first = BuildFixtureCollection(folder.Path());
  // The second server's collection says another version, to tell them apart.
  const auto second = folder.Path() / "second.db";
  std::filesystem::copy_file(first, second);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(second.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE sys SET zhuangtai = '8.8' WHERE gongneng = 'gonggao3'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  const std::vector<std::string> behindProxy = {"--max-per-address", "0", "--heavy-per-address", "0",
                                                "--heavy-per-second", "0"};
  ServerProcess a(first, behindProxy, folder.Path());
  ServerProcess b(second, behindProxy, folder.Path());
  ASSERT_GT(a.Port(), 0) << a.ErrorOutput();
  ASSERT_GT(b.Port(), 0) << b.ErrorOutput();
  std::filesystem::create_directories(folder.Path() / "nginx");
  const NginxProcess nginx(folder.Path() / "nginx",
                           ReplaceAll(ReplaceAll(block, "127.0.0.1:8731", "127.0.0.1:" + std::to_string(a.Port())),
                                      "127.0.0.1:8732", "127.0.0.1:" + std::to_string(b.Port())));
  ASSERT_GT(nginx.Port(), 0);

  // Both servers answer through nginx (it takes them in turn).
  const std::string version = QueryBody("select zhuangtai from sys where gongneng='gonggao3'");
  const std::string ask = PostHead(kServicePath, version.size(), "Connection: close\r\n") + version;
  std::set<std::string> versions;
  for (int i = 0; i < 8; ++i) {
    std::string body;
    ASSERT_EQ(Status(nginx.Port(), 2, ask, &body), 200) << nginx.ErrorLog();
    versions.insert(body);
  }
  EXPECT_EQ(versions.size(), 2u) << "one server answered every request";

  // One client's flood of classics searches: most are refused with 429
  // (2 a second, bursts of 4), never all.
  const std::string search = "surname=%CD%F5&sex=m&source=all&count=5";
  const std::string flood = PostHead("/soft/shujuku/classics", search.size(), "Connection: close\r\n") + search;
  int passed = 0, limited = 0;
  for (int i = 0; i < 100; ++i) {
    const int status = Status(nginx.Port(), 3, flood);
    passed += status == 200 || status == 503;
    limited += status == 429;
  }
  EXPECT_GE(passed, 1);
  EXPECT_GE(limited, 50) << passed << " passed";
  EXPECT_EQ(passed + limited, 100);
  // Its normal requests are still answered, and so are another client's.
  EXPECT_EQ(Status(nginx.Port(), 3, ask), 200);
  EXPECT_EQ(Status(nginx.Port(), 4, ask), 200);
}

}  // namespace
}  // namespace heduo::test
