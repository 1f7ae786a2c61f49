// SPDX-License-Identifier: MIT
#include "run/run_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "align/alignment_compute.h"
#include "align/alignment_file.h"
#include "align/alignment_tables.h"
#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_clock.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_output.h"
#include "base/orl_seed.h"
#include "control/run_signals.h"
#include "control/run_stop.h"
#include "ga/population_step.h"
#include "network/graph_read.h"
#include "refine/refine_relax.h"
#include "refine/refine_search.h"
#include "run/launch_memory.h"
#include "run/run_observer.h"
#include "run/run_places.h"
#include "similarity/similarity_carrier.h"

namespace {

run_observer run_current_observer{nullptr, nullptr, nullptr};

void run_notify_log(void) {
  if (run_current_observer.log_follows) run_current_observer.log_follows(run_current_observer.user);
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

// A line of the log, printed and, when kept, added to the summary.
__attribute__((format(printf, 2, 3))) void run_log_line(int kept, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  orl_log_v(format, args);
  va_end(args);
  char line[ORL_FINALSTR_SIZE];  // the summary is cut at this size anyway
  vsnprintf(line, sizeof line, format, again);
  va_end(again);
  if (kept) run_finalstr_append(line);
}

// One summary line, label then file name: printed and added to the summary as plain text.
void run_summary_line(const char* label, const char* file_name) {
  orl_log("%s%s\n", label, file_name);
  run_finalstr_append(label);
  run_finalstr_append(file_name);
  run_finalstr_append("\n");
}

// The member an output shows; every run asks, also one whose outputs are written elsewhere.
const alignment* run_shown(const run_search* r) {
  if (!r->settings.shown) return r->members->members[0];
  return r->settings.shown(r, r->settings.shown_user);
}

// A row of the summary table: the first row, at generation 0 or as the final row of a run
// without periodic outputs, makes the table afresh under its header; the others are appended.
void run_summary_table_row(const run_search* r, const char* generation, const char* phase,
                           const alignment* a, bool first) {
  orl_block_guard path(orl_output_name("%s_summary.tsv", r->settings.output_file_prefix));
  const char* name = static_cast<const char*>(path.get());
  // Room for the longest row: six scores of up to 46 characters each ("%f" of FLT_MAX), a
  // count, the seconds and the two labels.
  char row[512];
  alignment_summary_format(row, sizeof row, generation, phase, a, run_search_elapsed(r));
  if (!first) {
    orl_output_append(name, row, strlen(row), "alignment_summary_write");
    return;
  }
  orl_guard<orl_output, orl_output_discard> out(
      orl_output_open(name, "alignment_summary_write", ORL_OUTPUT_PLAIN));
  fputs(ALIGNMENT_SUMMARY_HEADER, out->stream);
  fputs(row, out->stream);
  orl_output_commit(out.release());
}

void run_write_generation(run_search* r, int generation) {
  const alignment* best = run_shown(r);
  if (r->settings.writes_elsewhere) return;
  const run_settings* s = &r->settings;
  orl_block_guard name(orl_output_name("%s_%s_%d_%d_%d.txt", s->output_file_prefix, r->measure_tag,
                                       s->population_size, s->number_of_generations, generation));
  run_notify_log();
  alignment_write(best, static_cast<const char*>(name.get()));
  const long written = population_save_member_stats(generation, best, r->stats_log);
  r->stats_log_end = (generation == 0 ? 0 : r->stats_log_end) + written;
  if (s->tables) {
    char label[16];
    snprintf(label, sizeof label, "%d", generation);
    run_summary_table_row(r, label, "search", best, generation == 0);
  }
}

// The tables of the final alignment: its summary row and the node table.
void run_write_tables(const run_search* r, const alignment* best) {
  run_summary_table_row(r, "final", r->refined ? "refine" : "search", best, !r->stats_log);
  orl_block_guard nodes(orl_output_name("%s_nodes.tsv", r->settings.output_file_prefix));
  const char* nodes_path = static_cast<const char*>(nodes.get());
  orl_guard<orl_output, orl_output_discard> out(
      orl_output_open(nodes_path, "alignment_nodes_write", ORL_OUTPUT_PLAIN));
  alignment_nodes_print(best, out->stream, r->members->compute_spaces[0]);
  orl_output_commit(out.release());
  orl_block_guard summary(orl_output_name("%s_summary.tsv", r->settings.output_file_prefix));
  run_summary_line("Summary table saved to ", static_cast<const char*>(summary.get()));
  run_summary_line("Node table saved to ", nodes_path);
}

population* run_initial_population(const run_search* r, unsigned seed) {
  const run_settings* s = &r->settings;
  if (s->initial_population_file)
    return population_read(r->scoring, s->population_size, s->elite_count, r->network1, r->network2,
                           s->initial_population_file, s->number_of_threads, seed);
  return population_random(r->scoring, s->population_size, s->elite_count, r->network1, r->network2,
                           s->number_of_threads, seed);
}

// The periodic output plan: a frequency above the generation count (never let through by
// the launch) would give an interval of 0; it is taken as output at every generation.
void run_plan_output(run_search* r) {
  const run_settings* s = &r->settings;
  r->interval = 1;
  if (s->output_frequency == 0) return;
  r->interval = s->number_of_generations / s->output_frequency;
  if (r->interval < 1) r->interval = 1;
  r->stats_log = orl_output_name("%s_stats.txt", s->output_file_prefix);
}

void run_plan_checkpoints(run_search* r) {
  r->checkpointed = -1;
  r->checkpoint_file = run_checkpoint_name(&r->settings);
}

// The fingerprints of the regular input files for the checkpoints, taken before they are read
// so that they are of the bytes the readers get (run_input_read then checks that each file
// stayed as it was fingerprinted). A pipe cannot be read twice, and a file that cannot be
// opened now is left to its reader's own message: those are fingerprinted after the reads.
void run_fingerprint_before(run_search* r) {
  const char* paths[RUN_PARAMS_MAX_INPUTS];
  r->input_count = run_params_inputs(&r->settings, paths);
  for (int i = 0; i < r->input_count; i++) {
    struct stat info;
    if (stat(paths[i], &info) != 0 || !S_ISREG(info.st_mode) ||
        checkpoint_fingerprint(paths[i], &r->inputs[i], &r->stamps[i]) != 0)
      r->stamps[i] = checkpoint_stamp{};
  }
}

// The fingerprints that run_fingerprint_before could not take, as the files are now.
void run_fingerprint_rest(run_search* r) {
  const char* paths[RUN_PARAMS_MAX_INPUTS];
  run_params_inputs(&r->settings, paths);
  for (int i = 0; i < r->input_count; i++) {
    if (r->stamps[i].taken) continue;
    if (checkpoint_fingerprint(paths[i], &r->inputs[i], nullptr) != 0) {
      orl_error_of(ORL_FAILURE_FILE, "Couldn't read input file: %s", paths[i]);
      orl_quit(1);
    }
  }
}

// After the read of input path (one of the settings' texts, or null): refuses the run when the
// file was fingerprinted and is no longer the file of its stamp, since the bytes read may then
// not be those of the fingerprint.
void run_input_read(const run_search* r, const char* path) {
  if (!path) return;
  const char* paths[RUN_PARAMS_MAX_INPUTS];
  const int count = run_params_inputs(&r->settings, paths);
  for (int i = 0; i < count; i++) {
    if (paths[i] != path || !r->stamps[i].taken) continue;
    if (!checkpoint_stamp_same(path, &r->stamps[i])) {
      orl_error("Input file %s changed while the run read it", path);
      orl_quit(1);
    }
  }
}

bool run_checkpoint_due(const run_search* r) {
  return r->checkpoint_file && r->settings.checkpoint_every > 0 &&
         r->generation % r->settings.checkpoint_every == 0;
}

void run_read_networks(run_search* r) {
  const run_settings* s = &r->settings;
  r->measure_tag = carrier_measure_tag(s->edge_optimizing_measure);
  r->network1 =
      s->network1 ? s->network1 : graph_read_weighted(s->source_graph_file, s->min_weight1);
  if (!s->network1) run_input_read(r, s->source_graph_file);
  r->network2 =
      s->network2 ? s->network2 : graph_read_weighted(s->target_graph_file, s->min_weight2);
  if (!s->network2) run_input_read(r, s->target_graph_file);
  alignment_networks_check(r->network1, r->network2, s->source_graph_file);
  const similarity_pairs_source pairs{s->similarity_pairs_file, s->similarity_raw,
                                      s->pairs_reading.stream, s->pairs_reading.raw_name};
  r->scoring = similarity_carrier_create(r->network1, r->network2, s->edge_optimizing_measure,
                                         s->edge_node_weight, s->node_matrix_comparison_file,
                                         s->similarity_pairs_file ? &pairs : nullptr);
  run_input_read(r, s->node_matrix_comparison_file);
  run_input_read(r, s->similarity_pairs_file);
}

// Refuses a population that cannot fit in memory, before any of it is allocated.
void run_check_memory(const run_search* r) {
  const run_settings* s = &r->settings;
  const double needed = population_memory(s->population_size, s->elite_count, r->network1,
                                          r->network2, s->number_of_threads);
  if (launch_memory_check(s->population_size, needed) != 0) orl_quit(1);
}

run_search* run_allocate(const run_settings* settings, double started) {
  run_search* r = static_cast<run_search*>(orl_calloc(1, sizeof(run_search)));
  if (!r) {
    orl_error_memory("run");
    orl_quit(1);
  }
  r->settings = *settings;
  r->started = started;
  return r;
}

// The members of c in its ranked order, scored again, and its stream.
population* run_restore_population(const run_search* r, const checkpoint* c) {
  const run_settings* s = &r->settings;
  orl_guard<population, population_delete> p(population_malloc(
      s->population_size, s->elite_count, r->network1, r->network2, s->number_of_threads));
  const size_t degree = static_cast<size_t>(c->degree);
  for (int i = 0; i < s->population_size; i++) {
    alignment* a = p->members[i];
    memcpy(a->perm->elements, c->members + static_cast<size_t>(i) * degree,
           degree * sizeof(int32_t));
    alignment_compute(a, r->scoring, p->compute_spaces[0]);
  }
  p->stream = c->stream;
  return p.release();
}

// The stats log back to where it ended at the checkpoint; refused when it is shorter.
void run_cut_stats_log(const run_search* r, const char* checkpoint_path) {
  struct stat info;
  if (stat(r->stats_log, &info) != 0 || info.st_size < r->stats_log_end) {
    orl_error("Statistics log %s is shorter than checkpoint %s says", r->stats_log,
              checkpoint_path);
    orl_quit(1);
  }
  if (truncate(r->stats_log, static_cast<off_t>(r->stats_log_end)) != 0) {
    orl_error_of(ORL_FAILURE_FILE, "Couldn't cut the statistics log %s back to checkpoint %s",
                 r->stats_log, checkpoint_path);
    orl_quit(1);
  }
}

// The refinement's own settings: its budget, capped by what is left of the time limit.
refine_settings run_refine_settings(const run_search* r) {
  const run_settings* s = &r->settings;
  refine_settings rs;
  rs.seconds = s->refine_seconds;
  rs.moves = s->refine_moves;
  rs.threads = s->number_of_threads;
  rs.seed = orl_seed_time() ^ 0x52454649u;
  if (rs.moves > 0) rs.seconds = 0.0;
  if (rs.moves == 0 && s->time_limit > 0) {
    const double left = s->time_limit - run_search_elapsed(r);
    if (left < rs.seconds) rs.seconds = left > 0 ? left : 0.0;
  }
  return rs;
}

// The refinement of a checkpoint taken during it, made for the best member it started from
// and then given the saved state. The stop that ended the saved session has been acted on;
// a time limit counts from the start of this program, as for the search.
void run_restore_refinement(run_search* r, const checkpoint* c, const char* checkpoint_path) {
  const refine_settings settings = run_refine_settings(r);
  r->refine_restored = refine_run_create(r->network1, r->network2, r->scoring,
                                         r->members->members[0]->perm->elements, &settings);
  // Opened with its NUL, so that an empty text opens too and reads as no state.
  FILE* text = fmemopen(const_cast<char*>(c->refinement), c->refinement_size + 1, "r");
  const int read = text ? refine_run_read(r->refine_restored, text) : 1;
  if (text) fclose(text);
  if (read == 2) {
    orl_error(
        "Checkpoint %s was taken during the refinement of an earlier version, which this "
        "version cannot go on with",
        checkpoint_path);
    orl_quit(1);
  }
  if (read != 0) {
    orl_error("Checkpoint %s is corrupted: its refinement does not fit its run", checkpoint_path);
    orl_quit(1);
  }
  refine_run* run = r->refine_restored;
  run->stopped = RUN_STOP_NONE;
  if (run->settings.moves == 0 && r->settings.time_limit > 0)
    run->settings.seconds = std::min(run->settings.seconds, run->spent + settings.seconds);
}

// The record of the run's state for checkpoint_write, borrowing the run's texts.
checkpoint run_checkpoint_record(const run_search* r) {
  checkpoint c{};
  c.phase = CHECKPOINT_PHASE_SEARCH;
  c.settings = r->settings;
  c.settings.checkpoint_path = r->checkpoint_file;
  c.seed_fixed = orl_seed_is_fixed();
  c.seed = c.seed_fixed ? orl_seed_time() : 0;
  c.generation = r->generation;
  c.stats_log_end = r->stats_log_end;
  c.stream = r->members->stream;
  c.input_count = r->input_count;
  c.inputs = const_cast<checkpoint_input*>(r->inputs);
  c.member_count = r->members->size;
  c.degree = r->network2->n_vertices;
  c.job_rank = r->settings.job_rank;
  c.job_ranks = r->settings.job_ranks;
  return c;
}

}  // namespace

void run_simulation_observe(const run_observer* observer) {
  run_current_observer = observer ? *observer : run_observer{nullptr, nullptr, nullptr};
}

void run_search_notify(const run_search* r) {
  if (run_current_observer.generation_done)
    run_current_observer.generation_done(r->generation, r->settings.number_of_generations,
                                         r->members->members[0]->score, run_current_observer.user);
}

run_search* run_search_begin(const run_settings* settings) {
  orl_guard<run_search, run_search_delete> r(run_search_create(settings));
  run_search_start(r.get());
  return r.release();
}

run_search* run_search_create(const run_settings* settings) {
  const double started = orl_clock_seconds();
  const unsigned seed = orl_seed_time();
  orl_guard<run_locks, run_locks_delete> locks(run_places_check(settings));
  orl_guard<run_search, run_search_delete> r(run_allocate(settings, started));
  r->locks = locks.release();
  run_plan_checkpoints(r.get());
  if (r->checkpoint_file) run_fingerprint_before(r.get());
  run_read_networks(r.get());
  run_check_memory(r.get());
  r->members = run_initial_population(r.get(), seed);
  run_input_read(r.get(), r->settings.initial_population_file);
  run_plan_output(r.get());
  if (r->checkpoint_file) run_fingerprint_rest(r.get());
  return r.release();
}

void run_search_start(run_search* r) {
  if (r->stats_log) run_write_generation(r, 0);
  if (run_checkpoint_due(r)) run_search_checkpoint(r);
  run_search_notify(r);
}

run_search* run_search_resume(const checkpoint* c, const char* checkpoint_path,
                              const run_settings* settings) {
  const double started = orl_clock_seconds();
  checkpoint_stamp stamps[RUN_PARAMS_MAX_INPUTS];
  checkpoint_inputs_check(c, checkpoint_path, stamps);
  orl_guard<run_locks, run_locks_delete> locks(run_places_check(settings));
  if (c->seed_fixed) orl_seed_fix(c->seed);
  orl_guard<run_search, run_search_delete> r(run_allocate(settings, started));
  r->locks = locks.release();
  for (int i = 0; i < c->input_count; i++) r->stamps[i] = stamps[i];
  run_read_networks(r.get());
  if (r->network2->n_vertices != c->degree) {
    orl_error("Checkpoint %s does not fit its networks", checkpoint_path);
    orl_quit(1);
  }
  run_check_memory(r.get());
  r->members = run_restore_population(r.get(), c);
  const bool refining = c->phase == CHECKPOINT_PHASE_REFINE;
  if (refining) {
    r->search_stop = c->search_stop;
    run_restore_refinement(r.get(), c, checkpoint_path);
  }
  r->generation = c->generation;
  r->stats_log_end = c->stats_log_end;
  r->input_count = c->input_count;
  for (int i = 0; i < c->input_count; i++) r->inputs[i] = c->inputs[i];
  run_plan_output(r.get());
  run_plan_checkpoints(r.get());
  // The file of a refinement's checkpoint no longer holds the search's state, and another
  // checkpoint file (--checkpoint) holds none yet.
  const bool same_file = r->checkpoint_file && run_places_same(r->checkpoint_file, checkpoint_path);
  r->checkpointed = refining || !same_file ? -1 : c->generation;
  if (r->stats_log && !settings->writes_elsewhere) run_cut_stats_log(r.get(), checkpoint_path);
  run_notify_log();
  orl_log(refining ? "Resuming from checkpoint %s in the refinement after generation %d of %d.\n"
                   : "Resuming from checkpoint %s at generation %d of %d.\n",
          checkpoint_path, c->generation, settings->number_of_generations);
  run_search_notify(r.get());
  return r.release();
}

void run_search_step(run_search* r) {
  const int g = ++r->generation;
  population_step_roulette(r->members, r->scoring, g);
  if (r->stats_log && g % r->interval == 0) run_write_generation(r, g);
  if (run_checkpoint_due(r)) run_search_checkpoint(r);
  run_search_notify(r);
}

void run_search_checkpoint(run_search* r) {
  if (r->checkpointed == r->generation) return;
  const checkpoint c = run_checkpoint_record(r);
  checkpoint_write(r->checkpoint_file, &c, r->members->members);
  r->checkpointed = r->generation;
}

int run_search_stop_reason(const run_search* r) {
  if (r->generation >= r->settings.number_of_generations) return RUN_STOP_NONE;
  const double deadline = r->settings.time_limit - r->settings.refine_seconds;
  if (r->settings.time_limit > 0 && run_search_elapsed(r) > deadline)
    run_stop_request(RUN_STOP_TIME_LIMIT);
  return run_stop_pending();
}

namespace {

void run_refine_progress(double done, double best_objective, void*) {
  if (run_current_observer.refine_progress)
    run_current_observer.refine_progress(done, static_cast<float>(best_objective),
                                         run_current_observer.user);
}

// A checkpoint of the refinement phase: the search's state as it ended, its stop reason
// and the refinement's state as text. The file then no longer holds the search's state, so
// a stop of the search writes that again at the end.
void run_refine_checkpoint(run_search* r, const refine_run* run) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  int failed = !out || refine_run_write(run, out) != 0;
  if (out && fclose(out) != 0) failed = 1;
  orl_block_guard owned(text);
  if (failed) {
    orl_error_memory("checkpoint");
    orl_quit(1);
  }
  checkpoint c = run_checkpoint_record(r);
  c.phase = CHECKPOINT_PHASE_REFINE;
  c.search_stop = r->search_stop;
  c.refinement = text;
  c.refinement_size = size;
  checkpoint_write(r->checkpoint_file, &c, r->members->members);
  r->checkpointed = -1;
}

// The refinement to the end of its budget or to a stop request; with checkpoints on, one
// save point at a time, each followed by a checkpoint.
void run_refine_go(run_search* r, refine_run* run) {
  const refine_watch watch{run_refine_progress, nullptr};
  worker_pool* pool = r->settings.number_of_threads > 1 ? population_workers(r->members) : nullptr;
  if (!r->checkpoint_file) {
    refine_run_go(run, pool, &watch, -1);
    return;
  }
  while (!refine_run_go(run, pool, &watch, 1)) {
    run_refine_checkpoint(r, run);
    if (run->stopped != RUN_STOP_NONE) return;
  }
}

// The map the refinement starts from: the best member's, or with a relaxed start the rounded
// relaxation (made into relaxed), whose time the budget then counts in.
const int* run_refine_start(const run_search* r, const alignment* best, orl_block_guard* relaxed) {
  if (r->settings.refine_start != RUN_REFINE_START_RELAX) return best->perm->elements;
  relaxed->reset(orl_malloc_array(r->network2->n_vertices, sizeof(int)));
  if (!relaxed->get()) aux_space_no_memory();
  int* map = static_cast<int*>(relaxed->get());
  refine_relax_map(r->network1, r->network2, r->scoring, best->perm->elements, map);
  return map;
}

// Whether refined beats start: a higher score, or a number where there was none.
bool run_refine_better(float refined, float start) {
  if (std::isnan(refined)) return false;
  return std::isnan(start) || refined > start;
}

}  // namespace

