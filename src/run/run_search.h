// SPDX-License-Identifier: MIT
// One run in its phases: begin (networks, scoring context, ranked initial population, the
// output of generation 0), one generation at a time, and the end (final files and summary).
// run_simulation strings them together; tools that need to act between generations (stop,
// exchange members, save state) call them in their own loop.
#ifndef ORLAN_RUN_RUN_SEARCH_H
#define ORLAN_RUN_RUN_SEARCH_H

#include <cstdint>

#include "align/carrier.h"
#include "control/checkpoint.h"
#include "ga/population.h"
#include "network/graph.h"
#include "run/run_places.h"
#include "run/run_settings.h"

struct refine_run;

struct run_search {
  run_settings settings;  // a copy; its texts are the caller's
  graph* network1;
  graph* network2;
  carrier* scoring;
  population* members;
  const char* measure_tag;  // "EC", "ICS" or "S3"
  int interval;             // generations between periodic outputs (with a stats log)
  char* stats_log;          // "%s_stats.txt", or null when F is 0
  int generation;           // the last generation done; 0 after run_search_begin
  double started;           // monotonic clock seconds when run_search_begin was called
  int64_t stats_log_end;    // bytes written to the stats log so far
  char* checkpoint_file;    // where checkpoints go, or null for none
  int checkpointed;         // generation of the last checkpoint written or resumed, or -1
  int input_count;          // the input files as the run read them (with checkpoints)
  checkpoint_input inputs[RUN_PARAMS_MAX_INPUTS];
  // The status of each input (in run_params_inputs' order) when it was fingerprinted before
  // its read, so that the read is known to have had those bytes; not taken without checkpoints.
  checkpoint_stamp stamps[RUN_PARAMS_MAX_INPUTS];
  // The refinement of the best member (run_search_refine), reported by run_search_finish.
  int refined;                  // 1 once a refinement ran
  float refined_from;           // the best member's score before it
  float refined_to;             // and after it (the same when it found nothing better)
  long long refine_moves;       // moves tried, all threads together
  int refine_stopped;           // the stop request that cut it short, or RUN_STOP_NONE
  int search_stop;              // why the search ended (RUN_STOP_*), set when its generations end
  refine_run* refine_restored;  // a refinement resumed from its checkpoint, not yet gone on
  run_locks* locks;             // the output name's and checkpoint's locks, held to the end
};

/* run_search_begin: run_search_create, then run_search_start. Abandons as they do. */
run_search* run_search_begin(const run_settings* settings);

/* run_search_create: seeds the run's stream with orl_seed_time(), checks the places the run
 * writes to and removes the leftovers of an earlier killed run there (run_places_check, with
 * its messages), with checkpoints fingerprints each input file just before its read,
 * reads Network 1 and Network 2 (or takes those of the settings), refuses a Network 1 larger
 * than Network 2, builds the scoring context and the ranked initial population, checking after
 * each read that the file is still the one fingerprinted, plans the outputs and checkpoints;
 * writes no file (only the reads' log lines). Abandons (releasing what it built) with "Input
 * file %s changed while the run read it", "Couldn't read input file: %s", "The number of nodes
 * in Network 1 need to be less or equal to to the nodes in Network 2", "Error allocating file
 * name. Not enough memory?", "Error
 * allocating run. Not enough memory?" or the message of the operation that failed. Cost: the
 * reads plus the initial ranking. */
run_search* run_search_create(const run_settings* settings);

/* run_search_start: the output of generation 0 (when F is not 0), its checkpoint (when
 * checkpoints are due at every multiple of checkpoint_every) and the observer's report of
 * generation 0. Abandons as the writers do. Cost: O(N1), and the checkpoint's. */
void run_search_start(run_search* r);

/* run_search_resume: the run of checkpoint c (read from checkpoint_path) with settings (c's
 * own, or c's with the controls a resumed run may change; for a checkpoint of the refinement
 * with c's thread count, the refinement's chains), at c's generation: checks that
 * the input files are those the run read (checkpoint_inputs_check, each then checked after its
 * read as by run_search_create) and the places it writes
 * to (run_places_check, which also removes the leftovers of a killed run), fixes the seed when c's
 * was fixed, reads Network 1 and Network 2, builds the scoring context, the population of c's
 * members in c's ranked order, scored again (the scoring is deterministic, and a new ranking
 * would draw from the stream), and c's stream; for a checkpoint of the refinement also the
 * search's stop reason and the refinement (refine_restored), its time budget capped by what
 * is left of the time limit; then cuts the statistics log back to c's length (not when the
 * settings' outputs are written elsewhere), prints
 * "Resuming from checkpoint %s at generation %d of %d." ("Resuming from checkpoint %s in the
 * refinement after generation %d of %d.") and reports to the observer. c must outlive the
 * run (its texts are borrowed). Refuses, before any file is touched, with
 * checkpoint_inputs_check's and run_places_check's messages, "Checkpoint %s does not fit its
 * networks", "Checkpoint %s is corrupted: its refinement does not fit its run", "Statistics log %s
 * is shorter than checkpoint %s says" or "Couldn't cut the statistics log %s back to checkpoint
 * %s"; abandons as run_search_begin does otherwise. Cost: the reads, N scorings, one read of every
 * input file, and for the refinement O(T * (N2 + E1 + E2)). */
