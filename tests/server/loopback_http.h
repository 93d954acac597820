// The data server's tests on the loopback: the client's request bodies, a
// normal client that keeps asking while an attack runs, and
// heduo-data-server as a process whose memory /proc shows.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/remote_protocol.h"
#include "engine/gbk_text.h"
#include "support/loopback_client.h"
#include "support/wait.h"

extern char** environ;

namespace heduo::test {

// The body the program's client posts for a statement (no time prefix).
inline std::string QueryBody(std::string_view utf8Statement) {
  const net::KeyList keys = net::KeyListOr({});
  return "AC=" + net::ScrambleField("2", keys) + "&SQL=" + net::ScrambleField(gbk::Lit(utf8Statement), keys);
}

inline std::string PostHead(std::string_view path, std::size_t length, std::string_view extraHeaders = {}) {
  return "POST " + std::string(path) +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         std::string(extraHeaders) + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

inline constexpr std::string_view kServicePath = "/soft/shujuku/ruvaksoftdata.asp";
inline constexpr std::string_view kTangPoets = "select zuo from zuo where  n_id=6";

// A normal client's request from 127.0.0.2 on a new connection: whether it
// got the whole reply (a 200 of at least minBody bytes). How long it took is
// measured by bench/server-attacks, never here.
inline bool NormalRequest(int port, std::size_t minBody = 1) {
  RawConnection c(port, 2);
  const std::string body = QueryBody(kTangPoets);
  if (!c.IsOpen() || !c.Send(PostHead(kServicePath, body.size(), "Connection: close\r\n") + body)) return false;
  const auto reply = c.Read(kEventDeadline);
  return reply && reply->status == 200 && reply->body.size() >= minBody;
}

// A normal client asking again and again on a thread of its own while an
// attack runs; tests wait on its count of requests.
class NormalClient {
 public:
  NormalClient(int port, std::size_t minBody)
      : thread_([this, port, minBody] {
          while (!stop_) {
            const bool answered = NormalRequest(port, minBody);
            if (!answered) ++failures_;
            ++requests_;
          }
        }) {}
  ~NormalClient() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int Requests() const { return requests_; }
  int Failures() const { return failures_; }
  // Whether `count` more requests than now are answered or failed (the
  // client runs meanwhile).
  bool WaitForMore(int count) {
    const int target = requests_ + count;
    return WaitUntil([&] { return requests_ >= target; });
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0}, failures_{0};
  std::thread thread_;
};

// heduo-data-server as a process on a free port of 127.0.0.1 (or the given
// address). It stops by itself after two minutes and when this process ends.
class ServerProcess {
 public:
  ServerProcess(const std::filesystem::path& db, std::vector<std::string> options,
                const std::filesystem::path& scratch, std::string listen = "127.0.0.1:0")
      : errorFile_(scratch / ("server-" + std::to_string(++Count()) + ".err")) {
    std::vector<std::string> args = {HEDUO_DATA_SERVER, "--db",       db.string(),
                                     "--listen",        listen,       "--lifetime",
                                     "120",             "--watch-pid", std::to_string(getpid())};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, HEDUO_DATA_SERVER, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // "heduo-data-server: serving FILE at http://127.0.0.1:PORT/soft/..."
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::size_t at = line.find("http://");
    if (at != std::string::npos) port_ = std::atoi(line.c_str() + line.find(':', at + 5) + 1);
  }
  ~ServerProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      WaitExit();
    }
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }

  // Resident memory now and at its peak, in megabytes, from /proc.
  double ResidentMegabytes() const { return StatusMegabytes("VmRSS:"); }
  double PeakMegabytes() const { return StatusMegabytes("VmHWM:"); }

  // The exit status once the process has ended; -1 when it still runs at
  // the generous deadline of support/wait.h (or ended by a signal).
  int WaitExit() {
    WaitUntil([this] {
      int status = 0;
      if (!exited_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      return exited_;
    });
    return exited_ ? exitCode_ : -1;
  }
  std::string ErrorOutput() const {
    std::stringstream s;
    s << std::ifstream(errorFile_).rdbuf();
    return s.str();
  }

 private:
  static int& Count() {
    static int n = 0;
    return n;
  }
  double StatusMegabytes(std::string_view field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + field.size()) / 1024.0;
    return -1;
  }

  std::filesystem::path errorFile_;
  pid_t pid_ = -1;
  int port_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
};

}  // namespace heduo::test
