// SPDX-License-Identifier: MIT
// The opt-in controls of a run (time limit, refinement, checkpoints) as the batch tool's
// options and the window's "Extensions" fields give them: one reading of their texts, one
// set of defaults, for both front ends.
#ifndef ORLAN_RUN_LAUNCH_EXTRAS_H
#define ORLAN_RUN_LAUNCH_EXTRAS_H

#include "run/run_settings.h"

// The share of a time limit that the refinement takes when neither its seconds, nor its
// share, nor its moves are given: the recommended run is a time limit alone.
#define LAUNCH_REFINE_SHARE 0.9

// Zero is none, the default of every control.
struct launch_extras {
  double time_limit = 0.0;      // seconds
  double refine_seconds = 0.0;  // local search of the best member after the search
  double refine_share = 0.0;    // ... or this share of time_limit (0 to 1), made seconds by
                                // launch_extras_finish
  long long refine_moves = 0;   // ... or this budget of moves per thread
  int refine_off = 0;           // 1: no refinement, also with a time limit (a refinement of 0)
  int checkpoint_every = 0;     // generations between checkpoints
};

/* launch_read_seconds: text as a number of seconds: a positive finite decimal with nothing
 * around it. Returns 0 with *seconds set, or 1 (*seconds untouched). Cost: one strtod. */
int launch_read_seconds(const char* text, double* seconds);

/* launch_read_refine: text as the refinement's budget of e, replacing the one before (seconds,
 * share, moves or none): seconds (launch_read_seconds) into refine_seconds, a share of the
 * time limit, "P%" with P above 0 and at most 100, into refine_share (P / 100), or a number
 * that is 0 as none (refine_off). Returns 0, or 1 with e untouched. Cost: one strtod. */
int launch_read_refine(const char* text, launch_extras* e);

/* launch_read_count: text as a whole number from 1 to INT_MAX into *count. Returns 0, or 1
 * (*count untouched). Cost: one strtoll. */
int launch_read_count(const char* text, int* count);

/* launch_extras_finish: turns a refinement share of e into seconds of its time limit; with a
 * time limit and no refinement given (no seconds, share or moves, and not none), the
 * refinement takes LAUNCH_REFINE_SHARE of it. Returns 0, or 1 when a share is given without a
 * time limit. Never fails otherwise. */
int launch_extras_finish(launch_extras* e);

/* launch_check_extras: the texts of the window's "Time Limit (s)", "Refine (s)" and
 * "Checkpoint every" fields read into e, each as its batch tool option reads it, where a text
 * that is the number 0 (or empty) is none (not one that is 0 only by underflow, "1e-400"; an
 * empty "Refine (s)" is not given: a time limit then refines for LAUNCH_REFINE_SHARE of it);
 * then launch_extras_finish. At the first bad text
 * calls orl_error with the batch tool's message and returns 1: "bad value for --time-limit:
 * %s", "bad value for --refine: %s", "bad value for --checkpoint-every: %s", "--refine with a
 * share needs --time-limit". Returns 0 otherwise. Never abandons. Cost: three strtods. */
int launch_check_extras(const char* time_limit, const char* refine, const char* checkpoint_every,
                        launch_extras* e);

/* launch_extras_apply: sets the time limit, refinement seconds or moves and checkpoint interval
 * of s from e (after launch_extras_finish). Never fails. */
void launch_extras_apply(const launch_extras* e, run_settings* s);

#endif
