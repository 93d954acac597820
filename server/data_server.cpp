#include "server/data_server.h"

#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace heduo::server {

// One request: the raw target, the body read so far, whether the headers
// have been looked at; for a heavy page, the request handed to a worker and
// the reply it made.
struct DataServer::Exchange {
  std::string target;
  std::string body;
  bool started = false;
  HttpRequest request;
  HttpReply reply;
  bool answered = false;  // by a worker; the connection was resumed
};

// One open connection, for the request deadline and the idle connections.
struct DataServer::Peer {
  int fd = -1;
  std::string address;      // the client's address, as bytes
  Clock::time_point since;  // opened, or its last reply sent
  bool busy = false;        // a request has begun and is not answered yet
  bool cut = false;         // shut down (over the deadline, or idle under pressure)
};

struct DataServer::Job {
  MHD_Connection* connection = nullptr;
  Exchange* exchange = nullptr;
  const HttpRoute* route = nullptr;
  std::string address;
};

struct DataServer::Share {
  unsigned inProgress = 0;  // answered or waiting now
  double tokens = 0;        // requests it may start at once
  Clock::time_point refilled;
};

namespace {

std::string Header(MHD_Connection* c, const char* name) {
  const char* v = MHD_lookup_connection_value(c, MHD_HEADER_KIND, name);
  return v ? v : "";
}

bool EqualsIgnoringCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Queues a reply; refusals also close the connection (what follows on it
// may be the rest of a refused body).
MHD_Result Reply(MHD_Connection* c, const HttpReply& r, bool close = false) {
  MHD_Response* response =
      MHD_create_response_from_buffer(r.body.size(), const_cast<char*>(r.body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, r.contentType.c_str());
  if (r.retryAfterSeconds > 0)
    MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, std::to_string(r.retryAfterSeconds).c_str());
  if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned>(r.status), response);
  MHD_destroy_response(response);
  return queued;
}

MHD_Result Refuse(MHD_Connection* c, int status, const char* why) {
  return Reply(c, HttpReply{status, "text/plain; charset=utf-8", std::string(why) + "\n"}, true);
}

// A heavy request the server does not take now: 503, to be asked again.
HttpReply Busy(const char* why, int retryAfterSeconds) {
  return HttpReply{503, "text/plain; charset=utf-8", std::string(why) + "\n", std::max(1, retryAfterSeconds)};
}

// The client's address as bytes (IPv4 or IPv6), empty when unknown.
std::string AddressOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return {};
  const sockaddr* a = info->client_addr;
  if (a->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(a);
    return std::string(reinterpret_cast<const char*>(&v4->sin_addr), sizeof v4->sin_addr);
  }
  if (a->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a);
    return std::string(reinterpret_cast<const char*>(&v6->sin6_addr), sizeof v6->sin6_addr);
  }
  return {};
}

}  // namespace

// libmicrohttpd's callbacks, with the server as their closure.
struct Callbacks {
  static DataServer::Peer* PeerOf(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<DataServer::Peer*>(info->socket_context) : nullptr;
  }

  static void* OnUri(void* cls, const char* uri, MHD_Connection* c) {
    auto* exchange = new DataServer::Exchange;
    exchange->target = uri ? uri : "";
    if (DataServer::Peer* peer = PeerOf(c)) {
      std::lock_guard lock(static_cast<DataServer*>(cls)->peersMutex_);
      peer->busy = true;
    }
    return exchange;
  }

