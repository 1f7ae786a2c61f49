// SPDX-License-Identifier: MIT
// The run driver: one whole run, from the two network files to every output file and the
// summary text in orl_finalstr.
#ifndef ORLAN_RUN_RUN_SIMULATION_H
#define ORLAN_RUN_RUN_SIMULATION_H

#include "run/run_observer.h"
#include "run/run_settings.h"

struct checkpoint;
struct run_search;

/* run_simulation: seeds the run's stream with orl_seed_time(), reads Network 1 and Network 2,
 * builds the scoring context and the ranked initial population (from the list file, or random
 * when it is null), runs G generations writing the best alignment ("%s_%s_%d_%d_%d.txt":
 * prefix, measure tag, N, G, g) and its statistics ("%s_stats.txt") at generation 0 and every
 * multiple of G / F when F is not 0, then writes "%s_final_stats.txt",
 * "%s_final_alignment.txt" and "%s_final_visualize.sif", leaves the four-line summary in
 * orl_finalstr (the last three lines also on standard output) and releases everything. File
 * names have no length limit. Abandons (releasing everything it built and closing its files)
 * with "The number of nodes in Network 1 need to be less or equal to to the nodes in Network
 * 2", "Error allocating file name. Not enough memory?" or the message of the operation that
 * failed (an output file that cannot be written among them, orl_output.h). Cost: the
 * initial ranking plus G generation steps. */
void run_simulation(const char* source_graph_file, const char* target_graph_file,
                    const char* initial_population_file, const char* output_file_prefix,
                    int edge_optimizing_measure, int population_size, int elite_count,
                    int number_of_generations, int output_frequency, float edge_node_weight,
                    const char* node_matrix_comparison_file, int number_of_threads);

/* run_simulation_settings: the same run from a settings record, with its opt-in controls.
 * Pending stop requests are forgotten at the start; a request made during the run (or its
 * time limit) ends the search at the end of the current generation, and the final files are
 * then those of that generation (run_search_finish). Abandons as run_simulation does. */
void run_simulation_settings(const run_settings* settings);

/* run_simulation_kept: run_simulation_settings, handing the run's record over at its end
 * instead of releasing it, so that a library caller takes the best member (members->members[0]),
 * the generation reached and why the search ended (search_stop) from it; the caller releases it
 * with run_search_delete. Abandons as run_simulation does, releasing everything. */
run_search* run_simulation_kept(const run_settings* settings);

// What a resumed run may change; 0 or null keeps the checkpoint's value.
struct run_resume_controls {
  int threads = 0;
  double time_limit = 0.0;
  int checkpoint_every = 0;
  const char* checkpoint_path = nullptr;
};

/* run_resume_settings: the settings of checkpoint c with the given controls applied (threads
 * capped at N; a checkpoint of the refinement keeps its threads, which are its chains).
 * Never fails. */
void run_resume_settings(const checkpoint* c, const run_resume_controls* controls,
                         run_settings* settings);

/* run_simulation_resume: goes on with the run saved in the checkpoint at checkpoint_path
 * (checkpoint_read) with the given controls (threads capped at N, and kept from a checkpoint
 * of the refinement, whose chains they are; a time limit counts from this call) to the end,
 * as run_simulation_settings does: the same output from the checkpoint's generation (or
 * save point of the refinement) on, so that with the same thread count the output files
 * are byte for byte those of a run that never stopped. Pending stop requests are forgotten at the
 * start. Abandons, before any file is written, with checkpoint_read's and
 * run_search_resume's refusals, and afterwards as run_simulation does. */
void run_simulation_resume(const char* checkpoint_path, const run_resume_controls* controls);

#endif
