#include "control/run_signals.h"

#include <csignal>

#include "control/run_stop.h"

namespace {

volatile sig_atomic_t first_signal = 0;

// Both signals are blocked while it runs (sa_mask), so the two cannot race on first_signal.
void run_signals_handle(int signal_number) {
  if (first_signal != 0) {
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);  // delivered, with its default action, when the handler returns
    return;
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
  first_signal = 0;
  run_stop_reset_lasting();
  run_signals_on(SIGINT);
  run_signals_on(SIGTERM);
}

int run_signals_caught(void) { return first_signal; }

int run_signals_exit_status(void) { return first_signal == 0 ? 0 : 128 + first_signal; }
