// HTTP POST on a worker thread of its own while the caller waits and keeps
// its own work going (a window keeps repainting). The caller's wait ends
// when the worker has ended, or when it has been quiet for the time-out: a
// message handled by the caller restarts the time-out.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "net/http_client.h"

namespace heduo::net {

// One request's state, shared by the caller and its worker thread.
class PendingRequest {
 public:
  PendingRequest() = default;
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  // Stops the worker.
  ~PendingRequest();

  bool Finished() const;
  // Waits at most `timeout` for the worker to end; true when it has.
  bool WaitFinished(std::chrono::milliseconds timeout);
  // Sets what the worker calls (on its own thread) when it ends; an empty
  // function removes it. Once this returns, an earlier function is no
  // longer running and will not be called again.
  void SetWake(std::function<void()> wake);

  // Stops the worker wherever it is and waits for its thread to end (within
  // a twentieth of a second: the transfer is cancelled, not awaited).
  void Stop();

  // The outcome, valid after Stop(): whether the exchange completed, the
  // raw response headers (at most 1024 bytes), the body bytes, and what
  // went wrong (empty after success).
  bool Succeeded() const { return succeeded_; }
  int Status() const { return status_; }  // 0 when no response came
  const std::string& Headers() const { return headers_; }
  const std::string& Body() const { return body_; }
  const std::string& Error() const { return error_; }

 private:
  friend std::unique_ptr<PendingRequest> StartPost(const std::string& url, std::string body, int limitSeconds,
                                                   std::size_t maxReplyBytes);
  void Run(HttpRequest request);
  void Finish(HttpResponse response);

  mutable std::mutex mutex_;
  std::condition_variable finishedCv_;
  bool finished_ = false;
  std::function<void()> wake_;
  std::mutex wakeMutex_;  // held while wake_ runs
  std::atomic<bool> stop_{false};
  std::thread worker_;
  bool succeeded_ = false;
  int status_ = 0;
  std::string headers_, body_, error_;
};

// Starts a POST of the body (form-encoded) to the URL on a new worker
// thread. The HTTP client gives up on its own when the exchange takes longer
// than limitSeconds, so a request never outlives its time-out even while
// the caller's messages keep restarting the quiet time; a reply longer than
// maxReplyBytes fails as soon as it passes the limit.
std::unique_ptr<PendingRequest> StartPost(const std::string& url, std::string body, int limitSeconds,
                                          std::size_t maxReplyBytes = kDefaultMaxReplyBytes);

enum class WaitResult {
  Finished,  // the worker has ended
  Message,   // the caller handled at least one message of its own
  Quiet,     // the time-out passed without either
};

// How a caller waits for a request: a plain thread just blocks; a window
// handles its messages meanwhile.
class RequestWait {
 public:
  virtual ~RequestWait() = default;
  virtual WaitResult WaitOnce(PendingRequest& request, std::chrono::milliseconds timeout) = 0;
};

// Waiting without messages of one's own (command line, worker threads).
class BlockingWait final : public RequestWait {
 public:
  WaitResult WaitOnce(PendingRequest& request, std::chrono::milliseconds timeout) override;
};

// The default time-out of a request, in seconds.
inline constexpr int kDefaultTimeoutSeconds = 90;

// Waits for a started request as the service does: repeated waits of at most
// the time-out, ending when the worker has ended or a wait passed quietly.
// Stops the worker in either case. True when the worker ended in time.
bool AwaitRequest(PendingRequest& request, std::chrono::milliseconds timeout, RequestWait& wait);

// POSTs the body and answers the response body up to its first zero byte;
// empty on any failure or time-out (timeoutSeconds <= 0 means the default),
// and for a status other than 2xx unless `anyStatus` (a page whose answers
// say what went wrong themselves), with what went wrong in *error when
// given (emptied after success). `wait` nullptr means a BlockingWait.
std::string PostToService(const std::string& url, const std::string& body, int timeoutSeconds = 0,
                          RequestWait* wait = nullptr, std::size_t maxReplyBytes = kDefaultMaxReplyBytes,
                          std::string* error = nullptr, bool anyStatus = false);

}  // namespace heduo::net
