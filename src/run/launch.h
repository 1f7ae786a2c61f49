// The launch of a run, shared by the window and the batch tool: the checks and completions of
// the parameter record, in a fixed order, then the run itself.
#ifndef ORLAN_RUN_LAUNCH_H
#define ORLAN_RUN_LAUNCH_H

#include "run/orlanparams.h"

// Called when "Frequency of Output" does not divide "Number of Generations"; the launch goes
// on once it returns.
typedef void (*launch_advisory_fn)(const char* text, void* user);

/* launch_check: checks and completes p in order (paths, output directory with one trailing
 * separator removed, output prefix, weights, sizes, elite count, frequency, threads capped at
 * the population size). At the first bad field calls orl_error with its message and returns
 * 1; returns 0 when the run may start. Never abandons. */
int launch_check(orlanparams* p, launch_advisory_fn advisory, void* user);

/* launch_run: run_simulation with the values of p (after launch_check), catching an
 * abandoned run. Returns 0 when the run ended normally (orlandonep is then 1, orlanerrorp 0),
 * 1 when it was abandoned (orlandonep says whether an error text is pending). */
int launch_run(const orlanparams* p);

#endif
