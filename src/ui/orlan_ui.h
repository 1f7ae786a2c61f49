// SPDX-License-Identifier: MIT
// The main window: every parameter of a run in labelled fields, kept in the record `params`
// as soon as the user has entered or chosen it (the Extensions fields are read at the
// launch), and the button that launches the run, which goes on on a thread of its own.
// The window's failures are left in the error channel (orl_error alone) for the event loop to
// show; only the constructor, which has no result to return, throws std::bad_alloc.
#ifndef ORLAN_UI_ORLAN_UI_H
#define ORLAN_UI_ORLAN_UI_H

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Widget.H>

#include <chrono>
#include <string>
#include <thread>

#include "report/report_page.h"
#include "run/launch_extras.h"
#include "run/orlanparams.h"
#include "run/run_simulation.h"
#include "ui/conserved_view.h"
#include "ui/fl_lighter_button.h"
#include "ui/run_progress.h"

class OrlanUI {
 public:
  /* OrlanUI: builds the window with all its widgets in navigation order, every field showing
   * the record's defaults (threads: the processors it may run on, at least 1) and the
   * Extensions fields those of launch_extras. Nothing is shown yet. The first window of the
   * program also starts the toolkit's thread support (Fl::lock). Throws std::bad_alloc when
   * the record cannot be allocated. Cost: one record, 41 widgets. The progress display is
   * made by each launch (RunProgress). */
  OrlanUI();

  /* ~OrlanUI: asks a run still going to stop and handles events until it has ended, then
   * destroys the window with its widgets, the chart window, and releases the record. */
  ~OrlanUI();

  OrlanUI(const OrlanUI&) = delete;
  OrlanUI& operator=(const OrlanUI&) = delete;

  /* show: shows main_window, handing it the toolkit's standard command-line options. */
  void show(int argc, char** argv);

  /* run_sim_btn_cb_i: the launch. Checks the record and the Extensions fields
   * (launch_check, launch_check_extras; when resuming only the threads and the Extensions
   * fields a resumed run may change; a refusal is left in the error channel for the event
   * loop to show), shows the advisory box when "Frequency of Output" does not divide "Number
   * of Generations", sets the title "ORLAN++ is running" and starts the run (or the resumed
   * run) on a thread of its own (on this one when no thread can be started); the event loop
   * goes on. During the run every other widget is
   * inactive, the button reads "Stop" and the progress display follows the run; pressed
   * then, it asks the run to stop after its current generation (the button is then inactive
   * until the run ends). Once the run has ended the window is as before the run (a resume's
   * fields unlocked), the outcome is pending for the event loop, and when the window was
   * closed during the run, every window is hidden so that the event loop ends. Reads neither
   * argument. */
  void run_sim_btn_cb_i(Fl_Button* button, void* data);

  /* resume: takes the checkpoint at path for the next launch: fills every field from it and
   * locks those a resumed run takes from its checkpoint (all but "Number of Threads", "Time
   * Limit (s)" and "Checkpoint every"). A checkpoint that cannot be read is shown in an alert
   * box (checkpoint_read's message), the window left as it was. Cost: checkpoint_read's. */
  void resume(const char* path);

  /* forget_resume: unlocks the fields and launches new runs again. */
  void forget_resume();

  /* score: scores the alignment file at path with the networks, measure, weight, node
   * similarity and output directory of the window (launch_check_evaluate, launch_evaluate)
   * on a thread of its own, as the run; the statistics, as the batch tool's --evaluate prints
   * them, or the refusal become the pending outcome. With an output directory the files are
   * "<name>_scored_final_stats.txt" and "<name>_scored_final_visualize.sif", never a run's
   * own, and the outcome ends with the lines "Statistics saved to %s" and "Common conserved
   * subgraph saved to %s". */
  void score(const char* path);

  /* scored: 1 when the pending outcome is a scoring's, else 0. */
  int scored() const { return job_ == JOB_SCORE; }

  /* show_conserved: opens the picture of the last run's conserved subnetwork (its largest
   * component, from the files of the record's output prefix) in `conserved`; what prevents
   * it (no conserved edge, a file that cannot be read) is shown in an alert box and the
   * error channel cleared. Cost: ConservedView::open's. */
  void show_conserved();

