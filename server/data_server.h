// heduo-data-server's HTTP side: POST at the service path answered by the
// ServiceHandler, the further routes (fortune and knowledge pages), a short
// text page at "/" (the update page the collection names by default), 404
// for everything else.
//
// Built on libmicrohttpd's event loops, so that a connection costs a socket
// and a bounded piece of memory, never a thread: slow or idle clients do not
// keep others waiting. Everything a client can make the server hold is
// bounded by ServerLimits, for every route alike:
//   - the request line and headers must fit the connection's memory (else
//     431 and the connection is closed), so the number of headers is bounded;
//   - a body over maxBodyBytes is refused (413 when its length is announced,
//     else the connection is closed as soon as it goes over), chunked or not;
//   - compressed bodies (Content-Encoding) are refused (415), never inflated;
//   - Range headers are ignored: every reply is whole;
//   - connections in all and per client address are limited, an idle one is
//     closed, and a request must be read and answered within a deadline;
//     when three quarters of the connections are taken, the idle ones are
//     closed sooner, the oldest first, so that a new client finds a place.
//
// The connections' event loops only do quick work. Heavy pages (a route
// marked heavy) are answered on a bounded pool of worker threads: the
// connection waits, suspended, without holding its loop, and each client
// address has a share of the pool (requests in progress and a rate); a
// request beyond its share, or beyond the pool's queue, is answered 503
// with Retry-After at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "net/remote_service.h"
#include "server/http_route.h"
#include "server/service_handler.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace heduo::server {

inline constexpr const char* kDefaultServicePath = "/soft/shujuku/ruvaksoftdata.asp";

// What the server accepts at most. Each is an option of heduo-data-server.
struct ServerLimits {
  // A request body, after chunked framing is removed. It fits the longest
  // the program sends: a data-service statement (the client refuses one
  // longer than net::kMaxRequestBodyBytes itself) and a fortune-tool form
  // with 10,000 characters typed into each of its boxes (percent-encoded
  // GBK: six bytes a character).
  std::size_t maxBodyBytes = 256 * 1024;
  // The memory of one connection: its request line and headers must fit.
  std::size_t connectionMemory = 32 * 1024;
  unsigned maxConnections = 256;
  // 0: no limit (behind a reverse proxy every client has the proxy's address).
  unsigned maxConnectionsPerAddress = 32;
  // A connection that neither sends nor reads for this long is closed.
  unsigned idleTimeoutSeconds = 10;
  // A connection must complete its request, and read the reply, within this
  // from being opened or from its previous reply.
  unsigned requestTimeoutSeconds = 30;
  // Event loops, each serving many connections; the quick requests run on
  // them.
  unsigned threads = 4;
  // Connections the kernel completes and queues before they are accepted.
  unsigned backlog = 256;
  // Worker threads answering the heavy pages, and how many heavy requests
  // wait for them at most in all.
  unsigned workers = 2;
  unsigned heavyQueue = 64;
  // Heavy requests of one client address in progress or waiting (0: no
  // limit), and how many it may start per second on average, as many at
  // once (0: no limit).
  unsigned heavyPerAddress = 2;
  unsigned heavyPerSecond = 10;
  // Once three quarters of maxConnections are open, an idle connection is
  // closed after this long instead of idleTimeoutSeconds.
  unsigned busyIdleMilliseconds = 1000;
};

class DataServer {
 public:
  using Clock = std::chrono::steady_clock;

  // The data service at servicePath, then the further routes in their order
  // (the first route that matches a request answers it).
  explicit DataServer(const ServiceHandler& handler, std::string servicePath = kDefaultServicePath,
                      std::vector<HttpRoute> routes = {}, ServerLimits limits = {});
  ~DataServer();
  DataServer(const DataServer&) = delete;
  DataServer& operator=(const DataServer&) = delete;

  // Binds and listens on the address (port 0: any free port), without
  // SO_REUSEPORT: a port another program listens on is refused. Answers
  // the port, or -1 with Error() set.
  int Bind(const std::string& host, int port);
  // Further routes, after those given; only before Start().
  void AddRoutes(std::vector<HttpRoute> routes);
  const std::string& Error() const { return error_; }
  // Serves until Stop() is called from another thread; false when serving
  // could not start (Error() says why).
  bool Run();
  // Serves on threads of its own; Stop() ends them. False as Run().
  bool Start();
  void Stop();
  bool IsRunning() const;
  int Port() const { return port_; }
  const ServerLimits& Limits() const { return limits_; }

  // Heavy requests being answered or waiting for a worker now, and those
  // answered 503 for being over a share or the queue so far.
  std::size_t HeavyInProgress() const;
  std::size_t HeavyRefused() const;

 private:
  struct Exchange;  // one request
  struct Peer;      // one open connection
  struct Job;       // a heavy request for the workers
  struct Share;     // one client address's share of the workers

  const HttpRoute* RouteOf(const HttpRequest& request) const;
  HttpReply Answer(const HttpRequest& request) const;
  // Takes a heavy request into the queue, or says why not (a 503).
  std::optional<HttpReply> Admit(Job job);
  void Work();
  void StopWorkers();
  void WatchDeadlines();
  // Under pressure, shuts down idle connections, oldest first (under
  // peersMutex_).
  void ReclaimIdle(Clock::time_point now, bool arriving);

  friend struct Callbacks;
  const ServiceHandler& handler_;
  std::string servicePath_;
  std::vector<HttpRoute> routes_;
  ServerLimits limits_;
  int listenFd_ = -1;
  int port_ = -1;
  std::string error_;
  std::atomic<MHD_Daemon*> daemon_{nullptr};

  // Open connections, for the request deadline.
  std::mutex peersMutex_;
  std::vector<Peer*> peers_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::thread watcher_;

  // The heavy requests and the workers answering them.
  mutable std::mutex workMutex_;
  std::condition_variable workCv_;
  std::deque<Job> jobs_;
  std::unordered_map<std::string, Share> shares_;  // by client address
  std::size_t heavyInProgress_ = 0, heavyRefused_ = 0;
  bool workersStopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace heduo::server
