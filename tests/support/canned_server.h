// A small HTTP server for tests: it serves canned pages on 127.0.0.1 at a
// free port and records every request it receives. It stops when the object
// goes away, and by itself after a minute and a half in any case, so a test
// that hangs never leaves it running.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/wait.h"

namespace heduo::test {

class CannedServer {
 public:
  struct Page {
    explicit Page(std::string text = {}) : body(std::move(text)) {}
    Page& WithStatus(int value) {
      status = value;
      return *this;
    }
    Page& WithHeader(std::string name, std::string value) {
      headers.emplace_back(std::move(name), std::move(value));
      return *this;
    }
    Page& WithDelay(std::chrono::milliseconds value) {
      delay = value;
      return *this;
    }
    Page& WithType(std::string value) {
      contentType = std::move(value);
      return *this;
    }

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // e.g. Set-Cookie, Location
    std::chrono::milliseconds delay{0};                        // wait before answering
    std::string contentType = "text/html";
  };

  struct Received {
    std::string method, path, target, body;
    httplib::Headers headers;  // names compare without regard to letter case
    bool Has(const std::string& name) const { return headers.count(name) != 0; }
    std::string Header(const std::string& name) const {
      const auto it = headers.find(name);
      return it == headers.end() ? std::string() : it->second;
    }
  };

  static constexpr std::chrono::seconds kLifetime{90};

  CannedServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.set_keep_alive_max_count(1);
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    listener_ = std::thread([this] { server_.listen_after_bind(); });
    watchdog_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kLifetime, [this] { return stopping_; });
      stopping_ = true;
      lock.unlock();
      wake_.notify_all();
      server_.stop();
    });
    WaitUntil([this] { return server_.is_running(); });
  }

  CannedServer(const CannedServer&) = delete;
  CannedServer& operator=(const CannedServer&) = delete;

  ~CannedServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
    server_.stop();
    listener_.join();
  }

  int Port() const { return port_; }
  bool Running() const { return port_ > 0 && server_.is_running(); }
  // "http://127.0.0.1:PORT"
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return Base() + path; }

  void Serve(const std::string& path, Page page) {
    std::lock_guard lock(mutex_);
    pages_[path] = std::move(page);
  }

  std::vector<Received> Requests() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  Received Last() const {
    std::lock_guard lock(mutex_);
    return received_.empty() ? Received{} : received_.back();
  }
  // How many requests for `path` have arrived (answered or still waiting).
  int Arrived(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& r : received_) count += r.path == path;
    return count;
  }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    Page page;
    bool found = false;
    {
      std::lock_guard lock(mutex_);
      received_.push_back({req.method, req.path, req.target, req.body, req.headers});
      if (const auto it = pages_.find(req.path); it != pages_.end()) {
        page = it->second;
        found = true;
      }
    }
    if (!found) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
      return;
    }
    if (page.delay.count() > 0) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, page.delay, [this] { return stopping_; });
    }
    res.status = page.status;
    for (const auto& [name, value] : page.headers) res.headers.emplace(name, value);
    res.set_content(page.body, page.contentType.c_str());
  }

  httplib::Server server_;
  int port_ = -1;
  std::thread listener_, watchdog_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, Page> pages_;
  std::vector<Received> received_;
};

}  // namespace heduo::test
