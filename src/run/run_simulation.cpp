// SPDX-License-Identifier: MIT
#include "run/run_simulation.h"

#include "base/orl_guard.h"
#include "control/checkpoint.h"
#include "control/run_stop.h"
#include "run/run_search.h"

void run_simulation(const char* source_graph_file, const char* target_graph_file,
                    const char* initial_population_file, const char* output_file_prefix,
                    int edge_optimizing_measure, int population_size, int elite_count,
                    int number_of_generations, int output_frequency, float edge_node_weight,
                    const char* node_matrix_comparison_file, int number_of_threads) {
  run_settings settings;
  settings.source_graph_file = source_graph_file;
  settings.target_graph_file = target_graph_file;
  settings.initial_population_file = initial_population_file;
  settings.output_file_prefix = output_file_prefix;
  settings.edge_optimizing_measure = edge_optimizing_measure;
  settings.population_size = population_size;
  settings.elite_count = elite_count;
  settings.number_of_generations = number_of_generations;
  settings.output_frequency = output_frequency;
  settings.edge_node_weight = edge_node_weight;
  settings.node_matrix_comparison_file = node_matrix_comparison_file;
  settings.number_of_threads = number_of_threads;
  run_simulation_settings(&settings);
}

namespace {

// The generations from r's own to G, or to the first stop, the refinement when asked for,
// then the final output. A run resumed in its refinement has no generations left and knows
// why its search ended.
void run_search_to_end(run_search* r) {
  if (!r->refine_restored) {
    int reason = run_search_stop_reason(r);
    while (reason == RUN_STOP_NONE && r->generation < r->settings.number_of_generations) {
      run_search_step(r);
      reason = run_search_stop_reason(r);
    }
    r->search_stop = reason;
  }
  run_search_refine(r);
  run_search_finish(r, r->search_stop);
}

}  // namespace

void run_simulation_settings(const run_settings* settings) {
  run_search_delete(run_simulation_kept(settings));
}

run_search* run_simulation_kept(const run_settings* settings) {
  run_stop_reset();
  orl_guard<run_search, run_search_delete> r(run_search_begin(settings));
  run_search_to_end(r.get());
  return r.release();
}

void run_resume_settings(const checkpoint* c, const run_resume_controls* controls,
                         run_settings* settings) {
  *settings = run_settings{};  // how this process takes part: the defaults
  static_cast<run_params&>(*settings) = c->settings;
  // The refinement's chains are its threads: it goes on with as many as it had.
  if (controls->threads > 0 && c->phase == CHECKPOINT_PHASE_SEARCH)
    settings->number_of_threads = controls->threads;
  if (settings->number_of_threads > settings->population_size)
    settings->number_of_threads = settings->population_size;
  if (controls->time_limit > 0) settings->time_limit = controls->time_limit;
  if (controls->checkpoint_every > 0) settings->checkpoint_every = controls->checkpoint_every;
  if (controls->checkpoint_path) settings->checkpoint_path = controls->checkpoint_path;
}

void run_simulation_resume(const char* checkpoint_path, const run_resume_controls* controls) {
  run_stop_reset();
  orl_guard<checkpoint, checkpoint_delete> c(checkpoint_read(checkpoint_path));
  run_settings settings;
  run_resume_settings(c.get(), controls, &settings);
  orl_guard<run_search, run_search_delete> r(
      run_search_resume(c.get(), checkpoint_path, &settings));
  run_search_to_end(r.get());
}