  /* write_report: the report page of the last run (report_page_write with the settings that
   * run was launched or resumed with, its duration and the chart's points), then a message
   * box "Report page saved to %s" that says how to open it; a page that cannot be written is
   * shown in an alert box (report_page_write's message) and the error channel cleared.
   * Cost: report_page_write's. */
  void write_report();

  /* write_scored_report: the report page of the last scoring, "<name>_scored_report.html"
   * beside its files, with the alignment it scored (as write_report; nothing when it wrote no
   * files, having no output directory). */
  void write_scored_report();

  /* scored_files: 1 when the last scoring wrote its files (an output directory was given). */
  int scored_files() const { return job_ == JOB_SCORE && params->output_file_prefix != nullptr; }

  /* keep_result: keeps summary, the text of the last run's result box, for show_result, and
   * makes "Last Result..." active. */
  void keep_result(const char* summary);

  /* show_result: the result box of the last run again (result_box_show with its summary and
   * the scores of its files), and what its buttons ask for; nothing before a run has ended.
   * Cost: the time the user keeps it open. */
  void show_result();

  /* last_prefix: the output prefix of the last run launched or resumed ("" before any). */
  const char* last_prefix() const {
    return job_params_.params.output_file_prefix ? job_params_.params.output_file_prefix : "";
  }

  /* running: 1 while a launched run (or scoring) executes, else 0. */
  int running() const { return run_going; }

  Fl_Double_Window* main_window;
  Fl_Button* load_graph1_btn;
  Fl_Input* load_graph1_disp;
  Fl_Button* load_graph2_btn;
  Fl_Input* load_graph2_disp;
  Fl_Button* output_dir_btn;
  Fl_Input* output_dir_disp;
  Fl_Input* output_prefix_disp;
  Fl_Group* edge_group;
  Fl_Light_Button* edge_s3;
  Fl_Light_Button* edge_ec;
  Fl_Light_Button* edge_ics;
  Fl_Group* node_group;
  Fl_Light_Button* node_none;
  Fl_Lighter_Button* node_m;
  Fl_Input* node_m_disp;
  Fl_Float_Input* alpha_disp;
  Fl_Group* init_pop_group;
  Fl_Light_Button* init_pop_none;
  Fl_Lighter_Button* init_pop_file;
  Fl_Input* init_pop_file_disp;
  Fl_Int_Input* pop_size_disp;
  Fl_Int_Input* num_gens_disp;
  Fl_Float_Input* frac_elite_disp;
  Fl_Int_Input* n_threads_disp;
  Fl_Int_Input* freq_output_disp;
  Fl_Button* run_sim_btn;
  Fl_Group* extensions_group;
  Fl_Float_Input* time_limit_disp;
  Fl_Input* refine_disp;
  Fl_Int_Input* checkpoint_every_disp;
  Fl_Button* resume_btn;
  Fl_Lighter_Button* node_pairs;
  Fl_Input* node_pairs_disp;
  Fl_Button* score_btn;
  Fl_Button* result_btn;  // "Last Result...", active once a run has ended
  orlanparams* params;
  RunProgress progress;     // the progress bar and chart of the current or last run
  ConservedView conserved;  // the picture of the last run's conserved subnetwork

 private:
  void build_required();
  void build_optional();
  void build_advanced();
  void build_edge_group();
  void build_node_group();
  void build_init_pop_group();
  void build_ga_options();
  void build_extensions();

  void store_field(Fl_Input* field, char** slot);
  void set_inputs_active(int active);
  void request_stop();
  void choose_file(const char* title, Fl_Input* field, char** slot);
  void set_field(Fl_Input* field, const char* text);
  void fill_from(const run_params* s);
  void set_resume_lock(int locked);
  void forget_pairs();
  void take_pairs();
  int check_extras();
  void start_job(int job);
  void work();
  void job_ended();
  void show_report(const report_job* job);
  void scored_summary();
  static void cb_job_ended(void* self);