  static MHD_Result OnRequest(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                              const char* upload, std::size_t* uploadSize, void** context) {
    auto& server = *static_cast<DataServer*>(cls);
    auto* exchange = static_cast<DataServer::Exchange*>(*context);
    if (!exchange) *context = exchange = new DataServer::Exchange;
    if (exchange->answered) return Reply(c, exchange->reply);  // a worker's reply, the connection resumed
    const std::string verb = method ? method : "";
    if (!exchange->started) {
      // The headers are complete; the body (if any) follows.
      exchange->started = true;
      if (verb != "GET" && verb != "HEAD" && verb != "POST") return Refuse(c, 405, "method not allowed");
      const std::string encoding = Header(c, MHD_HTTP_HEADER_CONTENT_ENCODING);
      if (!encoding.empty() && !EqualsIgnoringCase(encoding, "identity"))
        return Refuse(c, 415, "compressed bodies are not accepted");
      const std::string length = Header(c, MHD_HTTP_HEADER_CONTENT_LENGTH);
      if (!length.empty()) {
        errno = 0;
        char* end = nullptr;
        const unsigned long long announced = std::strtoull(length.c_str(), &end, 10);
        if (errno != 0 || announced > server.limits_.maxBodyBytes) return Refuse(c, 413, "request body too large");
      }
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      // A chunked body (or one longer than announced) that goes over the
      // limit ends the connection at once.
      if (exchange->body.size() + *uploadSize > server.limits_.maxBodyBytes) return MHD_NO;
      exchange->body.append(upload, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    const std::size_t q = exchange->target.find('?');
    HttpRequest request{verb == "HEAD" ? "GET" : verb, exchange->target.substr(0, q),
                        q == std::string::npos ? "" : exchange->target.substr(q + 1), std::move(exchange->body),
                        Header(c, MHD_HTTP_HEADER_CONTENT_TYPE)};
    const HttpRoute* route = server.RouteOf(request);
    if (route && route->heavy) {
      // To the workers: the connection waits, suspended, and is resumed
      // with the reply.
      DataServer::Peer* peer = PeerOf(c);
      exchange->request = std::move(request);
      MHD_suspend_connection(c);
      if (auto refused = server.Admit({c, exchange, route, peer ? peer->address : std::string()})) {
        MHD_resume_connection(c);
        exchange->reply = std::move(*refused);
        exchange->answered = true;
      }
      return MHD_YES;
    }
    HttpReply r;
    try {
      r = server.Answer(request);
    } catch (...) {
      r = HttpReply{500, "text/plain; charset=utf-8", "internal error\n"};
    }
    return Reply(c, r);
  }

  static void OnCompleted(void* cls, MHD_Connection* c, void** context, MHD_RequestTerminationCode) {
    delete static_cast<DataServer::Exchange*>(*context);
    *context = nullptr;
    auto& server = *static_cast<DataServer*>(cls);
    DataServer::Peer* peer = PeerOf(c);
    if (!peer) return;
    std::lock_guard lock(server.peersMutex_);
    peer->since = DataServer::Clock::now();
    peer->busy = false;
  }

  static void OnConnection(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code) {
    auto& server = *static_cast<DataServer*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* peer = new DataServer::Peer;
      peer->since = DataServer::Clock::now();
      peer->address = AddressOf(c);
      if (const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)) {
        peer->fd = info->connect_fd;
        // Replies go out at once, not after the client's delayed ACK.
        const int on = 1;
        setsockopt(peer->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      }
      *socketContext = peer;
      std::lock_guard lock(server.peersMutex_);
      server.peers_.push_back(peer);
      server.ReclaimIdle(peer->since, true);
      return;
    }
    // libmicrohttpd tells of the end before it closes the socket: under the
    // lock, a listed peer's descriptor is still its own.
    auto* peer = static_cast<DataServer::Peer*>(*socketContext);
    if (!peer) return;
    {
      std::lock_guard lock(server.peersMutex_);
      std::erase(server.peers_, peer);
    }
    delete peer;
    *socketContext = nullptr;
  }
};

DataServer::DataServer(const ServiceHandler& handler, std::string servicePath, std::vector<HttpRoute> routes,
                       ServerLimits limits)
    : handler_(handler), servicePath_(std::move(servicePath)), routes_(std::move(routes)), limits_(limits) {}

DataServer::~DataServer() {
  Stop();
  if (listenFd_ >= 0) close(listenFd_);
}

void DataServer::AddRoutes(std::vector<HttpRoute> routes) {
  for (auto& route : routes) routes_.push_back(std::move(route));
}

const HttpRoute* DataServer::RouteOf(const HttpRequest& request) const {
  if (request.method == "POST" && request.path == servicePath_) return nullptr;
  // Further pages: the first route that matches answers.
  for (const HttpRoute& route : routes_) {
    if (route.method != request.method) continue;
    if (route.prefix ? request.path.starts_with(route.path) : request.path == route.path) return &route;
  }
  return nullptr;
}

HttpReply DataServer::Answer(const HttpRequest& request) const {
  if (request.method == "POST" && request.path == servicePath_) return handler_.Answer(request.body);
  if (const HttpRoute* route = RouteOf(request)) return route->handler(request);
  if (request.method == "GET" && request.path == "/")
    return HttpReply{200, "text/plain; charset=utf-8", "heduo data service: the poem collection of 禾朵起名软件.\n"};
  return HttpReply{404, "text/plain; charset=utf-8", "not found\n"};
}

int DataServer::Bind(const std::string& host, int port) {
  const std::string address = host.size() > 2 && host.front() == '[' && host.back() == ']'
                                  ? host.substr(1, host.size() - 2)
                                  : host;
  const std::string where = host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(address.empty() ? nullptr : address.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0 || !found) {
    error_ = "cannot listen on " + where + ": " + gai_strerror(rc);
    return -1;
  }
  const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // SO_REUSEADDR lets a restarted server bind while its old connections
  // linger; on Linux it never lets two sockets listen on one port (that
  // would take SO_REUSEPORT, which is never set).
  const int on = 1;
  const bool ok = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 &&
                  bind(fd, found->ai_addr, found->ai_addrlen) == 0 &&
                  listen(fd, static_cast<int>(std::max(limits_.backlog, 1U))) == 0;
  const int error = errno;
  freeaddrinfo(found);
  if (!ok) {
    error_ = error == EADDRINUSE ? where + " is in use: another program (another heduo-data-server?) listens there"
                                 : "cannot listen on " + where + ": " + std::strerror(error);
    if (fd >= 0) close(fd);
    return -1;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = fd;
  return port_;
}

bool DataServer::Start() {
  if (daemon_) return true;
  if (listenFd_ < 0) {
    if (error_.empty()) error_ = "no address bound";
    return false;
  }
  const MHD_OptionItem options[] = {
      {MHD_OPTION_LISTEN_SOCKET, listenFd_, nullptr},
      {MHD_OPTION_THREAD_POOL_SIZE, std::max(limits_.threads, 1U), nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, limits_.maxConnections, nullptr},
      {MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits_.maxConnectionsPerAddress, nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, limits_.idleTimeoutSeconds, nullptr},
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(limits_.connectionMemory), nullptr},
      {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::OnUri), this},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::OnCompleted), this},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Callbacks::OnConnection), this},
      {MHD_OPTION_END, 0, nullptr},
  };
  daemon_ = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &Callbacks::OnRequest, this,
                             MHD_OPTION_ARRAY, options, MHD_OPTION_END);
  if (!daemon_) {
    error_ = "libmicrohttpd did not start (check the limits)";
    return false;
  }
  listenFd_ = -1;  // the daemon closes it when it stops
  {
    std::lock_guard lock(peersMutex_);
    stopping_ = false;
  }
  {
    std::lock_guard lock(workMutex_);
    workersStopping_ = false;
  }
  for (unsigned i = 0; i < std::max(limits_.workers, 1U); ++i) workers_.emplace_back([this] { Work(); });
  watcher_ = std::thread([this] { WatchDeadlines(); });
  return true;
}

