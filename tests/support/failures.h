// How the shared fixtures of the tests (tests/support, the service fixture)
// report a failure: to the test framework of the program they run in, so a
// fixture that fails fails the test, in a GoogleTest program and in a Qt Test
// program alike. Each program installs its framework's reporter
// (report_to_gtest.cpp or report_to_qtest.cpp, added to every test program by
// heduo_test and heduo_window_test).
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace heduo::test {

using FailureReporter = void (*)(const char* file, int line, const std::string& message);

inline std::atomic<FailureReporter>& InstalledReporter() {
  static std::atomic<FailureReporter> reporter{nullptr};
  return reporter;
}

// Installs the reporter of the program's test framework.
inline void SetFailureReporter(FailureReporter reporter) { InstalledReporter() = reporter; }

// Reports a failure through the installed reporter. A program without one
// prints the message and aborts: a fixture's failure never passes unseen.
inline void ReportFailure(const char* file, int line, const std::string& message) {
  if (const FailureReporter reporter = InstalledReporter().load()) {
    reporter(file, line, message);
    return;
  }
  std::fprintf(stderr, "%s:%d: a test fixture failed in a program that reports to no test framework: %s\n", file,
               line, message.c_str());
  std::abort();
}

// `ok`, after reporting `message` at file:line when it is false.
inline bool Check(bool ok, const char* file, int line, const std::string& message) {
  if (!ok) ReportFailure(file, line, message);
  return ok;
}

}  // namespace heduo::test

// A fixture's expectation: reports `message` (a std::string) when `condition`
// is false and gives the condition, so the fixture can stop there.
#define HEDUO_FIXTURE_CHECK(condition, message) ::heduo::test::Check(static_cast<bool>(condition), __FILE__, __LINE__, (message))
