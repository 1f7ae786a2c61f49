// SPDX-License-Identifier: MIT
#include "control/run_stop.h"

#include <atomic>

namespace {
// Lock-free on every platform the tool is built for, so the handler may touch it.
std::atomic<int> pending_reason{RUN_STOP_NONE};
std::atomic<int> lasting_reason{RUN_STOP_NONE};
static_assert(std::atomic<int>::is_always_lock_free, "a stop request must be signal-safe");
}  // namespace

void run_stop_request(int reason) {
  int none = RUN_STOP_NONE;
  // The exchange succeeds only while the flag is still RUN_STOP_NONE. After a time limit (1), a
  // later interruption (2) fails here and 1 stays; the local none then holds the value found and
  // is dropped.
  pending_reason.compare_exchange_strong(none, reason);
}

void run_stop_request_lasting(int reason) {
  int none = RUN_STOP_NONE;
  lasting_reason.compare_exchange_strong(none, reason);
}

int run_stop_pending(void) {
  const int reason = pending_reason.load();
  // The run's own reason wins: with a time limit pending and a lasting interruption, the time
  // limit is reported.
  return reason != RUN_STOP_NONE ? reason : lasting_reason.load();
}

void run_stop_reset(void) { pending_reason.store(RUN_STOP_NONE); }

void run_stop_reset_lasting(void) { lasting_reason.store(RUN_STOP_NONE); }

const char* run_stop_text(int reason) {
  if (reason == RUN_STOP_TIME_LIMIT) return "time limit";
  if (reason == RUN_STOP_INTERRUPTED) return "interrupted";
  return "";
}
