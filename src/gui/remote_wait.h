// How a data-service request made by a background task waits: on the
// task's thread, for at most the time-out, and no longer once the task has
// been cancelled (the request is then stopped at once). The windows never
// wait for a request themselves: ServiceLink runs every request as a task.
#pragma once

#include <atomic>

#include "net/http_post.h"

namespace heduo::gui {

class TaskRequestWait final : public net::RequestWait {
 public:
  // The flag of the task whose requests wait next (nullptr: none).
  void watch(const std::atomic<bool>* cancelled) { cancelled_ = cancelled; }
  net::WaitResult WaitOnce(net::PendingRequest& request, std::chrono::milliseconds timeout) override;

 private:
  const std::atomic<bool>* cancelled_ = nullptr;
};

}  // namespace heduo::gui
