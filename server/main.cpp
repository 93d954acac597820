// heduo-data-server: serves a poem collection to the program's data-service
// client.
//
//   heduo-data-server --db FILE [--listen HOST:PORT] [--keys LIST] [--path PATH]
//                     [--lifetime SECONDS] [--watch-pid PID] [LIMITS]
//
// LIMITS bound what a client can make the server hold; --help lists them
// with their defaults.
#include <signal.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <string>

#include "net/remote_protocol.h"
#include "server/classics/classics_routes.h"
#include "server/data_server.h"
#include "server/knowledge/knowledge_site.h"
#include "server/fortune/fortune_routes.h"

namespace {

using Number = unsigned long long;

struct Settings {
  heduo::server::ServerLimits http;
  Number cacheBytes = heduo::server::kDefaultCacheBytes;
};

// A limit as an option: its name, the range it takes, what it bounds, and
// where it goes in the settings.
struct LimitOption {
  const char* name;
  const char* unit;
  Number least, most;
  const char* help;
  Number (*get)(const Settings&);
  void (*set)(Settings&, Number);
};

#define HEDUO_LIMIT_FIELD(field) \
  [](const Settings& s) { return static_cast<Number>(s.field); }, \
      [](Settings& s, Number v) { s.field = static_cast<decltype(s.field)>(v); }

const LimitOption kLimitOptions[] = {
    {"--max-body", "BYTES", 1024, 16 << 20, "a request body (the default fits the longest the program sends)",
     HEDUO_LIMIT_FIELD(http.maxBodyBytes)},
    {"--connection-memory", "BYTES", 8192, 1 << 20, "memory of a connection; its request line and headers must fit",
     HEDUO_LIMIT_FIELD(http.connectionMemory)},
    {"--max-connections", "N", 1, 100000, "open connections in all", HEDUO_LIMIT_FIELD(http.maxConnections)},
    {"--max-per-address", "N", 0, 100000,
     "open connections from one client address (0: no limit; behind a reverse proxy)",
     HEDUO_LIMIT_FIELD(http.maxConnectionsPerAddress)},
    {"--idle-timeout", "SECONDS", 1, 3600, "a connection that neither sends nor reads this long is closed",
     HEDUO_LIMIT_FIELD(http.idleTimeoutSeconds)},
    {"--request-timeout", "SECONDS", 1, 3600, "a request must arrive and its reply be read within this",
     HEDUO_LIMIT_FIELD(http.requestTimeoutSeconds)},
    {"--threads", "N", 1, 256, "event loops serving the connections", HEDUO_LIMIT_FIELD(http.threads)},
    {"--backlog", "N", 128, 65535, "connections the kernel queues before they are accepted",
     HEDUO_LIMIT_FIELD(http.backlog)},
    {"--workers", "N", 1, 256, "threads answering the heavy pages (classics, acrostic poems)",
     HEDUO_LIMIT_FIELD(http.workers)},
    {"--heavy-queue", "N", 1, 100000, "heavy requests waiting for a worker, in all (more: 503)",
     HEDUO_LIMIT_FIELD(http.heavyQueue)},
    {"--heavy-per-address", "N", 0, 100000, "heavy requests of one client address at once (0: no limit)",
     HEDUO_LIMIT_FIELD(http.heavyPerAddress)},
    {"--heavy-per-second", "N", 0, 100000, "heavy requests one client address starts per second (0: no limit)",
     HEDUO_LIMIT_FIELD(http.heavyPerSecond)},
    {"--busy-idle-ms", "MS", 10, 3600000, "idle time-out once 3/4 of the connections are open",
     HEDUO_LIMIT_FIELD(http.busyIdleMilliseconds)},
    {"--cache-bytes", "BYTES", 0, Number(1) << 32, "room for the replies of recent queries (0: none)",
     HEDUO_LIMIT_FIELD(cacheBytes)},
};
#undef HEDUO_LIMIT_FIELD

void Usage(std::ostream& out) {
  out << "usage: heduo-data-server --db FILE [--listen HOST:PORT] [--keys LIST] [--path PATH]\n"
         "                         [--lifetime SECONDS] [--watch-pid PID] [LIMITS]\n"
         "  --db FILE          the poem collection (see scripts/build-poems)\n"
         "  --listen HOST:PORT the address to serve on (default 127.0.0.1:8731; port 0: any free port);\n"
         "                     a port another program listens on is refused\n"
         "  --keys LIST        the six scrambling keys shared with the clients (default "
      << heduo::net::kDefaultKeyList
      << ")\n"
         "  --path PATH        the service's path (default "
      << heduo::server::kDefaultServicePath
      << ")\n"
         "  --lifetime SECONDS stop after this many seconds\n"
         "  --watch-pid PID    stop when that process has ended\n"
         "LIMITS (what a client can make the server hold; the defaults in brackets):\n";
  const Settings defaults;
  for (const LimitOption& o : kLimitOptions) {
    const std::string name = std::string(o.name) + " " + o.unit;
    out << "  " << std::left << std::setw(26) << name << o.help << " [" << o.get(defaults) << "; " << o.least
        << ".." << o.most << "]\n";
  }
  out << "Bodies with Content-Encoding are refused, Range headers are ignored.\n";
}

bool ToInt(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

// A limit option's value, when the argument is one and in its range.
bool SetLimit(const std::string& arg, const std::string& text, Settings& settings) {
  for (const LimitOption& o : kLimitOptions) {
    if (arg != o.name) continue;
    long value = 0;
    if (!ToInt(text, value) || value < 0 || static_cast<Number>(value) < o.least ||
        static_cast<Number>(value) > o.most)
      return false;
    o.set(settings, static_cast<Number>(value));
    return true;
  }
  return false;
}

bool IsLimitOption(const std::string& arg) {
  for (const LimitOption& o : kLimitOptions)
    if (arg == o.name) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace heduo;
  std::string db, listen = "127.0.0.1:8731", keys(net::kDefaultKeyList), path = server::kDefaultServicePath;
  long lifetime = 0, watchPid = 0;
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    bool ok = true;
    if (arg == "--db") ok = value(db);
    else if (arg == "--listen") ok = value(listen);
    else if (arg == "--keys") ok = value(keys);
    else if (arg == "--path") ok = value(path) && !path.empty() && path.front() == '/';
    else if (arg == "--lifetime") ok = value(text) && ToInt(text, lifetime) && lifetime > 0;
    else if (arg == "--watch-pid") ok = value(text) && ToInt(text, watchPid) && watchPid > 0;
    else if (IsLimitOption(arg)) ok = value(text) && SetLimit(arg, text, settings);
    else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else ok = false;
    if (!ok) {
      std::cerr << "heduo-data-server: bad argument " << arg << "\n";
      Usage(std::cerr);
      return 2;
    }
  }
  const auto keyList = net::ParseKeyList(keys);
  const std::size_t colon = listen.rfind(':');
  long port = -1;
  if (db.empty() || !keyList || colon == std::string::npos || !ToInt(listen.substr(colon + 1), port) || port < 0 ||
      port > 65535) {
    std::cerr << "heduo-data-server: need --db FILE, a HOST:PORT and six keys 0..99\n";
    Usage(std::cerr);
    return 2;
  }
  const std::string host = listen.substr(0, colon);

  // Signals are taken by a thread of their own so that stopping is orderly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // The port first: a busy one ends the process before any heavy work.
  server::PoemDatabase database;
  database.SetCacheBytes(settings.cacheBytes);
  const server::ServiceHandler handler(database, *keyList);
  server::DataServer http(handler, path, {}, settings.http);
  const int bound = http.Bind(host, static_cast<int>(port));
  if (bound < 0) {
    std::cerr << "heduo-data-server: " << http.Error() << "\n";
    return 1;
  }
  const auto signalled = [&signals] {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
      if (sigismember(&signals, s) && sigismember(&pending, s)) return true;
    return false;
  };
  // The collection is checked before it is served; clients that connect
  // meanwhile wait in the listening queue.
  if (!database.Open(db)) {
    std::cerr << "heduo-data-server: " << database.Error() << "\n";
    return 1;
  }
  switch (database.Verify(signalled)) {
    case server::CollectionCheck::Sound: break;
    case server::CollectionCheck::Stopped: return 0;
    case server::CollectionCheck::Damaged:
      std::cerr << "heduo-data-server: " << database.Error() << "\n";
      return 1;
  }
  // The indexes of the heavy pages are built in the background while the
  // server answers; their pages say so until they are ready.
  http.AddRoutes(server::knowledge::KnowledgeRoutes());
  http.AddRoutes(server::FortuneRoutes(db));
  http.AddRoutes(server::ClassicsRoutes(db, path));
  if (!http.Start()) {
    std::cerr << "heduo-data-server: " << http.Error() << "\n";
    std::_Exit(1);
  }
  std::cout << "heduo-data-server: serving " << db << " at http://" << host << ":" << bound << path << std::endl;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
  for (;;) {
    timespec tick{1, 0};
    if (sigtimedwait(&signals, nullptr, &tick) > 0) break;
    if (lifetime > 0 && std::chrono::steady_clock::now() >= deadline) break;
    if (watchPid > 0 && kill(static_cast<pid_t>(watchPid), 0) != 0 && errno == ESRCH) break;
  }
  http.Stop();
  // An index still being built is not waited for: nothing is left to write.
  std::cout.flush();
  std::_Exit(0);
}
