// The run driver: one whole run, from the two network files to every output file and the
// summary text in orl_finalstr.
#ifndef ORLAN_RUN_RUN_SIMULATION_H
#define ORLAN_RUN_RUN_SIMULATION_H

#include "similarity/similarity_pairs.h"

/* run_simulation: seeds rand with orl_seed_time(), reads Network 1 and Network 2, builds the
 * scoring context (its node similarity from the matrix file or, when similarity_pairs is not
 * null, from that sparse file instead) and the ranked initial population (from the list
 * file, or random when it is null), runs G generations writing the best alignment ("%s_%s_%d_%d_%d.txt": prefix, measure
 * tag, N, G, g) and its statistics ("%s_stats.txt") at generation 0 and every multiple of
 * G / F when F is not 0, then writes "%s_final_stats.txt", "%s_final_alignment.txt" and
 * "%s_final_visualize.sif", leaves the four-line summary in orl_finalstr (the last three lines
 * also on standard output) and releases everything. File names have no length limit.
 * Abandons (releasing everything it built and closing its files) with "The number of nodes in
 * Network 1 need to be less or equal to to the nodes in Network 2", "Error allocating file
 * name. Not enough memory?" or the message of the operation that failed; an output file that
 * cannot be written abandons through orl_quit alone. Cost: the initial ranking plus G
 * generation steps. */
void run_simulation(const char* source_graph_file, const char* target_graph_file,
                    const char* initial_population_file, const char* output_file_prefix,
                    int edge_optimizing_measure, int population_size, int elite_count,
                    int number_of_generations, int output_frequency, float edge_node_weight,
                    const char* node_matrix_comparison_file, int number_of_threads,
                    const similarity_pairs_source* similarity_pairs = nullptr);

// Watches a run without taking part in it: the batch tool's progress bar. Called on the run's
// own thread; neither function may write to standard output or abandon the run.
struct run_observer {
  // After the initial ranking (generation 0) and after each generation step.
  void (*generation_done)(int generation, int generations, float best_score, void* user);
  // Right before the run writes its log (statistics records and summary lines).
  void (*log_follows)(void* user);
  void* user;
};

/* run_simulation_observe: every later run reports to observer (copied); null stops it. */
void run_simulation_observe(const run_observer* observer);

#endif
