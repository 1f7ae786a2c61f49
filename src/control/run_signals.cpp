#include "control/run_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "control/run_stop.h"

namespace {

volatile sig_atomic_t first_signal = 0;

const char kSecondSignalText[] =
    "Ended at once by a second signal: the final files were not written.\n";

// Both signals are blocked while it runs (sa_mask), so the two cannot race on first_signal.
// The second one ends the process here: only async-signal-safe calls, the log being line
// buffered (run_signals_catch) so that every line printed is already written.
void run_signals_handle(int signal_number) {
  if (first_signal != 0) {
    const ssize_t written = write(STDERR_FILENO, kSecondSignalText, sizeof kSecondSignalText - 1);
    (void)written;
    _exit(RUN_SIGNALS_SECOND_STATUS);
  }
  first_signal = signal_number;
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
  run_stop_reset_lasting();
  run_signals_on(SIGINT);
  run_signals_on(SIGTERM);
}

int run_signals_caught(void) { return first_signal; }

int run_signals_exit_status(void) { return first_signal == 0 ? 0 : 128 + first_signal; }
