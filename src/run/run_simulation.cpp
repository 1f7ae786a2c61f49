#include "run/run_simulation.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "align/alignment_file.h"
#include "align/carrier.h"
#include "ga/population.h"
#include "ga/population_step.h"
#include "network/graph_read.h"
#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"
#include "run/orl_seed.h"
#include "similarity/similarity_carrier.h"

namespace {

run_observer run_current_observer{nullptr, nullptr, nullptr};

// What the periodic output of one run needs.
struct run_plan {
  const char* prefix;
  const char* measure_tag;
  int population_size;
  int generations;
  int interval;     // generations between two outputs; meaningful with a stats log
  char* stats_log;  // "%s_stats.txt", or null when there is no periodic output (frequency 0)
};

void run_notify_generation(int generation, int generations, const population* p) {
  if (run_current_observer.generation_done)
    run_current_observer.generation_done(generation, generations, p->members[0]->score,
                                         run_current_observer.user);
}

void run_notify_log(void) {
  if (run_current_observer.log_follows) run_current_observer.log_follows(run_current_observer.user);
}

const char* run_measure_tag(int measure) {
  if (measure == ORL_MEASURE_EC) return "EC";
  if (measure == ORL_MEASURE_ICS) return "ICS";
  return "S3";
}

// A heap copy of the formatted file name; abandons the run when it cannot be had.
char* run_file_name(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* run_file_name(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* name = orl_vformat(format, args);
  va_end(args);
  if (!name) {
    orl_error("Error allocating file name. Not enough memory?");
    orl_quit(1);
  }
  return name;
}

// Appends text to the summary, cutting it where the summary buffer ends.
void run_finalstr_append(const char* text) {
  size_t used = strlen(orl_finalstr);
  size_t room = sizeof orl_finalstr - 1 - used;
  size_t length = strlen(text);
  if (length > room) length = room;
  memcpy(orl_finalstr + used, text, length);
  orl_finalstr[used + length] = '\0';
}

// One summary line, label then file name: printed and added to the summary as plain text.
void run_summary_line(const char* label, const char* file_name) {
  fputs(label, stdout);
  fputs(file_name, stdout);
  fputc('\n', stdout);
  run_finalstr_append(label);
  run_finalstr_append(file_name);
  run_finalstr_append("\n");
}

void run_write_generation(const population* p, const run_plan* plan, int generation) {
  orl_block_guard name(run_file_name("%s_%s_%d_%d_%d.txt", plan->prefix, plan->measure_tag,
                                     plan->population_size, plan->generations, generation));
  run_notify_log();
  population_save_best(p, static_cast<const char*>(name.get()));
  population_save_best_stats(generation, p, plan->stats_log);
}

void run_generations(population* p, const carrier* scoring, const run_plan* plan) {
  if (plan->stats_log) run_write_generation(p, plan, 0);
  run_notify_generation(0, plan->generations, p);
  for (int g = 1; g <= plan->generations; ++g) {
    population_step_roulette(p, scoring, g);
    if (plan->stats_log && g % plan->interval == 0) run_write_generation(p, plan, g);
    run_notify_generation(g, plan->generations, p);
  }
}

void run_final_output(const population* p, const char* prefix) {
  run_notify_log();
  snprintf(orl_finalstr, sizeof orl_finalstr, "%s", "ORLAN++ has finished running.\n");

  orl_block_guard stats(run_file_name("%s_final_stats.txt", prefix));
  population_save_best_stats(-1, p, static_cast<const char*>(stats.get()));
  run_summary_line("Final alignment statistics saved to ", static_cast<const char*>(stats.get()));

  orl_block_guard alignment_name(run_file_name("%s_final_alignment.txt", prefix));
  population_save_best(p, static_cast<const char*>(alignment_name.get()));
  run_summary_line("Final alignment saved to ", static_cast<const char*>(alignment_name.get()));

  orl_block_guard subgraph(run_file_name("%s_final_visualize.sif", prefix));
  alignment_common_subgraph_write(p->members[0], static_cast<const char*>(subgraph.get()),
                                  p->compute_spaces[0]);
  run_summary_line("Common conserved subgraph saved to ", static_cast<const char*>(subgraph.get()));
}

population* run_initial_population(const carrier* scoring, const graph* network1,
                                   const graph* network2, const char* list_file, int size,
                                   int elite_count, int threads) {
  if (list_file)
    return population_read(scoring, size, elite_count, network1, network2, list_file, threads);
  return population_random(scoring, size, elite_count, network1, network2, threads);
}

void run_check_sizes(const graph* network1, const graph* network2) {
  if (network1->n_vertices <= network2->n_vertices) return;
  orl_error(
      "The number of nodes in Network 1 need to be less or equal to to the nodes in Network 2");
  orl_quit(1);
}

}  // namespace

void run_simulation_observe(const run_observer* observer) {
  run_current_observer = observer ? *observer : run_observer{nullptr, nullptr, nullptr};
}

void run_simulation(const char* source_graph_file, const char* target_graph_file,
                    const char* initial_population_file, const char* output_file_prefix,
                    int edge_optimizing_measure, int population_size, int elite_count,
                    int number_of_generations, int output_frequency, float edge_node_weight,
                    const char* node_matrix_comparison_file, int number_of_threads,
                    const similarity_pairs_source* similarity_pairs) {
  srand(orl_seed_time());
  orl_guard<graph, graph_delete> network1(graph_read(source_graph_file));
  orl_guard<graph, graph_delete> network2(graph_read(target_graph_file));
  run_check_sizes(network1.get(), network2.get());
  orl_guard<carrier, carrier_delete> scoring(
      similarity_carrier_create(network1.get(), network2.get(), edge_optimizing_measure,
                                edge_node_weight, node_matrix_comparison_file, similarity_pairs));
  orl_guard<population, population_delete> members(
      run_initial_population(scoring.get(), network1.get(), network2.get(), initial_population_file,
                             population_size, elite_count, number_of_threads));

  run_plan plan{output_file_prefix,
                run_measure_tag(edge_optimizing_measure),
                population_size,
                number_of_generations,
                1,
                nullptr};
  orl_block_guard stats_log;
  if (output_frequency != 0) {
    // A frequency above the generation count (never let through by the launch) would give
    // an interval of 0; it is taken as output at every generation.
    plan.interval = number_of_generations / output_frequency;
    if (plan.interval < 1) plan.interval = 1;
    stats_log.reset(run_file_name("%s_stats.txt", output_file_prefix));
    plan.stats_log = static_cast<char*>(stats_log.get());
  }
  run_generations(members.get(), scoring.get(), &plan);
  run_final_output(members.get(), output_file_prefix);

  scoring.reset(nullptr);
  network1.reset(nullptr);
  network2.reset(nullptr);
  members.reset(nullptr);
}