run_search* run_search_resume(const checkpoint* c, const char* checkpoint_path,
                              const run_settings* settings);

/* run_search_step: generation g = generation + 1: one generation step, the periodic output
 * (of the settings' shown member) when g is a multiple of the interval, a checkpoint when g
 * is a multiple of checkpoint_every (run_search_checkpoint), and the observer's report.
 * Abandons as the step and the writers do. Cost: one generation step. */
void run_search_step(run_search* r);

/* run_search_stop_reason: RUN_STOP_NONE while the search should go on to generation G;
 * otherwise why it ends now: a pending stop request, or the time limit passed (which it
 * then requests). RUN_STOP_NONE once G is reached. Never fails. Cost: one clock reading. */
int run_search_stop_reason(const run_search* r);

/* run_search_checkpoint: writes the state at the current generation to the checkpoint file
 * (checkpoint_write) unless it was written for this generation already. Abandons as
 * checkpoint_write does. Cost: O(N * N2) and two fsyncs. */
void run_search_checkpoint(run_search* r);

/* run_search_refine: when the settings ask for it (refine_seconds or refine_moves), refines
 * the best member by local search on T threads under the run's objective (refine_search.h),
 * for refine_seconds (cut to what is left of the time limit) or refine_moves per thread, or
 * goes on with refine_restored; a stop request made before a new refinement, lasting ones
 * included, is forgotten (the search has acted on it; the caller has set search_stop to why
 * it ended), one
 * made during it ends it with the best found. With checkpoints on, saves one of the
 * refinement phase at every save point and when a stop request ends it. If the result
 * scores higher it replaces member 0's map and is scored by alignment_compute. Fills the
 * refined_* fields. Abandons with "Error allocating auxiliary space. Not enough memory?",
 * "Error allocating alignment. Not enough memory?", "Error allocating checkpoint. Not
 * enough memory?" or as checkpoint_write does. Cost: the budget plus O(T * (N2 + E1 +
 * E2)), and O(N * N2 + T * N2) and two fsyncs per checkpoint. */
void run_search_refine(run_search* r);

/* run_search_finish: the final output of the best member (the settings' shown member): when
 * reason is not RUN_STOP_NONE the line "Stopped at generation g of G: %s" (run_stop_text) on
 * standard output, and with checkpoints on a checkpoint of the search and the line "Checkpoint
 * saved to %s" (unless a stop cut the refinement short); after a refinement "Stopped during
 * refinement: %s" when a stop request cut it short (with checkpoints on, "Checkpoint saved to %s":
 * the refinement's own) and "Refined from %f to %f in %lld moves" (scores before and after, moves
 * tried); then
 * "%s_final_stats.txt", "%s_final_alignment.txt" and "%s_final_visualize.sif" (with the
 * settings' tables also the final row of "%s_summary.tsv" and "%s_nodes.tsv", named by the
 * lines "Summary table saved to %s" and "Node table saved to %s"), and the summary
 * in orl_finalstr ("ORLAN++ has finished running.", after a time limit "ORLAN++ has finished
 * running: its time limit ended the search at generation g of G.", after a stop request
 * "ORLAN++ stopped at generation g of G."; then the lines of the opt-in controls printed
 * before, but for the stop line, then the three lines that name the files, also on standard
 * output). Abandons as the
 * writers do. When the outputs are written elsewhere, only the checkpoint of a run stopped
 * early. Cost: O(N1 + E1 + E2). */
void run_search_finish(run_search* r, int reason);

/* run_search_delete: releases a restored refinement, the scoring context, Network 1, Network
 * 2 (not networks of the settings, which are the caller's), the population and the locks, in
 * that order, then the record; null does nothing. */
void run_search_delete(run_search* r);

/* run_search_notify: reports the current generation and best score to the observer. */
void run_search_notify(const run_search* r);

/* run_search_elapsed: seconds since run_search_begin was called. */
double run_search_elapsed(const run_search* r);

#endif
