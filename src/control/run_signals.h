// SPDX-License-Identifier: MIT
// SIGINT and SIGTERM as stop requests: the first one ends the search the way its time limit
// does (the current generation finishes, the final files are written), so that Ctrl-C or a
// scheduler's SIGTERM keeps the best result; a second one ends the process at once, with a
// status of its own (RUN_SIGNALS_SECOND_STATUS) since the final files were not written, unless
// a phase that the first stop does not end has begun since (run_signals_rearm). The
// request lasts for the process, so a signal that comes before the run has started still
// stops it, at generation 0.
#ifndef ORLAN_CONTROL_RUN_SIGNALS_H
#define ORLAN_CONTROL_RUN_SIGNALS_H

// The exit status of a process ended by a second signal.
enum { RUN_SIGNALS_SECOND_STATUS = 1 };

/* run_signals_catch: makes standard output line buffered (so that every whole log line
 * printed is written at once), and from now on the first SIGINT or SIGTERM is remembered and
 * requests a stop (run_stop_request_lasting(RUN_STOP_INTERRUPTED)), and nothing else: the
 * handler is async-signal-safe. A later SIGINT or SIGTERM prints "Ended at once by a second
 * signal: the final files were not written." on standard error and ends the process at once
 * with status RUN_SIGNALS_SECOND_STATUS (1). Interrupted system calls are restarted. Never
 * fails. Cost: two sigaction calls. */
void run_signals_catch(void);

/* run_signals_rearm: the next SIGINT or SIGTERM requests a stop again, as the first did, instead
 * of ending the process: for a phase that the first stop does not end (the refinement after a
 * stopped search), so that a second signal ends that phase with the final files written. The
 * exit status stays that of the first signal. Never fails. */
void run_signals_rearm(void);

// Files a second signal removes before it ends the process.
enum { RUN_SIGNALS_FILES = 2, RUN_SIGNALS_PATH_MAX = 4096 };

/* run_signals_remove_at_exit: names the file of slot (0 .. RUN_SIGNALS_FILES - 1) that a second
 * signal removes before it ends the process at once (a run's lock files, which would otherwise
 * stay beside its outputs); null, or a path of RUN_SIGNALS_PATH_MAX bytes or more, empties the
 * slot. The path is copied. Never fails. Cost: O(length). */
void run_signals_remove_at_exit(int slot, const char* path);

/* run_signals_caught: the first signal caught since run_signals_catch (SIGINT or SIGTERM), 0
 * when none was. Never fails. */
int run_signals_caught(void);

/* run_signals_exit_status: 128 + the signal caught (130 for SIGINT, 143 for SIGTERM), the
 * status an interrupted program ends with; 0 when none was caught. Never fails. */
int run_signals_exit_status(void);

#endif