void run_search_refine(run_search* r) {
  if (r->settings.refine_seconds <= 0 && r->settings.refine_moves <= 0) return;
  alignment* best = r->members->members[0];
  r->refined = 1;
  r->refined_from = best->score;
  r->refined_to = best->score;
  r->refine_moves = 0;
  r->refine_stopped = RUN_STOP_NONE;
  orl_guard<refine_run, refine_run_delete> run(r->refine_restored);
  r->refine_restored = nullptr;
  if (!run.get()) {
    // The search has acted on its stop (search_stop); only a request made from now on ends the
    // refinement, a signal too.
    run_stop_reset();
    run_stop_reset_lasting();
    run_signals_rearm();
    const refine_settings budget = run_refine_settings(r);
    if (budget.seconds <= 0 && budget.moves <= 0) return;
    orl_block_guard relaxed;
    const int* start = run_refine_start(r, best, &relaxed);
    const refine_settings settings = run_refine_settings(r);
    run.reset(refine_run_create(r->network1, r->network2, r->scoring, start, &settings));
  }
  run_refine_go(r, run.get());
  r->refine_moves = refine_run_moves_tried(run.get());
  r->refine_stopped = run->stopped;
  const refine_chain* winner = refine_run_best(run.get());
  // The last word, also for a refinement too short for a report of its own.
  run_refine_progress(1.0, winner->best_objective, nullptr);
  // A relaxed start may score higher than the best member: then even a chain that never
  // left it has something to give.
  if (r->settings.refine_start == RUN_REFINE_START_SEARCH &&
      !(winner->best_objective > run->start_objective))
    return;
  const int n2 = r->network2->n_vertices;
  orl_block_guard kept(orl_malloc_array(n2, sizeof(int)));
  if (!kept.get()) aux_space_no_memory();
  int* start = static_cast<int*>(kept.get());
  memcpy(start, best->perm->elements, sizeof(int) * n2);
  memcpy(best->perm->elements, winner->best_image, sizeof(int) * n2);
  r->members->ranked_current = 0;
  alignment_compute(best, r->scoring, r->members->compute_spaces[0]);
  if (!run_refine_better(best->score, r->refined_from)) {
    memcpy(best->perm->elements, start, sizeof(int) * n2);
    alignment_compute(best, r->scoring, r->members->compute_spaces[0]);
  }
  r->refined_to = best->score;
}

