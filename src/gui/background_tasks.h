// Work the windows run off the GUI thread: lookups, web pages, data-service
// requests, generation runs, the birth chart. Every page that runs work runs
// it through a BackgroundTasks of its own, so all of them behave alike:
//
//  - the work runs on a thread of the runner's pool and never touches a
//    widget; what it answers is handed to a callback on the GUI thread;
//  - a callback never runs after its context object (the page or widget it
//    writes to) is gone, nor after the task was cancelled;
//  - the result is handed over once; batches of a streamed task arrive in
//    order, before its result; batches that come faster than every
//    kBatchIntervalMs are handed over together, in one event (a list view
//    lays all its rows out again after each event that inserted some, so a
//    million rows inserted event by event would keep the GUI thread busy for
//    seconds), and a worker that runs ahead waits while kBatchesQueued
//    batches are waiting for the GUI thread (rows never pile up);
//  - cancelling sets a flag the work polls (TaskToken::flag() is what the
//    library functions take); destroying the runner cancels its tasks and
//    waits for their work to return;
//  - an exception thrown by the work ends the task through its `failed`
//    callback instead of ending the program.
//
//   tasks_ = new BackgroundTasks(this, 1);
//   tasks_->run(this, [text](const TaskToken& t) { return Compute(text, t.flag()); },
//               [this](Answer a) { show(a); });
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

class QThreadPool;

namespace heduo::gui {

class BackgroundTasks;

namespace task_detail {

// One task's state, shared by its owner and its work.
struct Shared {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> ended{false};  // handed back (or dropped) on the GUI thread
  QPointer<QObject> context;       // read on the GUI thread only
  // The batches of a streamed task not yet handed over, each as the call
  // that hands it over.
  std::mutex mutex;
  std::condition_variable drained;  // the queue was taken, or the task cancelled
  std::deque<std::function<void()>> queued;
  bool drainPosted = false;  // an event to take the queue is on its way
  std::chrono::steady_clock::time_point nextDrain;

  void cancel();
};

}  // namespace task_detail

// What a task's work is given: the cancellation flag to poll.
class TaskToken {
 public:
  bool cancelled() const { return shared_->cancelled.load(std::memory_order_relaxed); }
  // The flag itself, for the library functions that take one.
  const std::atomic<bool>* flag() const { return &shared_->cancelled; }

 protected:
  friend class BackgroundTasks;
  explicit TaskToken(std::shared_ptr<task_detail::Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<task_detail::Shared> shared_;
};

// What the work of a streamed task is given: the flag, and the way to hand
// batches to the GUI thread.
template <typename Batch>
class TaskChannel : public TaskToken {
 public:
  // Hands `batch` to the task's batch callback on the GUI thread, in order
  // (with others, when they come quickly). Waits while
  // BackgroundTasks::kBatchesQueued batches are waiting. False (the batch is
  // dropped) once the task is cancelled: the work should stop then.
  bool send(Batch batch) const;

 private:
  friend class BackgroundTasks;
  TaskChannel(std::shared_ptr<task_detail::Shared> shared, BackgroundTasks* runner,
              std::function<void(Batch&&)> onBatch)
      : TaskToken(std::move(shared)), runner_(runner), onBatch_(std::move(onBatch)) {}
  BackgroundTasks* runner_;
  std::function<void(Batch&&)> onBatch_;
};

// A started task, as its owner holds it.
class TaskHandle {
 public:
  TaskHandle() = default;
  // Asks the work to stop; once this returns no callback of the task runs.
  // GUI thread only.
  void cancel();
  // Started, and neither handed back nor cancelled yet.
  bool active() const;

 private:
  friend class BackgroundTasks;
  explicit TaskHandle(std::shared_ptr<task_detail::Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<task_detail::Shared> shared_;
};

class BackgroundTasks : public QObject {
  Q_OBJECT
 public:
  // Batches of a streamed task handed over together at most this often
  // (sooner when kBatchesQueued are waiting), and the most that wait.
  static constexpr int kBatchIntervalMs = 250;
  static constexpr std::size_t kBatchesQueued = 32;
  // threads: how many tasks run at once; the others wait their turn in
  // order (1 makes the tasks run one after the other).
  explicit BackgroundTasks(QObject* parent = nullptr, int threads = 16);
  // Cancels every task and waits for the work that runs to return.
  ~BackgroundTasks() override;

