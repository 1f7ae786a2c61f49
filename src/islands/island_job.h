// SPDX-License-Identifier: MIT
// The job of one rank of orlan-islands, once its options are read: everything but MPI itself,
// so that the tests run it on a stand-in link.
#ifndef ORLAN_ISLANDS_ISLAND_JOB_H
#define ORLAN_ISLANDS_ISLAND_JOB_H

#include "cli/batch_options.h"
#include "islands/island.h"
#include "islands/island_link.h"
#include "run/orlanparams.h"

/* island_job: the run of this rank's island: its seed (S + rank, modulo 2^32, with
 * options->has_seed; otherwise a clock reading the ranks agree on, + rank), SIGINT and SIGTERM
 * caught as stop requests (run_signals_catch), "%r" in the initial population's and the
 * checkpoints' paths replaced by the rank, the launch checks and the check of the migrants on
 * every rank; then, when no rank refused, on rank 0 the line "Islands: R ranks of T threads"
 * ("1 rank", "1 thread"), and the search with its exchanges and its agreed stop, rank 0
 * writing every output (the launch's advisory, the progress bar unless options->quiet or
 * standard error is no terminal, the files and the log) and every rank its own checkpoints
 * (island_checkpoint_name). With options->resume, every rank goes on from its own checkpoint
 * (island_checkpoint_generation, island_checkpoint_previous) instead.
 * A launch refused, or a run that could not begin, on some rank: rank 0 prints the message
 * of the lowest such rank on standard error (the launch's messages, "\"Migrants\" must be no
 * more than the population size", "\"Number of Threads\" must be a positive integer",
 * island_checkpoint_name's, checkpoint_read's, those of run_search_create, run_search_resume and
 * island_create) and every rank returns 1; so do ranks that disagree on their networks' sizes
 * or on the job's settings once their runs began (island_agree, whose message rank 0 prints). A run
 * abandoned later: the rank prints its message on standard error and ends the job with
 * link->abort(1). Returns 0 when the run ended normally, stopped early included; 128 + the signal
 * when a signal stopped it (run_signals_exit_status); 1 on rank 0 when standard output could not be
 * written ("orlan-islands: error writing standard output").
 * Cost: the search's, plus per generation one reduction, and the exchanges and outputs. */
int island_job(orlanparams* p, const batch_options* options, island_plan plan, island_link* link);

#endif
