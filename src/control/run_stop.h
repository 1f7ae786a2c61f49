// SPDX-License-Identifier: MIT
// Requests to end a search early. A request is a flag read by the run at the end of each
// generation: the current generation finishes, then the final files are written as for a run
// that ended there. Requests come from a signal handler, the window's Stop button or the
// run's own time limit, so setting one is async-signal-safe and lock-free.
#ifndef ORLAN_CONTROL_RUN_STOP_H
#define ORLAN_CONTROL_RUN_STOP_H

// Why a search stopped before its last generation.
enum run_stop_reason {
  RUN_STOP_NONE = 0,
  RUN_STOP_TIME_LIMIT = 1,  // the run's time limit has passed
  RUN_STOP_INTERRUPTED = 2  // a signal, or the user's Stop
};

/* run_stop_request: asks the current run to stop; the first reason since run_stop_reset is
 * kept. Async-signal-safe. Never fails. Cost: one atomic compare-exchange. */
void run_stop_request(int reason);

/* run_stop_request_lasting: a request that run_stop_reset does not forget, for a signal
 * sent to the whole process: one that arrives before a run has started must still stop it.
 * Async-signal-safe. Never fails. */
void run_stop_request_lasting(int reason);

/* run_stop_pending: the reason of the pending request (a lasting one when there is no other),
 * or RUN_STOP_NONE. Never fails. Cost: two atomic loads. */
int run_stop_pending(void);

/* run_stop_reset: forgets the requests made for an earlier run (a run calls it when it
 * starts); lasting requests stay. Never fails. */
void run_stop_reset(void);

/* run_stop_reset_lasting: forgets a lasting request too (when signals are caught afresh). */
void run_stop_reset_lasting(void);

/* run_stop_text: the words that end the line "Stopped at generation g of G: %s" ("time
 * limit", "interrupted"); "" for RUN_STOP_NONE. Never fails. */
const char* run_stop_text(int reason);

#endif
