#include "run/run_simulation.h"

#include "control/run_stop.h"
#include "run/orl_guard.h"
#include "run/run_search.h"

void run_simulation(const char* source_graph_file, const char* target_graph_file,
                    const char* initial_population_file, const char* output_file_prefix,
                    int edge_optimizing_measure, int population_size, int elite_count,
                    int number_of_generations, int output_frequency, float edge_node_weight,
                    const char* node_matrix_comparison_file, int number_of_threads) {
  const run_settings settings{source_graph_file,   target_graph_file,
                              initial_population_file, output_file_prefix,
                              edge_optimizing_measure, population_size,
                              elite_count,         number_of_generations,
                              output_frequency,    edge_node_weight,
                              node_matrix_comparison_file, number_of_threads,
                              0.0};
  run_simulation_settings(&settings);
}

void run_simulation_settings(const run_settings* settings) {
  run_stop_reset();
  orl_guard<run_search, run_search_delete> r(run_search_begin(settings));
  int reason = run_search_stop_reason(r.get());
  while (reason == RUN_STOP_NONE && r->generation < settings->number_of_generations) {
    run_search_step(r.get());
    reason = run_search_stop_reason(r.get());
  }
  run_search_refine(r.get());
  run_search_finish(r.get(), reason);
}
