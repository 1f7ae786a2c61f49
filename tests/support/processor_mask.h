// SPDX-License-Identifier: MIT
// The calling thread held to a few of its processors for a while, as `taskset -c` holds a
// program: threads and processes it starts meanwhile inherit the mask.
#ifndef ORLAN_TESTS_SUPPORT_PROCESSOR_MASK_H
#define ORLAN_TESTS_SUPPORT_PROCESSOR_MASK_H

#include <gtest/gtest.h>
#include <sched.h>

struct processor_mask {
  cpu_set_t saved;
  int count = 0;  // processors in the mask: the wanted number, or fewer if the thread had fewer

  explicit processor_mask(int wanted) {
    CPU_ZERO(&saved);
    EXPECT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int cpu = 0; cpu < CPU_SETSIZE && count < wanted; cpu++) {
      if (!CPU_ISSET(cpu, &saved)) continue;
      CPU_SET(cpu, &held);
      count++;
    }
    EXPECT_EQ(sched_setaffinity(0, sizeof held, &held), 0);
  }
  ~processor_mask() { sched_setaffinity(0, sizeof saved, &saved); }
  processor_mask(const processor_mask&) = delete;
  processor_mask& operator=(const processor_mask&) = delete;
};

#endif