  // Tasks started and not yet handed back (cancelled ones included until
  // their work has returned).
  int pending() const { return pending_; }
  void cancelAll();

  using Failed = std::function<void(const QString& what)>;

  // Runs work(token) on the pool; done(result) then runs on the GUI thread
  // (done() for work without a result) unless `context` has gone or the
  // task was cancelled. A throwing work calls failed(what) instead.
  template <typename Work, typename Done>
  TaskHandle run(QObject* context, Work work, Done done, Failed failed = {}) {
    auto shared = makeShared(context);
    return start(shared, [this, shared, work = std::move(work), done = std::move(done),
                          failed = std::move(failed)]() mutable {
      const TaskToken token(shared);
      deliverOutcome(shared, failed, [&] { return handOver(work, token, done); });
    });
  }

  // As run, for work that hands its output over in batches as it goes:
  // work(channel) calls channel.send(batch); onBatch(batch) runs on the GUI
  // thread for each, then done(result) (or done()) once the work returned.
  template <typename Batch, typename Work, typename OnBatch, typename Done>
  TaskHandle stream(QObject* context, Work work, OnBatch onBatch, Done done, Failed failed = {}) {
    auto shared = makeShared(context);
    return start(shared, [this, shared, work = std::move(work), onBatch = std::move(onBatch),
                          done = std::move(done), failed = std::move(failed)]() mutable {
      const TaskChannel<Batch> channel(shared, this, std::function<void(Batch&&)>(std::move(onBatch)));
      deliverOutcome(shared, failed, [&] { return handOver(work, channel, done); });
    });
  }

 signals:
  // A task has been handed back (or dropped after a cancel).
  void finished();

 private:
  template <typename Batch>
  friend class TaskChannel;

  // On the work's thread: runs work(given) and answers the call that hands
  // its result to done (done() for work without one).
  template <typename Work, typename Given, typename Done>
  static std::function<void()> handOver(Work& work, const Given& given, const Done& done) {
    using Result = std::invoke_result_t<Work&, const Given&>;
    if constexpr (std::is_void_v<Result>) {
      work(given);
      return [done] { done(); };
    } else {
      auto result = std::make_shared<Result>(work(given));
      return [done, result] { done(std::move(*result)); };
    }
  }

  std::shared_ptr<task_detail::Shared> makeShared(QObject* context);
  TaskHandle start(const std::shared_ptr<task_detail::Shared>& shared, std::function<void()> body);
  // On the work's thread: runs `outcome` (the work, answering the GUI side
  // of its result) and hands that, or the failure, to the GUI thread.
  void deliverOutcome(const std::shared_ptr<task_detail::Shared>& shared, const Failed& failed,
                      const std::function<std::function<void()>()>& outcome);
  // On the work's thread: the task's end. On the GUI thread, while the
  // task is live, the batches still queued are handed over, then `onGui`
  // runs; the task is handed back.
  void post(const std::shared_ptr<task_detail::Shared>& shared, std::function<void()> onGui);
  // On the work's thread: queues a batch's hand-over, waiting while the
  // queue is full; false once cancelled.
  bool queueBatch(const std::shared_ptr<task_detail::Shared>& shared, std::function<void()> handOver);
  // On the GUI thread: hands the queued batches over.
  static void drain(task_detail::Shared& shared);
  void postDrain(const std::shared_ptr<task_detail::Shared>& shared);

  QThreadPool* pool_;
  std::vector<std::weak_ptr<task_detail::Shared>> tasks_;  // for cancelAll
  int pending_ = 0;
};

template <typename Batch>
bool TaskChannel<Batch>::send(Batch batch) const {
  auto box = std::make_shared<Batch>(std::move(batch));
  return runner_->queueBatch(shared_, [onBatch = onBatch_, box] { onBatch(std::move(*box)); });
}

}  // namespace heduo::gui
