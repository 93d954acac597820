// The windows' background tasks: where the work and the callbacks run, a
// result handed over once, callbacks dropped for a context that has gone or
// a task cancelled, streamed batches in order and never too many at once,
// a throwing work, the end of the runner, tasks one after the other. The
// tests wait on events (support/wait.h), never on the clock.
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gui/background_tasks.h"
#include "support/wait.h"

namespace {

using namespace heduo::gui;
using heduo::test::WaitUntil;
using heduo::test::waitFor;

constexpr int kDeadline = heduo::test::kEventDeadlineMs;

// Lets a test hold a work until it says so.
struct Gate {
  std::latch latch{1};
  void wait() const { latch.wait(); }
  void open() { latch.count_down(); }
};

// Hands every result and batch already on its way over: a task run after
// them is handed back after them (the GUI thread takes its events in
// order), so what has not come by then never comes.
void settle(BackgroundTasks& tasks, QObject* context) {
  bool done = false;
  tasks.run(context, [](const TaskToken&) {}, [&done] { done = true; });
  QVERIFY(waitFor([&done] { return done; }));
}

}  // namespace

class BackgroundTasksTest : public QObject {
  Q_OBJECT
 private slots:
  void resultComesOnceOnTheGuiThread() {
    BackgroundTasks tasks;
    QObject context;
    QThread* workThread = nullptr;
    QThread* doneThread = nullptr;
    std::vector<int> answers;
    QSignalSpy finished(&tasks, &BackgroundTasks::finished);
    const TaskHandle handle = tasks.run(
        &context,
        [&workThread](const TaskToken&) {
          workThread = QThread::currentThread();
          return 42;
        },
        [&](int answer) {
          doneThread = QThread::currentThread();
          answers.push_back(answer);
        });
    QVERIFY(handle.active());
    QCOMPARE(tasks.pending(), 1);
    QVERIFY(finished.wait(kDeadline));
    QCOMPARE(answers, std::vector<int>{42});
    QVERIFY(workThread != nullptr && workThread != QThread::currentThread());
    QCOMPARE(doneThread, QThread::currentThread());
    QVERIFY(!handle.active());
    QCOMPARE(tasks.pending(), 0);
    QCOMPARE(finished.count(), 1);
    settle(tasks, &context);
    QCOMPARE(answers.size(), std::size_t(1));

    // Work without a result.
    bool done = false;
    tasks.run(&context, [](const TaskToken&) {}, [&done] { done = true; });
    QVERIFY(waitFor([&done] { return done; }));
  }

  void nothingReachesAContextThatHasGone() {
    BackgroundTasks tasks;
    auto context = std::make_unique<QObject>();
    Gate gate;
    std::atomic<bool> sawCancel{false};
    bool called = false;
    QSignalSpy finished(&tasks, &BackgroundTasks::finished);
    tasks.stream<int>(
        context.get(),
        [&](const TaskChannel<int>& channel) {
          gate.wait();
          channel.send(1);
          // The first batch finds nobody: the task is cancelled for the work.
          sawCancel = WaitUntil([&channel] { return channel.cancelled(); });
        },
        [&called](int) { called = true; }, [&called] { called = true; });
    context.reset();
    gate.open();
    QVERIFY(finished.wait(kDeadline));
    QVERIFY(sawCancel);
    QVERIFY(!called);
    QCOMPARE(tasks.pending(), 0);
  }

  void aCancelledTaskIsSilentAndItsWorkStops() {
    BackgroundTasks tasks;
    QObject context;
    std::atomic<bool> started{false}, stopped{false};
    bool called = false;
    QSignalSpy finished(&tasks, &BackgroundTasks::finished);
    TaskHandle handle = tasks.run(
        &context,
        [&](const TaskToken& token) {
          started = true;
          stopped = WaitUntil([&token] { return token.flag()->load(); });
          return 1;
        },
        [&called](int) { called = true; });
    QVERIFY(WaitUntil([&started] { return started.load(); }));
    handle.cancel();
    QVERIFY(!handle.active());
    QVERIFY(finished.wait(kDeadline));
    QVERIFY(stopped);
    QVERIFY(!called);

    // Cancelled after the work returned, before its result was handed over
    // (the GUI thread takes no event meanwhile): still nothing.
    std::atomic<bool> returned{false};
    handle = tasks.run(
        &context,
        [&returned](const TaskToken&) {
          returned = true;
          return 2;
        },
        [&called](int) { called = true; });
    QVERIFY(WaitUntil([&returned] { return returned.load(); }));
    handle.cancel();
    QVERIFY(finished.wait(kDeadline));
    settle(tasks, &context);
    QVERIFY(!called);
    QCOMPARE(tasks.pending(), 0);
  }

