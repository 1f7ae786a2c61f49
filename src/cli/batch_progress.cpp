// SPDX-License-Identifier: MIT
#include "cli/batch_progress.h"

#include <chrono>

#include "cli/time_text.h"
#include "run/run_simulation.h"

namespace {

using batch_clock = std::chrono::steady_clock;

// State shared by the observer callbacks below, replaced whole at each start. A null stream draws
// nothing, but reports still reach also.
struct batch_progress {
  FILE* stream;
  batch_clock::time_point start;
  batch_clock::time_point last_draw;
  int shown;          // 1 while the bar is on screen
  double time_limit;  // seconds, 0 for none
  run_observer also;  // handed every report too
};

batch_progress bar;

double seconds_between(batch_clock::time_point a, batch_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Runs as the log_follows callback and once more from batch_progress_finish. also is told even
// when no bar is shown; shown is set only after a draw, so a null stream is never written to.
void erase_bar(void* = nullptr) {
  if (bar.also.log_follows) bar.also.log_follows(bar.also.user);
  if (!bar.shown) return;
  fputs("\r\033[K", bar.stream);
  fflush(bar.stream);
  bar.shown = 0;
}

void draw_bar(int generation, int generations, float best_score, void*) {
  // Forwarded before the stream and interval checks, so also gets the reports that are not drawn.
  if (bar.also.generation_done)
    bar.also.generation_done(generation, generations, best_score, bar.also.user);
  if (!bar.stream) return;
  batch_clock::time_point now = batch_clock::now();
  // At most one redraw per 0.1 s, except after an erase and for the last generation, which are
  // drawn at once.
  if (bar.shown && generation < generations && seconds_between(bar.last_draw, now) < 0.1) return;
  double elapsed = seconds_between(bar.start, now);
  char spent[32];
  char left[32] = "--";
  run_time_text(elapsed, spent, sizeof spent);
  // At generation 0 there is no pace to project (the division would be by zero), so left stays
  // "--".
  if (generation > 0) {
    // Projects the mean pace so far: 100 of 400 generations in 30 s leave 30 * 300 / 100 = 90 s; a
    // time limit of 60 s cuts that to 30 s.
    double remaining = elapsed * (generations - generation) / generation;
    if (bar.time_limit > 0 && bar.time_limit - elapsed < remaining)
      remaining = bar.time_limit - elapsed;
    run_time_text(remaining, left, sizeof left);
  }
  // The closing escape clears what a longer earlier line left behind.
  fprintf(bar.stream, "\rgeneration %d of %d  best score %f  elapsed %s  left %s\033[K", generation,
          generations, static_cast<double>(best_score), spent, left);
  fflush(bar.stream);
  bar.shown = 1;
  bar.last_draw = now;
}

// The refinement phase: share of its budget, best score, elapsed time of the whole run.
void draw_refine(double done, float best_score, void*) {
  if (bar.also.refine_progress) bar.also.refine_progress(done, best_score, bar.also.user);
  if (!bar.stream) return;
  batch_clock::time_point now = batch_clock::now();
  if (bar.shown && seconds_between(bar.last_draw, now) < 0.1) return;
  char spent[32];
  run_time_text(seconds_between(bar.start, now), spent, sizeof spent);
  // The percentage is cut, not rounded: 0.459 shows as 45%.
  fprintf(bar.stream, "\rrefining %3d%%  best score %f  elapsed %s\033[K",
          static_cast<int>(done * 100), static_cast<double>(best_score), spent);
  fflush(bar.stream);
  bar.shown = 1;
  bar.last_draw = now;
}

}  // namespace

void batch_progress_start(FILE* stream, double time_limit) {
  batch_progress_start_with(stream, time_limit, nullptr);
}

void batch_progress_start_with(FILE* stream, double time_limit, const run_observer* also) {
  // Filled before the observer is registered, so the first report finds the stream and start time
  // set. The observer is copied, but what its user points to must outlive the run.
  bar = batch_progress{
      stream, batch_clock::now(), batch_clock::now(),
      0,      time_limit,         also ? *also : run_observer{nullptr, nullptr, nullptr}};
  run_observer observer{draw_bar, erase_bar, nullptr, draw_refine};
  run_simulation_observe(&observer);
}

void batch_progress_finish(void) {
  run_simulation_observe(nullptr);
  erase_bar();
}
