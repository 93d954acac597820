#include "gui/remote_wait.h"

#include <algorithm>

namespace heduo::gui {

net::WaitResult TaskRequestWait::WaitOnce(net::PendingRequest& request, std::chrono::milliseconds timeout) {
  // Short waits, so that a cancel is noticed within one of them.
  constexpr std::chrono::milliseconds kSlice(50);
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (request.WaitFinished(std::clamp(left, std::chrono::milliseconds(0), kSlice))) return net::WaitResult::Finished;
    if (cancelled_ && cancelled_->load()) return net::WaitResult::Quiet;
    if (std::chrono::steady_clock::now() >= end) return net::WaitResult::Quiet;
  }
}

}  // namespace heduo::gui
