// SPDX-License-Identifier: MIT
// The Extensions texts as the window gives them (launch_check_extras): a time limit alone
// refines for 90 % of it, a refinement of 0 is none, and the others as given.
#include "run/launch_extras.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchExtras, ATimeLimitAloneRefinesForNinetyPerCentOfIt) {
  const struct {
    const char* time_limit;
    const char* refine;
    double refine_seconds;
  } cases[] = {
      {"10", "", 9.0},  {"10", "0", 0.0},   {"10", "0.0", 0.0}, {"10", "50%", 5.0},
      {"10", "3", 3.0}, {"10", "90%", 9.0}, {"", "", 0.0},      {"0", "", 0.0},
      {"0", "0", 0.0},  {"0", "3", 3.0},    {"", "2.5", 2.5},   {"60", "", 54.0},
  };
  for (const auto& c : cases) {
    launch_extras e;
    ASSERT_EQ(launch_check_extras(c.time_limit, c.refine, "0", &e), 0)
        << c.time_limit << " " << c.refine;
    EXPECT_EQ(e.refine_seconds, c.refine_seconds) << c.time_limit << " " << c.refine;
  }
}

TEST(LaunchExtras, MovesOrNoneKeepTheTimeLimitForTheSearch) {
  launch_extras moves;
  moves.time_limit = 10;
  moves.refine_moves = 500;
  EXPECT_EQ(launch_extras_finish(&moves), 0);
  EXPECT_EQ(moves.refine_seconds, 0.0);
  launch_extras off;
  off.time_limit = 10;
  ASSERT_EQ(launch_read_refine("0", &off), 0);
  EXPECT_EQ(launch_extras_finish(&off), 0);
  EXPECT_EQ(off.refine_seconds, 0.0);
  // A budget replaces the one before it, none included.
  ASSERT_EQ(launch_read_refine("4", &off), 0);
  EXPECT_EQ(off.refine_off, 0);
  EXPECT_EQ(off.refine_seconds, 4.0);
  for (const char* bad : {"", "-1", "0%", "abc", "nan", "inf", "1e-400"})
    EXPECT_EQ(launch_read_refine(bad, &off), 1) << bad;
  EXPECT_EQ(off.refine_seconds, 4.0);
}

}  // namespace
