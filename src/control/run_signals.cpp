// SPDX-License-Identifier: MIT
#include "control/run_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "control/run_stop.h"

namespace {

// Lock-free, so usable in a handler; two threads may take a signal each at the same moment.
// first_signal is the one that requested the current stop (0 again once rearmed), stop_signal
// the first of all, which the exit status tells.
std::atomic<int> first_signal{0};
std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

// The files to remove at a second signal: a slot's text is read by the handler only while its
// flag is up, and written only while it is down.
struct removal_slot {
  std::atomic<int> named{0};
  char path[RUN_SIGNALS_PATH_MAX];
};
removal_slot removals[RUN_SIGNALS_FILES];
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the flags");

const char SECOND_SIGNAL_TEXT[] =
    "Ended at once by a second signal: the final files were not written.\n";

// The first signal to take the flag is the stop request, whichever thread it came to; any
// later one ends the process here: only async-signal-safe calls, the log being line
// buffered (run_signals_catch) so that every line printed is already written.
void run_signals_handle(int signal_number) {
  int none = 0;
  if (!first_signal.compare_exchange_strong(none, signal_number)) {
    for (removal_slot& slot : removals)
      if (slot.named.load()) unlink(slot.path);
    const ssize_t written = write(STDERR_FILENO, SECOND_SIGNAL_TEXT, sizeof SECOND_SIGNAL_TEXT - 1);
    (void)written;
    _exit(RUN_SIGNALS_SECOND_STATUS);
  }
  none = 0;
  stop_signal.compare_exchange_strong(none, signal_number);
  run_stop_request_lasting(RUN_STOP_INTERRUPTED);
}

void run_signals_on(int signal_number) {
  struct sigaction action {};
  action.sa_handler = run_signals_handle;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void run_signals_catch(void) {
  // Standard output is the run's log; a process ended by a second signal cannot flush it.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  first_signal = 0;
  stop_signal = 0;
  run_stop_reset_lasting();
  run_signals_on(SIGINT);
  run_signals_on(SIGTERM);
}

void run_signals_rearm(void) { first_signal = 0; }

void run_signals_remove_at_exit(int slot, const char* path) {
  if (slot < 0 || slot >= RUN_SIGNALS_FILES) return;
  removal_slot& r = removals[slot];
  r.named = 0;
  if (!path || strlen(path) >= sizeof r.path) return;
  memcpy(r.path, path, strlen(path) + 1);
  r.named = 1;
}

int run_signals_caught(void) { return stop_signal; }

int run_signals_exit_status(void) { return stop_signal == 0 ? 0 : 128 + stop_signal; }
