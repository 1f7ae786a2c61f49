// SPDX-License-Identifier: MIT
#include "control/run_stop.h"

#include <gtest/gtest.h>

namespace {

// The pending reason outlives each call, so the test resets it first and cannot inherit an earlier
// request.
TEST(RunStop, TheFirstRequestIsKeptUntilReset) {
  run_stop_reset();
  EXPECT_EQ(run_stop_pending(), RUN_STOP_NONE);
  run_stop_request(RUN_STOP_TIME_LIMIT);
  run_stop_request(RUN_STOP_INTERRUPTED);
  EXPECT_EQ(run_stop_pending(), RUN_STOP_TIME_LIMIT);
  run_stop_reset();
  EXPECT_EQ(run_stop_pending(), RUN_STOP_NONE);
  // The reason ignored above is accepted now, since the reset cleared the earlier one.
  run_stop_request(RUN_STOP_INTERRUPTED);
  EXPECT_EQ(run_stop_pending(), RUN_STOP_INTERRUPTED);
  // Leaves no stop pending for later tests in this process.
  run_stop_reset();
}

// EXPECT_STREQ compares characters, not pointers, so any change of wording or case fails here.
TEST(RunStop, ReasonsReadAsTheStopLineSaysThem) {
  EXPECT_STREQ(run_stop_text(RUN_STOP_TIME_LIMIT), "time limit");
  EXPECT_STREQ(run_stop_text(RUN_STOP_INTERRUPTED), "interrupted");
  EXPECT_STREQ(run_stop_text(RUN_STOP_NONE), "");
}

}  // namespace
