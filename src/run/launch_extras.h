// SPDX-License-Identifier: MIT
// The opt-in controls of a run (time limit, refinement, checkpoints) as the batch tool's
// options and the window's "Extensions" fields give them: one reading of their texts, one
// set of defaults, for both front ends.
#ifndef ORLAN_RUN_LAUNCH_EXTRAS_H
#define ORLAN_RUN_LAUNCH_EXTRAS_H

#include "run/run_settings.h"

// Zero is none, the default of every control.
struct launch_extras {
  double time_limit = 0.0;      // seconds
  double refine_seconds = 0.0;  // local search of the best member after the search
  double refine_share = 0.0;    // ... or this share of time_limit (0 to 1), made seconds by
                                // launch_extras_finish
  int checkpoint_every = 0;     // generations between checkpoints
};

/* launch_read_seconds: text as a number of seconds: a positive finite decimal with nothing
 * around it. Returns 0 with *seconds set, or 1 (*seconds untouched). Cost: one strtod. */
int launch_read_seconds(const char* text, double* seconds);

/* launch_read_refine: text as the refinement's budget: seconds (launch_read_seconds) into
 * *seconds with *share 0, or a share of the time limit, "P%" with P above 0 and at most 100,
 * into *share (P / 100) with *seconds 0. Returns 0, or 1 with both untouched. Cost: one
 * strtod. */
int launch_read_refine(const char* text, double* seconds, double* share);

/* launch_read_count: text as a whole number from 1 to INT_MAX into *count. Returns 0, or 1
 * (*count untouched). Cost: one strtoll. */
int launch_read_count(const char* text, int* count);

/* launch_extras_finish: turns a refinement share of e into seconds of its time limit.
 * Returns 0, or 1 when a share is given without a time limit. Never fails otherwise. */
int launch_extras_finish(launch_extras* e);

/* launch_check_extras: the texts of the window's "Time Limit (s)", "Refine (s)" and
 * "Checkpoint every" fields read into e, each as its batch tool option reads it, where a text
 * that is the number 0 (or empty) is none; then launch_extras_finish. At the first bad text
 * calls orl_error with the batch tool's message and returns 1: "bad value for --time-limit:
 * %s", "bad value for --refine: %s", "bad value for --checkpoint-every: %s", "--refine with a
 * share needs --time-limit". Returns 0 otherwise. Never abandons. Cost: three strtods. */
int launch_check_extras(const char* time_limit, const char* refine, const char* checkpoint_every,
                        launch_extras* e);

/* launch_extras_apply: sets the time limit, refinement seconds and checkpoint interval of s
 * from e (after launch_extras_finish). Never fails. */
void launch_extras_apply(const launch_extras* e, run_settings* s);

#endif
