// The windows' background tasks: where the work and the callbacks run, a
// result handed over once, callbacks dropped for a context that has gone or
// a task cancelled, streamed batches in order and never too many at once,
// a throwing work, the end of the runner, tasks one after the other.
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gui/background_tasks.h"

namespace {

using namespace heduo::gui;
using namespace std::chrono_literals;

// Lets a test hold a work until it says so.
struct Gate {
  std::atomic<bool> open{false};
  void wait() const {
    while (!open) std::this_thread::sleep_for(1ms);
  }
};

// Polls `flag` until set or two seconds have passed; answers whether it was.
bool waitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 2000 && !flag; ++i) std::this_thread::sleep_for(1ms);
  return flag;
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
    QVERIFY(finished.wait(5000));
    QCOMPARE(answers, std::vector<int>{42});
    QVERIFY(workThread != nullptr && workThread != QThread::currentThread());
    QCOMPARE(doneThread, QThread::currentThread());
    QVERIFY(!handle.active());
    QCOMPARE(tasks.pending(), 0);
    QTest::qWait(50);
    QCOMPARE(answers.size(), std::size_t(1));
    QCOMPARE(finished.count(), 1);

    // Work without a result.
    bool done = false;
    tasks.run(&context, [](const TaskToken&) {}, [&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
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
          for (int i = 0; i < 2000 && !channel.cancelled(); ++i) std::this_thread::sleep_for(1ms);
          sawCancel = channel.cancelled();
        },
        [&called](int) { called = true; }, [&called] { called = true; });
    context.reset();
    gate.open = true;
    QVERIFY(finished.wait(5000));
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
          while (!token.flag()->load()) std::this_thread::sleep_for(1ms);
          stopped = true;
          return 1;
        },
        [&called](int) { called = true; });
    QVERIFY(waitFor(started));
    handle.cancel();
    QVERIFY(!handle.active());
    QVERIFY(finished.wait(5000));
    QVERIFY(stopped);
    QVERIFY(!called);

    // Cancelled after the work returned, before its result was handed over:
    // still nothing.
    std::atomic<bool> returned{false};
    handle = tasks.run(
        &context,
        [&returned](const TaskToken&) {
          returned = true;
          return 2;
        },
        [&called](int) { called = true; });
    QVERIFY(waitFor(returned));
    std::this_thread::sleep_for(20ms);
    handle.cancel();
    QVERIFY(finished.wait(5000));
    QTest::qWait(20);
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
    // The GUI thread handles no event now: the work stops at the bound.
    std::this_thread::sleep_for(200ms);
    QCOMPARE(sent.load(), BackgroundTasks::kBatchesQueued);
    QTRY_COMPARE_WITH_TIMEOUT(result, 100, 5000);
    QVERIFY(resultAfterBatches);
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i) expected[static_cast<std::size_t>(i)] = i;
    QCOMPARE(received, expected);
  }

  void quickBatchesComeTogether() {
    // 60 batches over some 120 ms: handed over in a few events, not in 60.
    BackgroundTasks tasks;
    QObject context;
    int events = 0;  // goes up once per pass of the event loop
    std::vector<int> eventOfBatch;
    QTimer pass;
    connect(&pass, &QTimer::timeout, [&events] { ++events; });
    pass.start(0);
    bool done = false;
    tasks.stream<int>(
        &context,
        [](const TaskChannel<int>& channel) {
          for (int i = 0; i < 60; ++i) {
            channel.send(i);
            std::this_thread::sleep_for(2ms);
          }
        },
        [&](int) { eventOfBatch.push_back(events); }, [&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QCOMPARE(eventOfBatch.size(), std::size_t(60));
    std::vector<int> distinct = eventOfBatch;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    QVERIFY2(distinct.size() <= 5, qPrintable(QString::number(distinct.size())));
    QVERIFY(distinct.size() >= 2);  // the first batch comes at once, not with the last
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
    QVERIFY(finished.wait(5000));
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
            while (!token.cancelled()) std::this_thread::sleep_for(1ms);
            ++returned;
          },
          [&called] { called = true; });
    for (int i = 0; i < 2000 && running < 3; ++i) std::this_thread::sleep_for(1ms);
    QCOMPARE(running.load(), 3);
    const auto before = std::chrono::steady_clock::now();
    tasks.reset();
    QVERIFY(std::chrono::steady_clock::now() - before < 1s);
    QCOMPARE(returned.load(), 3);  // no work outlives its runner
    QTest::qWait(20);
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
            std::this_thread::sleep_for(5ms);
            {
              std::lock_guard lock(mutex);
              order.push_back(i);
            }
            --inside;
            return i;
          },
          [&handed](int answer) { handed.push_back(answer); });
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), std::size_t(5), 5000);
    QCOMPARE(most.load(), 1);
    QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4}));
    QCOMPARE(handed, (std::vector<int>{0, 1, 2, 3, 4}));

    // A cancelled task waiting its turn never runs its work.
    Gate gate;
    std::atomic<bool> secondRan{false};
    tasks.run(&context, [&gate](const TaskToken&) { gate.wait(); }, [] {});
    TaskHandle second = tasks.run(&context, [&secondRan](const TaskToken&) { secondRan = true; }, [] {});
    second.cancel();
    gate.open = true;
    QTRY_COMPARE_WITH_TIMEOUT(tasks.pending(), 0, 5000);
    QVERIFY(!secondRan);
  }
};

QTEST_MAIN(BackgroundTasksTest)
#include "background_tasks_test.moc"