void run_search_finish(run_search* r, int reason) {
  const alignment* best = run_shown(r);
  if (r->settings.writes_elsewhere) {
    // Another process writes the outputs; a run stopped early still keeps its checkpoint.
    if (reason != RUN_STOP_NONE && r->checkpoint_file) run_search_checkpoint(r);
    return;
  }
  const char* prefix = r->settings.output_file_prefix;
  run_notify_log();
  // A time limit ends a run as planned: the summary says so once, as a normal end.
  if (reason == RUN_STOP_NONE)
    snprintf(orl_finalstr, sizeof orl_finalstr, "%s", "ORLAN++ has finished running.\n");
  else if (reason == RUN_STOP_TIME_LIMIT)
    snprintf(orl_finalstr, sizeof orl_finalstr,
             "ORLAN++ has finished running: its time limit ended the search at generation %d "
             "of %d.\n",
             r->generation, r->settings.number_of_generations);
  else
    snprintf(orl_finalstr, sizeof orl_finalstr, "ORLAN++ stopped at generation %d of %d.\n",
             r->generation, r->settings.number_of_generations);
  // The lines of the opt-in controls also go to the summary, after its first line; the stop
  // is said there already.
  if (reason != RUN_STOP_NONE) {
    run_log_line(0, "Stopped at generation %d of %d: %s\n", r->generation,
                 r->settings.number_of_generations, run_stop_text(reason));
    if (r->checkpoint_file && r->refine_stopped == RUN_STOP_NONE) {
      run_search_checkpoint(r);
      run_log_line(1, "Checkpoint saved to %s\n", r->checkpoint_file);
    }
  }
  if (r->refined) {
    if (r->refine_stopped != RUN_STOP_NONE) {
      run_log_line(1, "Stopped during refinement: %s\n", run_stop_text(r->refine_stopped));
      if (r->checkpoint_file) run_log_line(1, "Checkpoint saved to %s\n", r->checkpoint_file);
    }
    run_log_line(1, "Refined from %f to %f in %lld moves\n", static_cast<double>(r->refined_from),
                 static_cast<double>(r->refined_to), r->refine_moves);
  }

  // The three final files are written all or nothing: each to its temporary file, and
  // renamed only once all three are whole, so a failure leaves the previous run's set.
  orl_block_guard stats(orl_output_name("%s_final_stats.txt", prefix));
  orl_block_guard alignment_name(orl_output_name("%s_final_alignment.txt", prefix));
  orl_block_guard subgraph(orl_output_name("%s_final_visualize.sif", prefix));
  const char* stats_path = static_cast<const char*>(stats.get());
  const char* alignment_path = static_cast<const char*>(alignment_name.get());
  const char* subgraph_path = static_cast<const char*>(subgraph.get());
  orl_guard<orl_output, orl_output_discard> stats_out(
      orl_output_open(stats_path, "population_save_best_stats", ORL_OUTPUT_PLAIN));
  population_print_member_stats(-1, best, stats_out->stream);
  orl_guard<orl_output, orl_output_discard> alignment_out(
      orl_output_open(alignment_path, "alignment_write", ORL_OUTPUT_PLAIN));
  alignment_print(best, alignment_out->stream);
  orl_guard<orl_output, orl_output_discard> subgraph_out(
      orl_output_open(subgraph_path, "alignment_graph_write", ORL_OUTPUT_PLAIN));
  alignment_common_subgraph_print(best, subgraph_out->stream, r->members->compute_spaces[0]);
  orl_output* const finals[] = {stats_out.release(), alignment_out.release(),
                                subgraph_out.release()};
  orl_output_commit_all(finals, 3);
  run_summary_line("Final alignment statistics saved to ", stats_path);
  run_summary_line("Final alignment saved to ", alignment_path);
  run_summary_line("Common conserved subgraph saved to ", subgraph_path);
  if (r->settings.tables) run_write_tables(r, best);
}

double run_search_elapsed(const run_search* r) { return orl_clock_seconds() - r->started; }

void run_search_delete(run_search* r) {
  if (!r) return;
  refine_run_delete(r->refine_restored);
  carrier_delete(r->scoring);
  // Networks of the settings are the caller's.
  if (r->network1 != r->settings.network1) graph_delete(r->network1);
  if (r->network2 != r->settings.network2) graph_delete(r->network2);
  population_delete(r->members);
  run_locks_delete(r->locks);
  orl_free(r->stats_log);
  orl_free(r->checkpoint_file);
  orl_free(r);
}
