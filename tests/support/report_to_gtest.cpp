// The shared fixtures' failures as GoogleTest failures of the running test
// (support/failures.h); part of every heduo_test program.
#include <gtest/gtest.h>

#include "support/failures.h"

namespace {

void ReportToGoogleTest(const char* file, int line, const std::string& message) {
  ADD_FAILURE_AT(file, line) << message;
}

const bool kInstalled = (heduo::test::SetFailureReporter(&ReportToGoogleTest), true);

}  // namespace
