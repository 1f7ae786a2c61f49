// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "cli/time_text.h"

namespace {

// Checks that run_time_text rounds to the nearest second before it splits off minutes and hours,
// so 3599.5 gives 1:00:00 and not 59:60, and that a negative time reads 0:00.
TEST(RunTimeText, WholeSecondsAsMinutesOrHours) {
  struct {
    double seconds;
    const char* text;
  } cases[] = {{-3.0, "0:00"},      {0.0, "0:00"},        {0.49, "0:00"},    {59.4, "0:59"},
               {59.5, "1:00"},      {61.0, "1:01"},       {3599.4, "59:59"}, {3599.5, "1:00:00"},
               {3661.0, "1:01:01"}, {90061.0, "25:01:01"}};
  for (const auto& c : cases) {
    char text[32];
    run_time_text(c.seconds, text, sizeof text);
    EXPECT_EQ(std::string(text), c.text) << c.seconds;
  }
}

}  // namespace
