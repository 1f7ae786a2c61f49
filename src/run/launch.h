// SPDX-License-Identifier: MIT
// The launch of a run, shared by the window and the batch tool: the checks and completions of
// the parameter record, in a fixed order, then the run itself.
// What the front ends call in the run driver never abandons: a failure is returned as 1 (null
// for a record), with the message in the error channel where there is one; run_simulation,
// called inside launch_run_settings' catch, abandons like the layers below it.
#ifndef ORLAN_RUN_LAUNCH_H
#define ORLAN_RUN_LAUNCH_H

#include "base/orl_warn.h"
#include "control/checkpoint.h"
#include "evaluate/evaluate.h"
#include "run/orlanparams.h"
#include "run/run_settings.h"
#include "run/run_simulation.h"

/* launch_warning: an orl_warn_fn (the launch's advisory) for the shell front ends: the text as
 * a warning of the notice channel (orl_notice), so "warning: <text>" on standard error. Never
 * fails. Cost: one orl_notice. */
void launch_warning(const char* text, void* user);

// The advisory handed to the launch's orl_warn_fn, when "Frequency of Output" does not divide
// "Number of Generations"; the launch goes on once it returns.
#define LAUNCH_ADVISORY_TEXT \
  "You probably want the \"Frequency of Output\" to divide the \"Number of Generations\"."

/* launch_check: checks and completes p in order (paths, output directory with one trailing
 * separator removed, output prefix, weights, sizes, elite count, frequency, threads capped at
 * the population size). At the first bad field calls orl_error with its message and returns
 * 1; returns 0 when the run may start. Never abandons: a refused launch is no run, and the
 * front end shows the message (window) or prints it (batch tool).
 * Messages: "\"Network 1\". No such file: %s", "\"Network 2\". No such file: %s",
 * "\"Output File Directory\". No such directory: %s", "\"Output File Directory\". Not a
 * directory: %s", "Error allocating output file prefix. Not enough memory?" (the prefix is
 * then null), "\"Initial Population File\". No such file: %s", "\"Edge-Node Weight\" needs to
 * be between 0 and 1 inclusive" (also for a weight that is not a number), "\"Node Comparison
 * File\". No such file: %s" ("(none)" when no file was chosen), "\"Population Size\" must be
 * a positive integer", "\"Population Size\" must be at least 2", "\"Number of Generations\"
 * must be a positive integer", "\"Fraction of Elite Members\" must be between 0 and 1
 * exclusive", "\"Frequency of Output\" must be a non-negative integer no more than the number
 * of generations", "\"Number of Threads\" must be a positive integer". Each message names
 * its field as p->naming asks: by the window's label, as above, by orlan-batch's option
 * ("--generations must be a positive integer", "--network1. No such file: %s"; the advisory
 * "You probably want --output-frequency to divide --generations.") or by the Python keyword
 * ("network1. No such file: %s"). Cost: a few file opens
 * and stats, one allocation. */
int launch_check(orlanparams* p, orl_warn_fn advisory, void* user);

/* launch_settings: fills s with the run values of p (after launch_check), the similarity pairs
 * file when set (warnings to standard error as "warning: %s" lines), the node similarity
 * file only when the node measure is on, every opt-in control off. Never fails. */
void launch_settings(const orlanparams* p, run_settings* s);

/* launch_run_settings: run_simulation_settings(s), catching an abandoned run; flushes standard
 * output before returning. Returns 0 when the run ended normally (stopped early included;
 * orlandonep is then 1), 1 when it was abandoned (orlandonep says whether an error text is
 * pending). Cost: the run's. */
int launch_run_settings(const run_settings* s);

/* launch_check_evaluate: the checks of launch_check that scoring an existing alignment needs:
 * both network files, the output directory and prefix only when an output directory is given
 * (the prefix is null otherwise), the weight and the node comparison file, with the same
 * messages. Returns 0 or 1 as launch_check does; never abandons. Cost: a few stats. */
int launch_check_evaluate(orlanparams* p);

/* launch_check_library: the checks for a library caller, whose networks may be held in
 * memory and whose run writes no file: with search 1 those of launch_check but the output
 * directory and prefix (the prefix is null afterwards), with search 0 those of
 * launch_check_evaluate without an output directory. network1 and network2 are networks
 * already built (null for none), whose paths are then not checked. The same messages; no
 * advisory. Returns 0 or 1 as launch_check does; never abandons. Cost: a few file opens. */
int launch_check_library(orlanparams* p, int search, const graph* network1, const graph* network2);

/* launch_evaluate_request: the request to score the alignment at alignment_path with p's
 * networks, measure, weight and node similarity: its matrix file, or pairs (the source of
 * p's similarity pairs file) when p names one. Neither output prefix nor least weights.
 * Cost: O(1). */
evaluate_request launch_evaluate_request(const orlanparams* p, const char* alignment_path,
                                         const similarity_pairs_source* pairs);

/* launch_evaluate: evaluate_alignment of the alignment file at alignment_path with the
 * networks, measure, weight, node similarity and output prefix of p (after
 * launch_check_evaluate), the networks read keeping the edges of at least min_weight1 and
 * min_weight2 (graph_read_weighted; 0: every edge), catching an abandoned scoring, with the
 * output prefix's lock held (run_places_lock_output: refused while a run writes those files);
 * warnings go to standard error as "warning: %s" lines. Flushes standard output. Returns 0 when the
 * alignment was scored, 1 when it was refused (orlanerrorp then says whether an error text is
 * pending). Cost: evaluate_alignment's. */
int launch_evaluate(const orlanparams* p, const char* alignment_path, double min_weight1 = 0.0,
                    double min_weight2 = 0.0);

/* launch_open_checkpoint: checkpoint_read(path), catching an abandoned read: the checkpoint
 * (released with checkpoint_delete), or null with checkpoint_read's message in the error
 * channel. Cost: checkpoint_read's. */
checkpoint* launch_open_checkpoint(const char* path);

/* launch_check_threads: the check of p's thread count, the one place of its message: used by
 * launch_check, launch_check_library and every front end that resumes a run. Returns 0, or 1
 * with "\"Number of Threads\" must be a positive integer" (named as p->naming asks) in the
 * error channel for a count below 1. Never abandons. Cost: constant. */
int launch_check_threads(const orlanparams* p);

/* launch_resume: run_simulation_resume(checkpoint_path, controls), catching an abandoned run,
 * as launch_run_settings. Returns 0 when the run ended normally, 1 when it was refused or
 * abandoned. */
int launch_resume(const char* checkpoint_path, const run_resume_controls* controls);

#endif
