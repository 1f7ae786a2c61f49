// SPDX-License-Identifier: MIT
// The window while a run goes on: it stays drawn, shows the run's progress and its chart,
// takes no input but Stop, and is as before once the run has ended.
#include "ui_fixture.h"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "big_pair.h"
#include "control/run_stop.h"
#include "support/run_fixture.h"
#include "support/test_support.h"
#include "ui_screen.h"

namespace {

// Steps run one after the other from the event loop while the run goes on on its own thread
// (a timer). A step returns true once done. One that is still not done after 300 tries
// fails the test and presses Stop; a run that handles no events at all is stopped after two
// minutes, so that a failing test still ends.
class run_script {
 public:
  run_script(OrlanUI* ui, std::vector<std::function<bool()>> steps)
      : ui_(ui), steps_(std::move(steps)), watchdog_([this] { guard(); }) {
    Fl::add_timeout(0.05, tick, this);
  }
  ~run_script() {
    Fl::remove_timeout(tick, this);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
  }
  run_script(const run_script&) = delete;
  run_script& operator=(const run_script&) = delete;
  bool finished() const { return next_ == steps_.size(); }

 private:
  static void tick(void* self) {
    run_script* s = static_cast<run_script*>(self);
    if (!s->finished()) s->step();
    Fl::repeat_timeout(0.05, tick, self);
  }
  void step() {
    if (steps_[next_]()) {
      next_++;
      tries_ = 0;
    } else if (++tries_ > 300) {
      ADD_FAILURE() << "step " << next_ + 1 << " never done";
      next_ = steps_.size();
      if (ui_->running() && ui_->run_sim_btn->active()) ui_click(ui_->run_sim_btn);
    }
  }
  void guard() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!wake_.wait_for(lock, std::chrono::minutes(2), [this] { return over_; }))
      run_stop_request(RUN_STOP_INTERRUPTED);
  }
  OrlanUI* ui_;
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  int tries_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool over_ = false;
  std::thread watchdog_;
};

// Every widget of the window but the run button and the progress display, depth first.
void inputs_of(Fl_Group* g, const OrlanUI* ui, std::vector<Fl_Widget*>& out) {
  for (int i = 0; i < g->children(); i++) {
    Fl_Widget* w = g->child(i);
    if (w == ui->run_sim_btn || (ui->progress.bar && w == ui->progress.bar->parent())) continue;
    out.push_back(w);
    if (w->as_group()) inputs_of(w->as_group(), ui, out);
  }
}

int inactive_count(OrlanUI* ui) {
  std::vector<Fl_Widget*> inputs;
  inputs_of(ui->main_window, ui, inputs);
  int n = 0;
  for (Fl_Widget* w : inputs) n += !w->active_r();
  return n;
}

int input_count(OrlanUI* ui) {
  std::vector<Fl_Widget*> inputs;
  inputs_of(ui->main_window, ui, inputs);
  return int(inputs.size());
}

// The last "generation N" record of a statistics text, or -1.
int last_record(const std::string& text) {
  int last = -1, g;
  size_t at = 0;
  while ((at = text.find("generation ", at)) != std::string::npos) {
    if (sscanf(text.c_str() + at, "generation %d", &g) == 1) last = g;
    at++;
  }
  return last;
}

class ProgressTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!ui) return;
    ui_pointer_to_corner();
  }
  void type_job(const std::string& generations, const std::string& frequency) {
    ui_type(ui->load_graph1_disp, pair.network1);
    ui_type(ui->load_graph2_disp, pair.network2);
    ui_type(ui->output_dir_disp, dir.path());
    ui_type(ui->output_prefix_disp, "run");
    ui_type(ui->pop_size_disp, "2000");
    ui_type(ui->num_gens_disp, generations);
    ui_type(ui->n_threads_disp, "2");
    ui_type(ui->freq_output_disp, frequency);
  }
  // The whole window as shown, with the keyboard focus on the run button (the outcome's
  // message box takes it away).
  std::vector<unsigned long> whole_window() {
    ui->run_sim_btn->take_focus();
    ui_settle();
    return ui_screen(ui->main_window, 0, 0, ui->main_window->w(), ui->main_window->h());
  }
  // The pixels of the whole window with those of "Last Result..." blanked: the one widget
  // that a run's end changes (it becomes active).
  std::vector<unsigned long> but_last_result(std::vector<unsigned long> pixels) {
    const Fl_Widget* b = ui->result_btn;
    const int width = ui->main_window->w();
    for (int y = b->y(); y < b->y() + b->h(); y++)
      for (int x = b->x(); x < b->x() + b->w(); x++)
        if (size_t(y) * size_t(width) + size_t(x) < pixels.size())
          pixels[size_t(y) * size_t(width) + size_t(x)] = 0;
    return pixels;
  }

  scratch_dir dir;
  big_pair pair{dir};
  const std::string prefix = dir.path() + "/run";
};

}  // namespace

