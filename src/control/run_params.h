// SPDX-License-Identifier: MIT
// The parameters of one run that a checkpoint keeps: the run driver's twelve values, as the
// window's fields give them, and the opt-in controls of the batch tool. A record of borrowed
// texts: the caller keeps them alive for the run. How a process reads or reports (streams,
// callbacks) is no parameter: run_settings holds it.
#ifndef ORLAN_CONTROL_RUN_PARAMS_H
#define ORLAN_CONTROL_RUN_PARAMS_H

// Values only, each with its default (off for the opt-in controls), so that a record is
// filled field by field by name: a new field never shifts the others.
struct run_params {
  const char* source_graph_file = nullptr;            // Network 1
  const char* target_graph_file = nullptr;            // Network 2
  const char* initial_population_file = nullptr;      // list file, or null for a random population
  const char* output_file_prefix = nullptr;           // output directory "/" output name
  int edge_optimizing_measure = 0;                    // ORL_MEASURE_EC, _ICS or _S3
  int population_size = 0;                            // N
  int elite_count = 0;                                // E
  int number_of_generations = 0;                      // G, 0 or more
  int output_frequency = 0;                           // F, 0 for no periodic output
  float edge_node_weight = 0.0f;                      // alpha
  const char* node_matrix_comparison_file = nullptr;  // or null for no node similarity
  int number_of_threads = 0;                          // T
  // Opt-in controls; zero is off.
  double time_limit = 0.0;  // seconds from the start of the run; the search stops at the end of
                            // the first generation that ends past it (past time_limit -
                            // refine_seconds when refining, so that the refinement gets its time)
  // Sparse node similarity read instead of node_matrix_comparison_file; null for none.
  const char* similarity_pairs_file = nullptr;
  int similarity_raw = 0;                 // 1: values above 1 are kept as they are, not scaled
  int checkpoint_every = 0;               // generations between checkpoints (also at generation 0)
  const char* checkpoint_path = nullptr;  // where checkpoints go; null: "%s_checkpoint.orl" of the
                                          // prefix when checkpoint_every is set, else none. A run
                                          // stopped early writes one when either is set.
  double refine_seconds = 0.0;  // local search of the best member after the search, in seconds
  long long refine_moves = 0;   // ... or in moves per thread (repeatable with a fixed seed)
  // The least weight of an edge-list line that Network 1 (Network 2) keeps
  // (graph_read_weighted); 0: every line, weights not read.
  double min_weight1 = 0.0;
  double min_weight2 = 0.0;
  int refine_start = 0;  // where the refinement starts: RUN_REFINE_START_*
};

// The refinement's start: the search's best member, or the rounded relaxation (refine_relax.h).
enum { RUN_REFINE_START_SEARCH = 0, RUN_REFINE_START_RELAX = 1 };

// The most input files a run reads.
enum { RUN_PARAMS_MAX_INPUTS = 8 };

/* run_params_inputs: the paths of every input file of s that is given (Network 1, Network
 * 2, the initial population list, the node similarity file, the sparse similarity file), in
 * that order, into paths;
 * returns their count. A new input of the parameters is added here, so that checkpoints
 * fingerprint it. Never fails. */
inline int run_params_inputs(const run_params* s, const char* paths[RUN_PARAMS_MAX_INPUTS]) {
  const char* given[] = {s->source_graph_file, s->target_graph_file, s->initial_population_file,
                         s->node_matrix_comparison_file, s->similarity_pairs_file};
  int count = 0;
  for (const char* path : given)
    if (path) paths[count++] = path;
  return count;
}

#endif
