// SPDX-License-Identifier: MIT
// The one clock of run times, time limits and refinement budgets.
#ifndef ORLAN_BASE_ORL_CLOCK_H
#define ORLAN_BASE_ORL_CLOCK_H

/* orl_clock_seconds: seconds on the monotonic clock (std::chrono::steady_clock) from an
 * arbitrary start, so only differences mean anything. Never fails. Cost: one clock reading. */
double orl_clock_seconds(void);

#endif
