// SPDX-License-Identifier: MIT
#include "ui/run_progress.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdio>
#include <new>

#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "cli/time_text.h"
#include "draw/draw_run.h"
#include "run/run_observer.h"

namespace {

// Between two updates of the texts during a run, each followed by an awake call that has the
// main thread redraw what changed: the windows follow the run about ten times a second.
const std::chrono::milliseconds check_interval(100);

const int chart_width = 360;
const int chart_height = 240;
const int chart_gap = 10;   // between the main window and the chart window
const int button_row = 34;  // under the chart, for "Save As..."

const Fl_Color bar_color = fl_rgb_color(150, 185, 230);

double seconds_between(std::chrono::steady_clock::time_point a,
                       std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

// No widget is made here; begin does that. A first_generation_ of -1 means that no generation has
// been reported yet, which keeps 0 usable as a real generation number.
RunProgress::RunProgress()
    : bar(nullptr),
      status(nullptr),
      chart_window(nullptr),
      chart(nullptr),
      save_button(nullptr),
      group_(nullptr),
      first_generation_(-1),
      budget_{0.0, 0.0},
      checked_(0),
      stopping_(0),
      refining_(0),
      refine_done_(0.0),
      note_(""),
      last_generation_(0),
      generations_(0),
      last_best_(0.0f) {
  bar_text_[0] = '\0';
  status_text_[0] = '\0';
}

// Deleting the window also deletes the chart and the save button, its children. The bar's group is
// a child of the main window and is removed by end.
RunProgress::~RunProgress() { delete chart_window; }

// Resets the state of the previous run, then makes the widgets. The chart window is kept from run
// to run, while the bar is made anew each time. When memory runs out for either, only note_
// records it and the run goes on without that display, so the other methods test chart and bar
// before using them.
void RunProgress::begin(Fl_Double_Window* main_window, const Fl_Widget* beside, int generations,
                        const char* measure, const progress_budget& budget) {
  note_ = "";
  budget_ = budget;
  first_generation_ = -1;
  checked_ = 0;
  stopping_ = 0;
  refining_ = 0;
  refine_done_ = 0.0;
  last_generation_ = 0;
  generations_ = generations;
  last_best_ = 0.0f;
  started_ = clock::now();
  try {
    make_chart();
  } catch (const std::bad_alloc&) {
    note_ = RUN_PROGRESS_ALLOC_NOTE;
  }
  try {
    make_bar(main_window, beside);
  } catch (const std::bad_alloc&) {
    note_ = RUN_PROGRESS_ALLOC_NOTE;
  }
  if (chart) {
    chart->reset(measure);
    // A chart window still open from an earlier run stays where the user has put it.
    if (!chart_window->shown()) place_chart(main_window);
    chart_window->show();
  }
  if (save_button) save_button->deactivate();  // the chart is the run's until it ends
  // Registered last, because the callbacks use the fields and widgets prepared above, and may come
  // from another thread. This object must outlive the registration, which end takes back.
  run_observer observer{generation_done, nullptr, this, refine_done};
  run_simulation_observe(&observer);
}

// The chart's point store is its first allocation, before the toolkit's widgets.
void RunProgress::make_chart() {
  if (chart_window) return;
  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);  // a window of its own, not a part of the main window
  Fl_Double_Window* window = nullptr;
  try {
    window = new Fl_Double_Window(chart_width, chart_height + button_row, "ORLAN++ progress");
    chart = new ScoreChart(0, 0, chart_width, chart_height);
    save_button = new Fl_Button(chart_width - 110, chart_height + 5, 100, 24, "Save As...");
  } catch (const std::bad_alloc&) {
    // The window is closed as current group and then deleted with the children it already has. The
    // pointers are cleared so that nothing uses them, and chart_window, set only on success, is
    // still null, so the next begin tries again.
    if (window) window->end();
    delete window;
    chart = nullptr;
    save_button = nullptr;
    Fl_Group::current(current);
    throw;
  }
  save_button->callback(cb_save, this);
  window->end();
  // The chart takes up the change when the user resizes the window; the button row below keeps its
  // height.
  window->resizable(chart);
  window->size_range(240, 160);
  chart_window = window;
  Fl_Group::current(current);
}

// Right of the main window when the screen has room there, else left of it; otherwise
// wherever the window manager puts it.
void RunProgress::place_chart(const Fl_Double_Window* main_window) {
  int sx, sy, sw, sh;
  // The screen is the one holding the main window's corner, so sx need not be 0 with several
  // monitors. With sx = 0, sw = 1280 and a main window at x = 100 that is 700 wide, right is 810
  // and 810 + 360 = 1170 fits.
  Fl::screen_xywh(sx, sy, sw, sh, main_window->x(), main_window->y());
  const int right = main_window->x() + main_window->w() + chart_gap;
  const int left = main_window->x() - chart_gap - chart_window->w();
  if (right + chart_window->w() <= sx + sw)
    chart_window->position(right, main_window->y());
  else if (left >= sx)
    chart_window->position(left, main_window->y());
}

// Copies the chart's points into a new trace that the caller must release with score_trace_delete.
// The result is null when there is no chart or the trace cannot be created.
score_trace* RunProgress::trace() const {
  score_trace* t = chart ? score_trace_create() : nullptr;
  if (!t) return nullptr;
  for (int i = 0; i < chart->points(); i++) {
    int generation;
    float score;
    chart->point_at(i, &generation, &score);
    score_trace_generation(t, generation, score);
  }
  return t;
}

int RunProgress::save_chart(const char* path) {
  orl_guard<score_trace, score_trace_delete> trace(this->trace());
  if (!trace.get()) {
    orl_error_memory("the picture");
    return 1;
  }
  return draw_trace_save(trace.get(), chart->measure(), "ORLAN++ progress", path);
}

void RunProgress::cb_save(Fl_Widget*, void* self) {
  const char* chosen = fl_file_chooser(RUN_PROGRESS_SAVE_TITLE, "*.svg", "progress.svg", 0);
  // The chooser returns null when the user cancels.
  if (!chosen) return;
  if (static_cast<RunProgress*>(self)->save_chart(chosen) != 0) fl_alert("%s", orl_errstr);
  // Cleared only after the alert has used the text in orl_errstr.
  orl_outcome_clear();
}

// Fills the space between beside and the right edge of the main window, the bar above the status
// line. For a height of 25 the bar gets 25 / 2 + 1 = 13 and the status line the remaining 12.
void RunProgress::make_bar(Fl_Double_Window* main_window, const Fl_Widget* beside) {
  const int x = beside->x() + beside->w() + 8;
  const int width = main_window->w() - 5 - x;
  const int y = beside->y();
  const int bar_height = beside->h() / 2 + 1;
  main_window->begin();
  try {
    group_ = new Fl_Group(x, y, width, beside->h());
    bar = new Fl_Progress(x, y, width, bar_height);
    status = new Fl_Box(x, y + bar_height, width, beside->h() - bar_height);
  } catch (const std::bad_alloc&) {
    main_window->end();
    delete group_;  // with whatever it already holds
    group_ = nullptr;
    bar = nullptr;
    status = nullptr;
    throw;
  }
  group_->end();
  main_window->end();
  bar->minimum(0.0f);
  // The maximum is kept above the minimum even when there are no generations, so the bar's range
  // is never empty.
  bar->maximum(generations_ > 0 ? static_cast<float>(generations_) : 1.0f);
  bar->value(0.0f);
  bar->selection_color(bar_color);
  bar->labelsize(12);
  snprintf(bar_text_, sizeof bar_text_, "generation 0 of %d", generations_);
  // The toolkit keeps the pointer and does not copy the text. The buffer must therefore live as
  // long as the label, and show_texts can rewrite it in place and merely ask for a redraw.
  bar->label(bar_text_);
  status->box(FL_FLAT_BOX);
  status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  status->labelsize(11);
  snprintf(status_text_, sizeof status_text_, "%s",
           "reading the networks and ranking the first population");
  status->label(status_text_);
}

void RunProgress::generation_done(int generation, int generations, float best, void* self) {
  static_cast<RunProgress*>(self)->report(generation, generations, best);
}

void RunProgress::refine_done(double done, float best, void* self) {
  static_cast<RunProgress*>(self)->refine_report(done, best);
}

// Both reports come on the run's thread: they change the widgets under the toolkit's lock,
// and the awake call has the main thread draw them.
void RunProgress::report(int generation, int generations, float best) {
  const clock::time_point now = clock::now();
  Fl::lock();
  // The first report starts the clock for the speed estimate, so the time spent reading and
  // ranking before it does not distort the time per generation.
  if (first_generation_ < 0) {
    first_ = now;
    first_generation_ = generation;
  }
  last_generation_ = generation;
  generations_ = generations;
  last_best_ = best;
  if (chart) chart->add(generation, best);
  // Each generation reaches the chart, but the texts change only at the first report, at the last
  // one, or after check_interval. At 5 ms a generation that is about one report in twenty; the
  // last is never skipped, so the final numbers are shown.
  const bool due = !checked_ || generation >= generations || now - last_check_ >= check_interval;
  if (due) {
    show_texts();
    last_check_ = now;
    checked_ = 1;
  }
  Fl::unlock();
  // Called after the unlock, so that the woken main thread need not wait for this one to give up
  // the lock.
  if (due) Fl::awake();
}

void RunProgress::refine_report(double done, float best) {
  const clock::time_point now = clock::now();
  Fl::lock();
  // Refinement has its own starting time, since left_seconds measures its pace or its budget from
  // here and not from the start of the run.
  if (!refining_) refine_first_ = now;
  refining_ = 1;
  refine_done_ = done;
  last_best_ = best;
  if (chart) chart->add_refinement(done, best);
  const bool due = done >= 1.0 || now - last_check_ >= check_interval;
  if (due) {
    show_texts();
    last_check_ = now;
  }
  Fl::unlock();
  if (due) Fl::awake();
}

// Seconds left, or -1 when not known yet.
double RunProgress::left_seconds(clock::time_point now) const {
  if (refining_) {
    // A refinement with a time budget counts down from it. Without one the time is extrapolated
    // from the share done: 10 s for 0.25 gives 10 * 0.75 / 0.25 = 30 s left. A share of 0 would
    // divide by zero and returns -1 first.
    if (budget_.refine_seconds > 0)
      return std::max(0.0, budget_.refine_seconds - seconds_between(refine_first_, now));
    if (refine_done_ <= 0.0) return -1.0;
    return seconds_between(refine_first_, now) * (1.0 - refine_done_) / refine_done_;
  }
  const int done = last_generation_ - first_generation_;
  // The pace since the first report, applied to the generations left: from generation 0 to 50 of
  // 200 in 20 s gives 20 * 150 / 50 = 60 s. At least one generation after the first is needed,
  // else the divisor is 0.
  double search = first_generation_ >= 0 && done > 0
                      ? seconds_between(first_, now) * (generations_ - last_generation_) / done
                      : -1.0;
  if (budget_.time_limit > 0) {
    // The search must leave the refinement its share of the limit. With a limit of 100 s, 10 s of
    // refinement and 25 s elapsed the cap is 65 s, so an estimate of 60 s stands and 70 s are
    // returned. Before a pace is known the cap itself is the estimate.
    const double cap =
        std::max(0.0, budget_.time_limit - budget_.refine_seconds - seconds_between(started_, now));
    search = search < 0 ? cap : std::min(search, cap);
  }
  return search < 0 ? -1.0 : search + budget_.refine_seconds;
}

void RunProgress::show_texts() {
  if (chart) chart->redraw();
  // There is no bar when make_bar failed or after end; the chart above is still redrawn.
  if (!bar) return;
  const int g = last_generation_, total = generations_;
  const clock::time_point now = clock::now();
  char spent[32], left[32] = "--";
  run_time_text(seconds_between(started_, now), spent, sizeof spent);
  const double left_s = left_seconds(now);
  if (left_s >= 0) run_time_text(left_s, left, sizeof left);
  if (refining_) {
    // The bar's range stays in generations, so the share is scaled to it: 0.5 with a maximum of
    // 200 gives 100. The bar thus starts over for the refinement.
    bar->value(static_cast<float>(refine_done_) * bar->maximum());
    snprintf(bar_text_, sizeof bar_text_, "refinement after generation %d of %d", g, total);
  } else {
    bar->value(static_cast<float>(g));
    snprintf(bar_text_, sizeof bar_text_, "generation %d of %d", g, total);
  }
  bar->redraw();
  const char* phase = refining_ ? "refining: " : "";
  if (stopping_)
    snprintf(status_text_, sizeof status_text_,
             "%sbest score %f   elapsed %s   stopping after this %s", phase,
             static_cast<double>(last_best_), spent, refining_ ? "move" : "generation");
  else if (refining_)  // the elapsed time last: the line is cut at the window's edge
    snprintf(status_text_, sizeof status_text_,
             "%sbest score %f   %d%% done   left %s   elapsed %s", phase,
             static_cast<double>(last_best_), static_cast<int>(refine_done_ * 100.0), left, spent);
  else
    snprintf(status_text_, sizeof status_text_, "best score %f   elapsed %s   left %s",
             static_cast<double>(last_best_), spent, left);
  status->redraw();
}

// Takes no lock itself, unlike report, so the caller must hold the toolkit's lock: show_texts
// writes the buffers that the run's thread writes too. The flag stays set until the next begin.
void RunProgress::stopping() {
  stopping_ = 1;
  show_texts();
}

// The observer is removed first, so that no later report meets widgets being deleted. The chart
// window stays open with its points, which can now be saved. The pointers into the deleted group
// are cleared, which makes a second call harmless and lets show_texts skip the bar.
void RunProgress::end() {
  run_simulation_observe(nullptr);
  if (save_button) save_button->activate();
  if (chart) chart->ended();
  if (!group_) return;
  group_->hide();  // the window redraws the place it leaves
  delete group_;
  group_ = nullptr;
  bar = nullptr;
  status = nullptr;
}