  // One static callback per widget; each finds its OrlanUI through the window's user data.
  static OrlanUI* owner(Fl_Widget* widget);
  static void cb_main_window(Fl_Widget* w, void* v);
  static void cb_load_graph1_btn(Fl_Widget* w, void* v);
  static void cb_load_graph1_disp(Fl_Widget* w, void* v);
  static void cb_load_graph2_btn(Fl_Widget* w, void* v);
  static void cb_load_graph2_disp(Fl_Widget* w, void* v);
  static void cb_output_dir_btn(Fl_Widget* w, void* v);
  static void cb_output_dir_disp(Fl_Widget* w, void* v);
  static void cb_output_prefix_disp(Fl_Widget* w, void* v);
  static void cb_edge_s3(Fl_Widget* w, void* v);
  static void cb_edge_ec(Fl_Widget* w, void* v);
  static void cb_edge_ics(Fl_Widget* w, void* v);
  static void cb_node_none(Fl_Widget* w, void* v);
  static void cb_node_m(Fl_Widget* w, void* v);
  static void cb_node_m_disp(Fl_Widget* w, void* v);
  static void cb_alpha_disp(Fl_Widget* w, void* v);
  static void cb_init_pop_none(Fl_Widget* w, void* v);
  static void cb_init_pop_file(Fl_Widget* w, void* v);
  static void cb_init_pop_file_disp(Fl_Widget* w, void* v);
  static void cb_pop_size_disp(Fl_Widget* w, void* v);
  static void cb_num_gens_disp(Fl_Widget* w, void* v);
  static void cb_frac_elite_disp(Fl_Widget* w, void* v);
  static void cb_n_threads_disp(Fl_Widget* w, void* v);
  static void cb_freq_output_disp(Fl_Widget* w, void* v);
  static void cb_time_limit_disp(Fl_Widget* w, void* v);
  static void cb_refine_disp(Fl_Widget* w, void* v);
  static void run_sim_btn_cb(Fl_Widget* w, void* v);
  static void cb_resume_btn(Fl_Widget* w, void* v);
  static void cb_node_pairs(Fl_Widget* w, void* v);
  static void cb_node_pairs_disp(Fl_Widget* w, void* v);
  static void cb_score_btn(Fl_Widget* w, void* v);
  static void cb_result_btn(Fl_Widget* w, void* v);

  void cb_load_graph1_btn_i();
  void cb_load_graph2_btn_i();
  void cb_output_dir_btn_i();
  void cb_node_none_i();
  void cb_node_m_i();
  void cb_node_m_disp_i();
  void cb_init_pop_none_i();
  void cb_init_pop_file_i();
  void cb_init_pop_file_disp_i();
  void cb_main_window_i();

  void cb_node_pairs_i();

  // Settings of a run with texts of their own, which later edits of the record leave alone.
  struct kept_params {
    std::string texts[6];
    run_params params{};
  };
  static void keep_params(const run_params* from, kept_params* into);

  // What the worker thread does.
  enum { JOB_NONE = 0, JOB_RUN = 1, JOB_RESUME = 2, JOB_SCORE = 3 };

  int run_going;                  // 1 from the launch until the main thread has seen the job end
  int close_pending;              // 1 once the window was closed during the run
  int job_;                       // the job of the current or last launch
  std::thread worker_;            // the current job's thread, joined once it has ended
  int abandoned_;                 // the job's result: 1 when refused or abandoned
  run_settings settings_;         // a run's, its texts the record's
  launch_extras extras_;          // the Extensions fields at the launch
  run_resume_controls controls_;  // a resumed run's
  std::string resume_path_;       // the checkpoint to resume, "" for a new run
  std::string score_path_;        // the alignment to score
  kept_params resumed_;           // the settings of the checkpoint to resume
  kept_params job_params_;        // the settings of the last run launched or resumed
  std::chrono::steady_clock::time_point job_start_;
  double job_seconds_ = 0.0;  // how long the last job took
  std::string last_summary_;  // the last run's result box text, "" before one
  int refine_auto_ = 1;       // 1 until "Refine (s)" is edited: it then follows the time
                              // limit, showing the share the limit gives the refinement
};

#endif
