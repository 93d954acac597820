#include "gui/background_tasks.h"

#include <QMetaObject>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>

namespace heduo::gui {

void task_detail::Shared::cancel() {
  {
    std::lock_guard lock(mutex);
    cancelled = true;
  }
  drained.notify_all();
}

void TaskHandle::cancel() {
  if (shared_) shared_->cancel();
}

bool TaskHandle::active() const { return shared_ && !shared_->ended && !shared_->cancelled; }

BackgroundTasks::BackgroundTasks(QObject* parent, int threads) : QObject(parent), pool_(new QThreadPool(this)) {
  pool_->setMaxThreadCount(std::max(1, threads));
}

BackgroundTasks::~BackgroundTasks() {
  cancelAll();
  pool_->clear();  // tasks that have not started yet never will
  pool_->waitForDone();
}

void BackgroundTasks::cancelAll() {
  for (const auto& weak : tasks_)
    if (const auto shared = weak.lock()) shared->cancel();
}

std::shared_ptr<task_detail::Shared> BackgroundTasks::makeShared(QObject* context) {
  auto shared = std::make_shared<task_detail::Shared>();
  shared->context = context;
  return shared;
}

TaskHandle BackgroundTasks::start(const std::shared_ptr<task_detail::Shared>& shared, std::function<void()> body) {
  std::erase_if(tasks_, [](const auto& weak) { return weak.expired(); });
  tasks_.push_back(shared);
  ++pending_;
  pool_->start([this, shared, body = std::move(body)] {
    if (shared->cancelled) {
      post(shared, {});
      return;
    }
    body();
  });
  return TaskHandle(shared);
}

void BackgroundTasks::deliverOutcome(const std::shared_ptr<task_detail::Shared>& shared, const Failed& failed,
                                     const std::function<std::function<void()>()>& outcome) {
  std::function<void()> onGui;
  try {
    onGui = outcome();
  } catch (const std::exception& e) {
    onGui = [failed, what = QString::fromLocal8Bit(e.what())] {
      if (failed) failed(what);
      else qWarning("background task failed: %s", qPrintable(what));
    };
  } catch (...) {
    onGui = [failed] {
      if (failed) failed(QStringLiteral("unknown error"));
      else qWarning("background task failed");
    };
  }
  post(shared, std::move(onGui));
}

void BackgroundTasks::post(const std::shared_ptr<task_detail::Shared>& shared, std::function<void()> onGui) {
  // Posted to the runner, which outlives the work: the context may go away
  // at any moment on the GUI thread, so it is looked at there only.
  QMetaObject::invokeMethod(
      this,
      [this, shared, onGui = std::move(onGui)] {
        const QPointer<BackgroundTasks> self(this);
        drain(*shared);  // the batches come before the result
        if (!shared->cancelled && !shared->ended && shared->context && onGui) {
          shared->ended = true;  // before the callback: it may start the next task
          onGui();
        }
        shared->ended = true;
        if (!self) return;  // the callback ended the runner
        --pending_;
        emit finished();
      },
      Qt::QueuedConnection);
}

bool BackgroundTasks::queueBatch(const std::shared_ptr<task_detail::Shared>& shared, std::function<void()> handOver) {
  std::unique_lock lock(shared->mutex);
  while (!shared->cancelled && shared->queued.size() >= kBatchesQueued) {
    if (!shared->drainPosted) {  // full: no point waiting for the interval
      shared->drainPosted = true;
      lock.unlock();
      postDrain(shared);
      lock.lock();
      continue;
    }
    shared->drained.wait(lock);
  }
  if (shared->cancelled) return false;
  shared->queued.push_back(std::move(handOver));
  if (shared->drainPosted || std::chrono::steady_clock::now() < shared->nextDrain) return true;
  // Else this batch waits for the next one, or for the end of the work.
  shared->drainPosted = true;
  lock.unlock();
  postDrain(shared);
  return true;
}

void BackgroundTasks::postDrain(const std::shared_ptr<task_detail::Shared>& shared) {
  QMetaObject::invokeMethod(this, [shared] { drain(*shared); }, Qt::QueuedConnection);
}

void BackgroundTasks::drain(task_detail::Shared& shared) {
  std::deque<std::function<void()>> batches;
  {
    std::lock_guard lock(shared.mutex);
    batches.swap(shared.queued);
    shared.drainPosted = false;
    shared.nextDrain = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBatchIntervalMs);
  }
  shared.drained.notify_all();
  for (const auto& handOver : batches) {
    if (shared.cancelled || shared.ended) return;
    if (!shared.context) {
      shared.cancel();  // nobody left to show the output to
      return;
    }
    handOver();
  }
}

}  // namespace heduo::gui
