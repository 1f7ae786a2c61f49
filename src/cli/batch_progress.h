// SPDX-License-Identifier: MIT
// The progress bar of orlan-batch and orlan-islands: one line on standard error, redrawn in
// place while the generations run. It never writes to standard output.
#ifndef ORLAN_CLI_BATCH_PROGRESS_H
#define ORLAN_CLI_BATCH_PROGRESS_H

#include <cstdio>

#include "run/run_observer.h"

/* batch_progress_start: draws the bar on stream for every later run (generation g of G, best
 * score, elapsed time, estimate of the time left: to generation G, or to the time limit when
 * one is given (seconds, 0 for none) and comes sooner), at most ten times a second, erasing
 * it before each part of the log so that a terminal shared with standard output stays
 * legible. Cost: one clock reading per generation. */
void batch_progress_start(FILE* stream, double time_limit);

/* batch_progress_start_with: batch_progress_start on stream (null: no bar), every report also
 * handed to also (copied; null for none), whose functions may be null. */
void batch_progress_start_with(FILE* stream, double time_limit, const run_observer* also);

/* batch_progress_finish: erases the bar if it is shown and stops drawing it. */
void batch_progress_finish(void);

#endif