bool DataServer::Run() {
  if (!Start()) return false;
  std::unique_lock lock(peersMutex_);
  stopCv_.wait(lock, [this] { return stopping_; });
  return true;
}

void DataServer::Stop() {
  {
    std::lock_guard lock(peersMutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  // The workers end before the daemon: they resume its connections.
  StopWorkers();
  if (MHD_Daemon* daemon = daemon_.exchange(nullptr)) MHD_stop_daemon(daemon);
}

std::size_t DataServer::HeavyInProgress() const {
  std::lock_guard lock(workMutex_);
  return heavyInProgress_;
}

std::size_t DataServer::HeavyRefused() const {
  std::lock_guard lock(workMutex_);
  return heavyRefused_;
}

std::optional<HttpReply> DataServer::Admit(Job job) {
  const auto now = Clock::now();
  std::lock_guard lock(workMutex_);
  const auto refuse = [this](const char* why, int seconds) {
    ++heavyRefused_;
    return Busy(why, seconds);
  };
  if (workersStopping_) return refuse("the server is stopping", 1);
  if (jobs_.size() >= std::max(limits_.heavyQueue, 1U)) return refuse("the server is busy: ask again later", 1);
  const double rate = limits_.heavyPerSecond;
  Share& share = shares_[job.address];
  if (share.refilled == Clock::time_point()) share.tokens = rate;
  else share.tokens = std::min(rate, share.tokens + rate * std::chrono::duration<double>(now - share.refilled).count());
  share.refilled = now;
  if (limits_.heavyPerAddress > 0 && share.inProgress >= limits_.heavyPerAddress)
    return refuse("too many requests of this address at once: ask again later", 1);
  if (rate > 0 && share.tokens < 1)
    return refuse("too many requests of this address: ask again later",
                  static_cast<int>(std::ceil((1 - share.tokens) / rate)));
  if (rate > 0) share.tokens -= 1;
  ++share.inProgress;
  ++heavyInProgress_;
  jobs_.push_back(std::move(job));
  workCv_.notify_one();
  return std::nullopt;
}

void DataServer::Work() {
  // The connections' loops go first when the processors are all busy.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(workMutex_);
      workCv_.wait(lock, [this] { return workersStopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    HttpReply reply;
    try {
      reply = job.route->handler(job.exchange->request);
    } catch (...) {
      reply = HttpReply{500, "text/plain; charset=utf-8", "internal error\n"};
    }
    job.exchange->reply = std::move(reply);
    job.exchange->answered = true;
    {
      std::lock_guard lock(workMutex_);
      --shares_[job.address].inProgress;
      --heavyInProgress_;
    }
    MHD_resume_connection(job.connection);
  }
}

void DataServer::StopWorkers() {
  std::deque<Job> left;
  {
    std::lock_guard lock(workMutex_);
    workersStopping_ = true;
    left.swap(jobs_);
    heavyInProgress_ -= left.size();
    for (const Job& job : left) --shares_[job.address].inProgress;
  }
  workCv_.notify_all();
  // What still waits is told to ask again; what runs is finished.
  for (Job& job : left) {
    job.exchange->reply = Busy("the server is stopping", 1);
    job.exchange->answered = true;
    MHD_resume_connection(job.connection);
  }
  for (auto& worker : workers_) worker.join();
  workers_.clear();
}

void DataServer::ReclaimIdle(Clock::time_point now, bool arriving) {
  const std::size_t pressure = (static_cast<std::size_t>(limits_.maxConnections) * 3 + 3) / 4;
  std::size_t open = 0;
  for (const Peer* peer : peers_) open += peer->cut ? 0 : 1;
  if (open < pressure) return;
  // Idle too long for a server under pressure: closed.
  const auto idleLimit = std::chrono::milliseconds(limits_.busyIdleMilliseconds);
  for (Peer* peer : peers_)
    if (!peer->cut && !peer->busy && peer->fd >= 0 && now - peer->since >= idleLimit) {
      shutdown(peer->fd, SHUT_RDWR);
      peer->cut = true;
      --open;
    }
  // A connection arriving over the mark makes room: the idle connection
  // that has waited longest goes, so that a quarter of the places stay free
  // for whoever comes next.
  if (!arriving || open < pressure) return;
  Peer* oldest = nullptr;
  for (Peer* peer : peers_)
    if (!peer->cut && !peer->busy && peer->fd >= 0 && (!oldest || peer->since < oldest->since)) oldest = peer;
  if (oldest && oldest != peers_.back()) {
    shutdown(oldest->fd, SHUT_RDWR);
    oldest->cut = true;
  }
}

bool DataServer::IsRunning() const { return daemon_ != nullptr; }

// Shuts down the connections over the request deadline; libmicrohttpd then
// sees them end and closes them.
void DataServer::WatchDeadlines() {
  const auto deadline = std::chrono::seconds(limits_.requestTimeoutSeconds);
  std::unique_lock lock(peersMutex_);
  while (!stopping_) {
    stopCv_.wait_for(lock, std::chrono::milliseconds(100));
    const auto now = Clock::now();
    ReclaimIdle(now, false);
    if (limits_.requestTimeoutSeconds > 0)
      for (Peer* peer : peers_)
        if (!peer->cut && peer->fd >= 0 && now - peer->since > deadline) {
          shutdown(peer->fd, SHUT_RDWR);
          peer->cut = true;
        }
    // The shares of addresses that have nothing running and a full rate
    // again are forgotten.
    std::lock_guard work(workMutex_);
    std::erase_if(shares_, [&](const auto& entry) {
      const Share& share = entry.second;
      return share.inProgress == 0 &&
             share.tokens + limits_.heavyPerSecond * std::chrono::duration<double>(now - share.refilled).count() >=
                 limits_.heavyPerSecond;
    });
  }
}

}  // namespace heduo::server
