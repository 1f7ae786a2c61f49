// SPDX-License-Identifier: MIT
// orlan-batch: the run of the window, started from a shell. The same record, the same launch
// checks and the same driver; standard output is the run's log, byte for byte.
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_seed.h"
#include "cli/batch_options.h"
#include "cli/batch_progress.h"
#include "cli/exit_status.h"
#include "control/run_signals.h"
#include "draw/draw_run.h"
#include "report/report_page.h"
#include "run/launch.h"
#include "run/orlanparams.h"

namespace {

// Standard output carries the log; a log that could not be written is a failed run.
int batch_finish_log(void) { return cli_finish_log("orlan-batch"); }

// The end of a run: its error, or the log's state, and the status of a run stopped by a signal.
int batch_outcome(int abandoned) {
  batch_progress_finish();
  if (abandoned) {
    if (orlanerrorp) fprintf(stderr, "%s\n", orl_errstr);
    return EXIT_RUN_FAILED;
  }
  const int status = batch_finish_log();
  if (status != EXIT_RUN_OK || run_signals_caught() == 0) return status;
  return run_signals_exit_status();
}

void trace_generation(int generation, int, float best_score, void* trace) {
  score_trace_generation(static_cast<score_trace*>(trace), generation, best_score);
}

void trace_refine(double, float best_score, void* trace) {
  score_trace_refine(static_cast<score_trace*>(trace), best_score);
}

// The bar when standard error is a terminal, and the trace of --draw when there is one.
void batch_progress_on(const batch_options* options, score_trace* trace = nullptr) {
  FILE* stream = !options->quiet && isatty(STDERR_FILENO) ? stderr : nullptr;
  const run_observer follower{trace_generation, nullptr, trace, trace_refine};
  if (stream || trace)
    batch_progress_start_with(stream, options->extras.time_limit, trace ? &follower : nullptr);
}

// What a run or a scoring leaves for its pictures and its report page.
struct batch_result {
  const run_params* params;  // the settings it ran with
  const char* scored;        // the alignment file scored, or null for a run
  std::chrono::steady_clock::time_point start;
  const score_trace* trace;  // its progress, or null
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The end of a run or a scoring with --draw or --report: its pictures, then its page, once it
// has ended normally.
int batch_drawn_outcome(int abandoned, const orlanparams* p, const batch_options* options,
                        const batch_result& result) {
  const double seconds = seconds_since(result.start);
  batch_progress_finish();
  if (!abandoned && options->draw_components > 0) {
    const run_params* s = result.params;
    char plotted[96];
    draw_plotted(p->edge_optimizing_measure,
                 s && (s->node_matrix_comparison_file || s->similarity_pairs_file),
                 p->edge_node_weight, plotted, sizeof plotted);
    const draw_job job{p->output_file_prefix,
                       p->source_graph_file,
                       p->target_graph_file,
                       p->edge_optimizing_measure,
                       options->draw_components,
                       result.trace,
                       plotted};
    abandoned = draw_run_pictures(&job);
  }
  if (!abandoned && options->report) {
    const report_job job{p->output_file_prefix, result.params, result.scored, seconds,
                         result.trace};
    abandoned = report_page_write(&job);
  }
  return batch_outcome(abandoned);
}

int batch_run(orlanparams* p, const batch_options* options) {
  if (options->has_seed) orl_seed_fix(options->seed);
  if (launch_check(p, launch_warning, nullptr) != 0) {
    fprintf(stderr, "%s\n", orl_errstr);
    return EXIT_RUN_FAILED;
  }
  run_settings settings;
  batch_options_settings(p, options, &settings);
  const bool traced = options->draw_components > 0 || options->report;
  orl_guard<score_trace, score_trace_delete> trace(traced ? score_trace_create() : nullptr);
  if (traced && !trace.get()) return cli_no_memory();
  run_signals_catch();
  batch_progress_on(options, trace.get());
  const batch_result result{&settings, nullptr, std::chrono::steady_clock::now(), trace.get()};
  return batch_drawn_outcome(launch_run_settings(&settings), p, options, result);
}

int batch_evaluate(orlanparams* p, const batch_options* options) {
  const auto start = std::chrono::steady_clock::now();
  const int refused = launch_check_evaluate(p) != 0 ||
                      launch_evaluate(p, options->evaluate, options->kept.min_weight1,
                                      options->kept.min_weight2) != 0;
  run_settings settings;
  if (!refused) launch_settings(p, &settings);
  const batch_result result{&settings, options->evaluate, start, nullptr};
  return batch_drawn_outcome(refused, p, options, result);
}

int batch_resume(const orlanparams* p, const batch_options* options) {
  if (batch_options_given(options, "threads") && launch_check_threads(p) != 0) {
    fprintf(stderr, "%s\n", orl_errstr);
    return EXIT_RUN_FAILED;
  }
  run_resume_controls controls;
  controls.threads = batch_options_given(options, "threads") ? p->number_of_threads : 0;
  controls.time_limit = options->extras.time_limit;
  controls.checkpoint_every = options->extras.checkpoint_every;
  controls.checkpoint_path = options->kept.checkpoint_path;
  run_signals_catch();
  batch_progress_on(options);
  return batch_outcome(launch_resume(options->resume, &controls));
}

}  // namespace

int main(int argc, char** argv) {
  orl_guard<orlanparams, orlanparams_delete> p(orlanparams_create());
  if (!p.get()) return cli_no_memory();
  batch_options options{};
  char problem[1100];
  switch (batch_options_parse(argc, argv, p.get(), &options, problem, sizeof problem)) {
    case BATCH_HELP:
      fputs(batch_help_text(), stdout);
      return batch_finish_log();
    case BATCH_VERSION:
      return cli_print_version("orlan-batch");
    case BATCH_USAGE_ERROR:
      return cli_usage_error("orlan-batch", BATCH_USAGE_LINE, problem);
    case BATCH_NO_MEMORY:
      return cli_no_memory();
    default:
      if (options.resume) return batch_resume(p.get(), &options);
      if (options.evaluate) return batch_evaluate(p.get(), &options);
      return batch_run(p.get(), &options);
  }
}
