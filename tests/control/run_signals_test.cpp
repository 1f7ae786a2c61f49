// SPDX-License-Identifier: MIT
#include "control/run_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "control/run_stop.h"

namespace {

// In a child process: the first signal is a stop request, the second ends the process.
int child_status_after(int first, int second) {
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    run_stop_reset();
    run_signals_catch();
    raise(first);
    run_stop_reset();  // as a run starting now does: the signal still stops it
    if (run_stop_pending() != RUN_STOP_INTERRUPTED || run_signals_caught() != first ||
        run_signals_exit_status() != 128 + first)
      _exit(3);
    raise(second);
    _exit(4);  // not reached: the second signal ends the process
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// Its status is not that of a stopped run (128 + the signal), whose final files are written.
TEST(RunSignals, FirstSignalRequestsAStopAndTheSecondEndsTheProcessAtOnce) {
  const int pairs[][2] = {{SIGINT, SIGINT}, {SIGTERM, SIGINT}, {SIGINT, SIGTERM}};
  for (const auto& pair : pairs) {
    const int status = child_status_after(pair[0], pair[1]);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), RUN_SIGNALS_SECOND_STATUS);
    EXPECT_EQ(RUN_SIGNALS_SECOND_STATUS, 1);
  }
}

// Catching afresh forgets a signal caught before, and its stop request: in a child, so that
// there is one to forget.
TEST(RunSignals, NothingCaughtBeforeASignal) {
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    run_signals_catch();
    raise(SIGINT);
    run_signals_catch();
    const bool forgotten = run_signals_caught() == 0 && run_signals_exit_status() == 0 &&
                           run_stop_pending() == RUN_STOP_NONE;
    _exit(forgotten ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
