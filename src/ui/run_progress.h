// SPDX-License-Identifier: MIT
// What the window shows while a run goes on on its own thread: a progress bar with a line
// of text (the phase: reading and ranking, the generations with best score, elapsed time and
// time left, or the refinement with its best score) beside the run button, and the
// convergence chart in a small window of its own. As the run's observer, called on the run's
// thread, it changes them under the toolkit's lock and wakes the event loop (Fl::awake) at
// most about ten times a second to draw them; the event loop itself never waits for the run.
#ifndef ORLAN_UI_RUN_PROGRESS_H
#define ORLAN_UI_RUN_PROGRESS_H

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Widget.H>

#include <chrono>

#include "draw/score_trace.h"
#include "ui/score_chart.h"

// The title of the chart's file chooser.
#define RUN_PROGRESS_SAVE_TITLE "Select where to save the chart"

// The text shown after the outcome when the progress display could not be made.
#define RUN_PROGRESS_ALLOC_NOTE \
  "Error allocating the progress display. Not enough memory? The run went on without it.\n"

// The time a run may take, for the time it has left: its time limit (0 for none) and the
// seconds of its refinement (0 for none, or a budget of moves), both counted from the launch.
struct progress_budget {
  double time_limit;
  double refine_seconds;
};

class RunProgress {
 public:
  RunProgress();
  /* ~RunProgress: destroys the chart window (the progress group, if any, belongs to the
   * main window). */
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  /* begin: adds the progress bar and its line to main_window in the free space right of
   * beside (up to the window's right margin), opens the chart window titled "ORLAN++
   * progress" (beside main_window when the screen has room, reset for this run, showing
   * measure) and becomes the run's observer. The time left that the line shows is the
   * search's, estimated from the generations seen since the first reported (a resumed run
   * begins later than 0) and held within the budget's time limit less its refinement, plus
   * the refinement's seconds; during the refinement, what is left of it. What cannot be allocated
   * is left out and RUN_PROGRESS_ALLOC_NOTE is kept for note(); the observer is installed in every
   * case. The chart's "Save As..." is inactive until end. Processes no event. Cost: a few widgets,
   * once the chart's point store. */
  void begin(Fl_Double_Window* main_window, const Fl_Widget* beside, int generations,
             const char* measure, const progress_budget& budget);

  /* stopping: says on the progress line that the run stops after the current generation (or
   * move of the refinement). */
  void stopping();

  /* end: stops observing, draws the chart with the run's last generation and removes the
   * progress bar and its line from the main window; the chart window stays open. Called on
   * the main thread once the run has ended. */
  void end();

  /* save_chart: the chart as an SVG file at path (draw_trace_save), titled "ORLAN++
   * progress". Returns 0, or 1 with the text in the error channel ("Error allocating the
   * picture. Not enough memory?" or draw_trace_save's). */
  int save_chart(const char* path);

  /* trace: the chart's points as a new score_trace (the caller releases it with
   * score_trace_delete), or null when there is no chart or no memory. */
  score_trace* trace() const;
  /* note: what went wrong in the progress display of the last run ("" when nothing did);
   * clear_note forgets it. */
  const char* note() const { return note_; }
  void clear_note() { note_ = ""; }

  // While a run goes on: the bar and its line (null when not made); otherwise null.
  Fl_Progress* bar;
  Fl_Box* status;
  // The chart window and its chart once made, kept until the program ends.
  Fl_Double_Window* chart_window;
  ScoreChart* chart;
  Fl_Button* save_button;  // the chart window's "Save As..."

 private:
  using clock = std::chrono::steady_clock;

  static void cb_save(Fl_Widget* w, void* self);
  static void generation_done(int generation, int generations, float best, void* self);
  static void refine_done(double done, float best, void* self);
  void report(int generation, int generations, float best);
  void refine_report(double done, float best);
  void show_texts();
  void make_bar(Fl_Double_Window* main_window, const Fl_Widget* beside);
  void make_chart();
  void place_chart(const Fl_Double_Window* main_window);

  Fl_Group* group_;            // holds bar and status
  clock::time_point started_;  // when begin was called
  double left_seconds(clock::time_point now) const;
  clock::time_point first_;         // when the first generation was reported
  clock::time_point refine_first_;  // when the refinement first reported
  int first_generation_;            // the first generation reported, -1 before it
  progress_budget budget_;
  clock::time_point last_check_;  // when the texts were last shown
  int checked_;                   // 1 once the texts were shown during this run
  int stopping_;
  int refining_;        // 1 once the refinement has reported
  double refine_done_;  // its share of the budget spent
  const char* note_;
  int last_generation_;  // the last report
  int generations_;
  float last_best_;
  char bar_text_[64];
  char status_text_[160];
};

#endif
