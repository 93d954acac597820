// The shared fixtures' failures as Qt Test failures of the running test
// function (support/failures.h); part of every heduo_window_test program.
#include <QTest>

#include "support/failures.h"

namespace {

void ReportToQtTest(const char* file, int line, const std::string& message) {
  QTest::qFail(message.c_str(), file, line);
}

const bool kInstalled = (heduo::test::SetFailureReporter(&ReportToQtTest), true);

}  // namespace
