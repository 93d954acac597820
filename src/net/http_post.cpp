#include "net/http_post.h"

#include <algorithm>

namespace heduo::net {
namespace {

constexpr std::size_t kHeaderBufferBytes = 1024;

// The request the data service gets: a form POST with the header lines of
// an old browser and the address itself as the referrer.
HttpRequest ServiceRequest(const std::string& url, std::string body, int limitSeconds, std::size_t maxReplyBytes) {
  HttpRequest r;
  r.url = url;
  r.post = true;
  r.headers = {"Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
               "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*",
               "Referer: " + url, "Accept-Language: zh-cn"};
  if (!body.empty()) r.headers.emplace_back("Content-Type: application/x-www-form-urlencoded");
  r.headers.emplace_back("Expect:");
  r.body = std::move(body);
  r.userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
  r.timeout = std::chrono::seconds(std::max(1, limitSeconds));
  r.maxReplyBytes = maxReplyBytes;
  return r;
}

}  // namespace

PendingRequest::~PendingRequest() { Stop(); }

bool PendingRequest::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

bool PendingRequest::WaitFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finishedCv_.wait_for(lock, timeout, [this] { return finished_; });
}

void PendingRequest::SetWake(std::function<void()> wake) {
  std::lock_guard lock(wakeMutex_);
  wake_ = std::move(wake);
}

void PendingRequest::Stop() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void PendingRequest::Finish(HttpResponse response) {
  succeeded_ = response.Complete();
  status_ = response.status;
  if (succeeded_) {
    response.headers.resize(std::min(response.headers.size(), kHeaderBufferBytes));
    headers_ = std::move(response.headers);
    body_ = std::move(response.body);
  }
  error_ = std::move(response.error);
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  finishedCv_.notify_all();
  std::lock_guard lock(wakeMutex_);
  if (wake_) wake_();
}

void PendingRequest::Run(HttpRequest request) {
  request.cancel = &stop_;
  Finish(HttpExchange(request));
}

std::unique_ptr<PendingRequest> StartPost(const std::string& url, std::string body, int limitSeconds,
                                          std::size_t maxReplyBytes) {
  auto request = std::make_unique<PendingRequest>();
  request->worker_ =
      std::thread(&PendingRequest::Run, request.get(), ServiceRequest(url, std::move(body), limitSeconds, maxReplyBytes));
  return request;
}

WaitResult BlockingWait::WaitOnce(PendingRequest& request, std::chrono::milliseconds timeout) {
  return request.WaitFinished(timeout) ? WaitResult::Finished : WaitResult::Quiet;
}

bool AwaitRequest(PendingRequest& request, std::chrono::milliseconds timeout, RequestWait& wait) {
  bool finished = false;
  for (;;) {
    const WaitResult r = wait.WaitOnce(request, timeout);
    if (r == WaitResult::Finished || request.Finished()) {
      finished = true;
      break;
    }
    if (r == WaitResult::Quiet) break;
  }
  request.Stop();
  return finished;
}

std::string PostToService(const std::string& url, const std::string& body, int timeoutSeconds, RequestWait* wait,
                          std::size_t maxReplyBytes, std::string* error, bool anyStatus) {
  const int seconds = timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds;
  auto request = StartPost(url, body, seconds, maxReplyBytes);
  BlockingWait blocking;
  const bool inTime = AwaitRequest(*request, std::chrono::seconds(seconds), wait ? *wait : blocking);
  if (error) *error = inTime ? request->Error() : "timed out";
  if (!inTime || !request->Succeeded()) return {};
  if (!anyStatus && (request->Status() < 200 || request->Status() > 299)) {
    if (error) *error = "the service answered " + request->Headers().substr(0, request->Headers().find("\r\n"));
    return {};
  }
  const std::string& bytes = request->Body();
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace heduo::net
