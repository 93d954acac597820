// The one way a test waits: for an event (a count reached, a state set, a
// signal received, a process ended), checked until it happens. The deadline
// is generous, never a measure of speed: it only ends a test whose event
// never comes, on a machine however busy. Tests time nothing; how fast
// anything runs is measured in bench/.
#pragma once

#include <chrono>
#include <thread>

#ifdef QT_TESTLIB_LIB
#include <QTest>
#endif
#if defined(QT_TESTLIB_LIB) && defined(QT_WIDGETS_LIB)
#include <QWidget>
#endif

namespace heduo::test {

inline constexpr std::chrono::milliseconds kEventDeadline{60000};
inline constexpr int kEventDeadlineMs = static_cast<int>(kEventDeadline.count());  // for Qt's waits

// Whether `ready()` holds, checking it again, with the processor handed to
// the other threads between checks, until it does or the deadline has
// passed.
template <typename Ready>
bool WaitUntil(Ready&& ready, std::chrono::milliseconds deadline = kEventDeadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= until) return ready();
    std::this_thread::yield();
  }
  return true;
}

#ifdef QT_TESTLIB_LIB
// The same on a thread with a Qt event loop (the GUI thread of a window
// test): its events are handled while it waits.
template <typename Ready>
bool waitFor(Ready&& ready, std::chrono::milliseconds deadline = kEventDeadline) {
  return QTest::qWaitFor(ready, static_cast<int>(deadline.count()));
}
#endif

#if defined(QT_TESTLIB_LIB) && defined(QT_WIDGETS_LIB)
// A window shown and exposed on the (offscreen) screen.
inline bool waitExposed(QWidget* window) { return QTest::qWaitForWindowExposed(window, kEventDeadlineMs); }
#endif

}  // namespace heduo::test