  void batchesComeInOrderBeforeTheResultAndNeverPileUp() {
    BackgroundTasks tasks;
    QObject context;
    std::atomic<std::size_t> sent{0};
    std::vector<int> received;
    int result = 0;
    bool resultAfterBatches = false;
    tasks.stream<int>(
        &context,
        [&sent](const TaskChannel<int>& channel) {
          for (int i = 0; i < 100; ++i)
            if (channel.send(i)) ++sent;
          return 100;
        },
        [&received](int batch) { received.push_back(batch); },
        [&](int n) {
          result = n;
          resultAfterBatches = received.size() == 100;
        });
    // The GUI thread handles no event now: the work stops at the bound and
    // waits there (it never sends more, however long it is left).
    QVERIFY(WaitUntil([&sent] { return sent.load() == BackgroundTasks::kBatchesQueued; }));
    QVERIFY(waitFor([&result] { return result == 100; }));
    QVERIFY(resultAfterBatches);
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i) expected[static_cast<std::size_t>(i)] = i;
    QCOMPARE(received, expected);
  }

  void quickBatchesComeTogether() {
    // The first batch is handed over at once, before the work goes on; 30
    // more sent while the GUI thread takes no event come in one event, not
    // in 30.
    BackgroundTasks tasks;
    QObject context;
    int events = 0;  // goes up once per pass of the event loop
    std::vector<int> eventOfBatch;
    QTimer pass;
    connect(&pass, &QTimer::timeout, [&events] { ++events; });
    pass.start(0);
    std::atomic<bool> firstSeen{false};
    std::atomic<int> sent{0};
    bool done = false;
    tasks.stream<int>(
        &context,
        [&](const TaskChannel<int>& channel) {
          channel.send(0);
          WaitUntil([&firstSeen] { return firstSeen.load(); });
          for (int i = 1; i <= 30; ++i) {
            channel.send(i);
            ++sent;
          }
        },
        [&](int batch) {
          eventOfBatch.push_back(events);
          if (batch == 0) firstSeen = true;
        },
        [&done] { done = true; });
    QVERIFY(waitFor([&firstSeen] { return firstSeen.load(); }));
    QCOMPARE(eventOfBatch.size(), std::size_t(1));  // the first came by itself
    QVERIFY(WaitUntil([&sent] { return sent == 30; }));  // no event is taken meanwhile
    QVERIFY(waitFor([&done] { return done; }));
    QCOMPARE(eventOfBatch.size(), std::size_t(31));
    std::vector<int> distinct(eventOfBatch.begin() + 1, eventOfBatch.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // One event, or two when the interval ran out while they were sent.
    QVERIFY2(distinct.size() <= 2, qPrintable(QString::number(distinct.size())));
  }

  void aThrowingWorkEndsThroughFailed() {
    BackgroundTasks tasks;
    QObject context;
    QString why;
    bool done = false;
    QSignalSpy finished(&tasks, &BackgroundTasks::finished);
    tasks.run(
        &context, [](const TaskToken&) -> int { throw std::runtime_error("内存不足"); }, [&done](int) { done = true; },
        [&why](const QString& what) { why = what; });
    QVERIFY(finished.wait(kDeadline));
    QCOMPARE(why, QString("内存不足"));
    QVERIFY(!done);
    QCOMPARE(tasks.pending(), 0);
  }

  void theEndOfTheRunnerStopsItsWork() {
    auto tasks = std::make_unique<BackgroundTasks>();
    QObject context;
    std::atomic<int> running{0}, returned{0};
    bool called = false;
    for (int i = 0; i < 3; ++i)
      tasks->run(
          &context,
          [&](const TaskToken& token) {
            ++running;
            // Holds until cancelled: only the runner's end can let it go.
            if (WaitUntil([&token] { return token.cancelled(); })) ++returned;
          },
          [&called] { called = true; });
    QVERIFY(WaitUntil([&running] { return running == 3; }));
    tasks.reset();
    QCOMPARE(returned.load(), 3);  // no work outlives its runner
    QCoreApplication::processEvents();
    QVERIFY(!called);
  }

  void oneThreadRunsTheTasksOneAfterTheOther() {
    BackgroundTasks tasks(nullptr, 1);
    QObject context;
    std::atomic<int> inside{0}, most{0};
    std::vector<int> order, handed;
    std::mutex mutex;
    for (int i = 0; i < 5; ++i)
      tasks.run(
          &context,
          [&, i](const TaskToken&) {
            most = std::max(most.load(), ++inside);
            for (int k = 0; k < 1000; ++k) std::this_thread::yield();  // room for another task to run beside
            {
              std::lock_guard lock(mutex);
              order.push_back(i);
            }
            --inside;
            return i;
          },
          [&handed](int answer) { handed.push_back(answer); });
    QVERIFY(waitFor([&handed] { return handed.size() == 5; }));
    QCOMPARE(most.load(), 1);
    QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4}));
    QCOMPARE(handed, (std::vector<int>{0, 1, 2, 3, 4}));

    // A cancelled task waiting its turn never runs its work.
    Gate gate;
    std::atomic<bool> secondRan{false};
    tasks.run(&context, [&gate](const TaskToken&) { gate.wait(); }, [] {});
    TaskHandle second = tasks.run(&context, [&secondRan](const TaskToken&) { secondRan = true; }, [] {});
    second.cancel();
    gate.open();
    QVERIFY(waitFor([&tasks] { return tasks.pending() == 0; }));
    QVERIFY(!secondRan);
  }
};

QTEST_MAIN(BackgroundTasksTest)
#include "background_tasks_test.moc"
