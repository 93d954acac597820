// A small poem collection built by the import tool from JSON files written
// here (in the layout of the chinese-poetry package, traditional characters
// where the package has them), and a data server on 127.0.0.1 serving it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "net/remote_service.h"
#include "server/data_server.h"
#include "support/failures.h"
#include "support/temp_folder.h"

namespace heduo::test {

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The fixture's poems. Dynasty 6 (唐) has, in this order: 李白 (静夜思,
// 将进酒, 客中作'其二), 杜甫 (春望), 王维 (相思), 孟浩然 (春晓, from the
// second file); 7 (宋) has 苏轼 (浣溪沙·山下兰芽短浸溪); 1 (先秦) 佚名
// (关雎); 14 (不详) 无名氏 (杂诗).
void WriteFixturePackage(const std::filesystem::path& root);

// A package for the names from the classics: poems of 诗经 (桃夭, 蒹葭,
// 野有蔓草, 子衿, 采薇, 绸缪), 楚辞 (湘夫人 by 屈原), 全唐诗 (静夜思 by
// 李白, 山居秋暝 by 王维), 全宋诗 (题西林壁 by 苏轼) and 宋词 (水调歌头 by
// 苏轼), in simplified characters.
void WriteClassicsPackage(const std::filesystem::path& root);

// A package whose titles overlap: dynasty 6 (唐) has, in this order, 刘孝孙
// (赋得春莺送友人), 李白 (送友人入蜀, 送友人, 静夜思) and 杜甫 (春望), so
// that the first title containing 送友人 is neither 李白's nor his
// 送友人 itself.
void WriteTitleClashPackage(const std::filesystem::path& root);

// A package for the acrostic poems: regular 五言 poems of 李白, 王维, 杜甫,
// 孟浩然 and 白居易 (simplified characters) whose lines start with the
// characters of 花好月圆, 李思琪 and 生日快乐. 李白 has a line for every
// character (a set that rhymes alone), a dark line (泪), a poem whose title is
// dark (哭), a line with the slip 七首 and an editor's note beside the verse.
void WriteAcrosticPackage(const std::filesystem::path& root);

// Routes whose background index is built before they are handed out (a
// page asked before its index is ready answers 503).
template <typename MakeRoutes>
std::vector<server::HttpRoute> ReadyRoutes(MakeRoutes make) {
  std::shared_future<void> ready;
  std::vector<server::HttpRoute> routes = make(&ready);
  ready.wait();
  return routes;
}

// Imports the package in folder/package into folder/poems.db with the
// import tool (heduo-poem-import, built before the test-support library).
std::filesystem::path ImportPackage(const std::filesystem::path& folder);

// Builds the fixture collection into folder/poems.db with the import tool.
std::filesystem::path BuildFixtureCollection(const std::filesystem::path& folder);

// A TCP port that accepts connections (the kernel completes them) but never
// answers: a service that has hung.
class SilentPort {
 public:
  SilentPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentPort() { close(fd_); }
  // Whether a connection is waiting on the port (it is left there).
  bool HasWaitingConnection() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  // How many connections have been made to the port so far. They are taken
  // and closed here: a client still waiting on one sees it end.
  int TakeConnections() {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    int taken = 0;
    for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0; ++taken) close(c);
    return taken;
  }
  std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/soft/shujuku/"; }
  std::string Url() const { return BaseAddress() + "ruvaksoftdata.asp"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The data service on 127.0.0.1 (a free port) until destroyed, with any
// further pages.
class LocalService {
 public:
  explicit LocalService(const std::filesystem::path& db, std::function<std::string()> clock = server::LocalTimeText,
                        std::vector<server::HttpRoute> routes = {})
      : handler_(database_, net::KeyListOr({}), std::move(clock)),
        http_(handler_, server::kDefaultServicePath, std::move(routes)) {
    if (!HEDUO_FIXTURE_CHECK(database_.Open(db), "the collection " + db.string() + " does not open: " + database_.Error()))
      return;
    port_ = http_.Bind("127.0.0.1", 0);
    if (!HEDUO_FIXTURE_CHECK(port_ > 0, "the data service found no port on 127.0.0.1")) return;
    http_.Start();
  }
  void Stop() { http_.Stop(); }
  int Port() const { return port_; }
  std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/soft/shujuku/"; }
  net::ServiceSettings Settings(int timeoutSeconds = 10) const {
    net::ServiceSettings s;
    s.baseAddress = BaseAddress();
    s.timeoutSeconds = timeoutSeconds;
    s.linkHost = "www.heduo.invalid";
    return s;
  }
  server::PoemDatabase& Database() { return database_; }

 private:
  server::PoemDatabase database_;
  server::ServiceHandler handler_;
  server::DataServer http_;
  int port_ = -1;
};

}  // namespace heduo::test