TEST_F(ProgressTest, DuringARunTheWindowIsDrawnShowsProgressTakesNoInputAndStops) {
  // A million generations, a statistics record every tenth: far longer than the test, which
  // ends the run with Stop.
  type_job("1000000", "100000");
  const std::vector<unsigned long> at_rest = whole_window();
  const int width = ui->main_window->w();
  const int top_height = ui->run_sim_btn->y() - 5;  // everything above the run button's row

  std::vector<std::string> shown;
  std::string log;
  int seen_generation = -1;
  {
    dialog_watch watch(ui->main_window);
    std::vector<unsigned long> top, progress_before;
    std::unique_ptr<ui_cover> cover;
    auto progress_area = [&] {
      const Fl_Widget* area = ui->progress.bar->parent();
      return ui_screen(ui->main_window, area->x(), area->y(), area->w(), area->h());
    };
    run_script script(
        ui,
        {
            // Under way: the window says so, and nothing but Stop takes input.
            [&] {
              if (!ui->progress.bar || ui->progress.chart->last_generation() < 1) return false;
              seen_generation = ui->progress.chart->last_generation();
              EXPECT_STREQ(ui->main_window->label(), "ORLAN++ is running");
              EXPECT_STREQ(ui->run_sim_btn->label(), "Stop");
              EXPECT_TRUE(ui->run_sim_btn->active_r());
              EXPECT_EQ(inactive_count(ui), input_count(ui));
              EXPECT_TRUE(ui->progress.bar->visible_r());
              EXPECT_EQ(ui->progress.bar->maximum(), 1000000.0f);
              EXPECT_TRUE(ui->progress.chart_window->shown());
              EXPECT_STREQ(ui->progress.chart_window->label(), "ORLAN++ progress");
              EXPECT_STREQ(ui->progress.chart->measure(), "S3");
              ui_type(ui->num_gens_disp, "7");
              ui_click(ui->edge_ec);
              ui_click(ui->load_graph1_btn);
              EXPECT_STREQ(ui->num_gens_disp->value(), "1000000");
              EXPECT_EQ(ui->params->number_of_generations, 1000000);
              EXPECT_EQ(ui->params->edge_optimizing_measure, ORL_MEASURE_S3);
              EXPECT_EQ(ui->edge_s3->value(), 1);
              EXPECT_TRUE(watch.choosers.empty());
              // Escape closes the idle window, but leaves a run alone.
              ui_key(ui->main_window, FL_Escape, "\033");
              EXPECT_TRUE(ui->main_window->shown());
              EXPECT_TRUE(ui->run_sim_btn->active());
              top = ui_screen(ui->main_window, 0, 0, width, top_height);
              progress_before = progress_area();
              return true;
            },
            // Another window covers it...
            [&] {
              cover.reset(new ui_cover(ui->main_window));
              EXPECT_EQ(ui_screen(ui->main_window, 0, 0, width, top_height),
                        std::vector<unsigned long>(top.size(), ui_black_pixel()));
              return true;
            },
            // ... and goes: until the window has handled the expose, the place is not redrawn.
            [&] {
              cover.reset();
              EXPECT_NE(ui_screen(ui->main_window, 0, 0, width, top_height), top);
              return true;
            },
            // The event loop redraws it while the run goes on.
            [&] { return ui_screen(ui->main_window, 0, 0, width, top_height) == top; },
            // The progress bar and its line move on.
            [&] { return progress_area() != progress_before; },
            [&] {
              ui_click(ui->run_sim_btn);
              EXPECT_FALSE(ui->run_sim_btn->active());
              EXPECT_NE(
                  std::string(ui->progress.status->label()).find("stopping after this generation"),
                  std::string::npos);
              return true;
            },
        });
    stdout_capture capture;
    ui_click(ui->run_sim_btn);
    while (ui->running()) Fl::wait();
    log = capture.stop();
    EXPECT_TRUE(script.finished());
    orlan_show_outcome(ui);
    shown = watch.messages;
  }

  ASSERT_EQ(shown.size(), 1u);
  int g = -1, total = -1;
  ASSERT_EQ(sscanf(shown[0].c_str(), "ORLAN++ stopped at generation %d of %d.", &g, &total), 2)
      << shown[0];
  EXPECT_EQ(total, 1000000);
  EXPECT_GE(g, seen_generation);
  EXPECT_EQ(shown[0], "ORLAN++ stopped at generation " + std::to_string(g) + " of 1000000.\n" +
                          saved_lines(prefix));
  // The final files are the best alignment of generation g, and its statistics recount.
  const std::string final_stats = read_file(prefix + "_final_stats.txt");
  EXPECT_EQ(final_stats, big_pair_final_stats(prefix + "_final_alignment.txt"));
  EXPECT_TRUE(file_present(prefix + "_final_visualize.sif"));
  // The log stops with generation g, far before the last one.
  const std::string stop_line =
      "Stopped at generation " + std::to_string(g) + " of 1000000: interrupted\n";
  const std::string log_end = stop_line + final_stats + saved_lines(prefix);
  ASSERT_GE(log.size(), log_end.size());
  EXPECT_EQ(log.substr(log.size() - log_end.size()), log_end);
  const int last = last_record(read_file(prefix + "_stats.txt"));
  EXPECT_EQ(last, g / 10 * 10);
  EXPECT_EQ(last_record(log.substr(0, log.size() - log_end.size())), last);

  // The chart keeps the run: one point per generation, open after the run.
  EXPECT_TRUE(ui->progress.chart_window->shown());
  EXPECT_EQ(ui->progress.chart->last_generation(), g);
  EXPECT_EQ(ui->progress.chart->points(), g + 1);

  // At rest again, the window looks as before the run.
  EXPECT_STREQ(ui->main_window->label(), "ORLAN++");
  EXPECT_STREQ(ui->run_sim_btn->label(), "Run ORLAN++");
  EXPECT_EQ(ui->progress.bar, nullptr);
  EXPECT_EQ(ui->main_window->children(), 5);
  EXPECT_EQ(inactive_count(ui), 0);
  // ... but for "Last Result...", active now that a run has ended.
  EXPECT_TRUE(ui->result_btn->active());
  EXPECT_TRUE(but_last_result(whole_window()) == but_last_result(at_rest));

  // A second run goes to its end, with the chart reset for it.
  ui_type(ui->num_gens_disp, "20");
  ui_type(ui->freq_output_disp, "0");
  EXPECT_EQ(run_button(),
            std::vector<std::string>{"ORLAN++ has finished running.\n" + saved_lines(prefix)});
  EXPECT_EQ(ui->progress.chart->last_generation(), 20);
  EXPECT_EQ(ui->progress.chart->points(), 21);
  EXPECT_EQ(read_file(prefix + "_final_stats.txt"),
            big_pair_final_stats(prefix + "_final_alignment.txt"));
  const std::vector<unsigned long> after = but_last_result(whole_window());
  const std::vector<unsigned long> rest = but_last_result(at_rest);
  const size_t row = size_t(width) * size_t(top_height);
  EXPECT_TRUE(std::equal(after.begin() + long(row), after.end(), rest.begin() + long(row)));
}

TEST_F(ProgressTest, AChartThatCannotBeAllocatedIsReportedAndTheRunGoesOn) {
  type_job("5", "0");
  // The launch's output prefix is the first allocation, the chart's point store the second.
  orl_alloc_fail_after(2);
  std::vector<std::string> shown = run_button();
  orl_alloc_fail_after(0);
  const std::string summary = "ORLAN++ has finished running.\n" + saved_lines(prefix);
  EXPECT_EQ(shown, std::vector<std::string>{summary + RUN_PROGRESS_ALLOC_NOTE});
  EXPECT_EQ(ui->progress.chart_window, nullptr);
  EXPECT_EQ(read_file(prefix + "_final_stats.txt"),
            big_pair_final_stats(prefix + "_final_alignment.txt"));
  // The next run has its chart, and nothing more to say.
  EXPECT_EQ(run_button(), std::vector<std::string>{summary});
  ASSERT_NE(ui->progress.chart, nullptr);
  EXPECT_EQ(ui->progress.chart->last_generation(), 5);
  EXPECT_EQ(orlandonep, 0);
}

TEST_F(ProgressTest, TheChartNamesWhatTheRunMaximises) {
  const std::string matrix = dir.write("sim.txt", "2 3\n0.5 0 0\n0 0.5 0\n");
  const std::string tiny1 = dir.write("tiny1.txt", "a b\n");
  const std::string tiny2 = dir.write("tiny2.txt", "x y\ny z\n");
  struct case_ {
    Fl_Light_Button* measure;
    bool similarity;
    const char* weight;
    const char* name;
  } cases[] = {
      {ui->edge_s3, false, "0.5", "S3"},
      {ui->edge_ec, false, "0.5", "EC"},
      {ui->edge_ics, false, "0.3", "ICS"},
      {ui->edge_s3, true, "0.5", "score (0.5 S3 + 0.5 node similarity)"},
      {ui->edge_ec, true, "0.25", "score (0.25 EC + 0.75 node similarity)"},
      {ui->edge_ics, true, "1", "ICS"},
      {ui->edge_s3, true, "0", "node similarity"},
  };
  ui_type(ui->load_graph1_disp, tiny1);
  ui_type(ui->load_graph2_disp, tiny2);
  ui_type(ui->output_dir_disp, dir.path());
  ui_type(ui->pop_size_disp, "10");
  ui_type(ui->num_gens_disp, "2");
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    ui_click(c.measure);
    if (c.similarity)
      ui_type(ui->node_m_disp, matrix);
    else
      ui_click(ui->node_none);
    ui_type(ui->alpha_disp, c.weight);
    const std::vector<std::string> shown = run_button();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("ORLAN++ has finished running.\n", 0), 0u) << shown[0];
    ASSERT_NE(ui->progress.chart, nullptr);
    EXPECT_STREQ(ui->progress.chart->measure(), c.name);
    EXPECT_EQ(ui->progress.chart->last_generation(), 2);
  }
}
