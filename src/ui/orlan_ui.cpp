// SPDX-License-Identifier: MIT
#include "ui/orlan_ui.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "align/carrier.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "control/param_table.h"
#include "control/run_stop.h"
#include "report/report_page.h"
#include "report/report_scores.h"
#include "run/field_value.h"
#include "run/launch.h"
#include "run/run_settings.h"
#include "ui/result_box.h"

namespace {

// Frames the label above on the right (the three main sections).
Fl_Group* engraved_group(int x, int y, int w, int h, const char* label) {
  // A group becomes the toolkit's current group as soon as it is constructed, so every widget
  // created after this call lands inside it until its end() is called. Each caller therefore has
  // to call end() itself, or the next section would be nested in this one.
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(FL_ENGRAVED_BOX);
  g->align(FL_ALIGN_TOP | FL_ALIGN_RIGHT);
  return g;
}

// Frames the label above on the left (the sub-sections).
Fl_Group* embossed_group(int x, int y, int w, int h, const char* label) {
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(FL_EMBOSSED_BOX);
  g->align(FL_ALIGN_TOP | FL_ALIGN_LEFT);
  return g;
}

// Turns a button into a radio button and sets its first state. value() does not run the callback,
// so lighting a button here stores nothing in the parameter record.
template <class Button>
Button* radio(Button* b, int on) {
  b->type(FL_RADIO_BUTTON);
  b->value(on);
  return b;
}

// The input keeps its own copy of text, so callers may pass the c_str() of a temporary string. The
// toolkit keeps only the pointer of a tooltip, as it does for a label, so tooltip must outlive the
// widget; the callers pass literals.
template <class Field>
Field* field(Field* f, const char* tooltip, const char* text) {
  f->tooltip(tooltip);
  f->value(text);
  return f;
}

// Handed to launch_check as its way of showing advice. The text goes through "%s" so that a
// percent sign in it is printed and not read as a format.
void show_advisory(const char* text, void*) { fl_message("%s", text); }

// The label of the field of the parameter called name, from the parameter table.
const char* field_label(const char* name) { return param_named(name)->field; }

// A default as its field shows it.
std::string shown_int(int value) { return std::to_string(value); }
// "%g" keeps six significant digits, which hides the noise of a float widened to double: 0.7f is
// about 0.699999988 and shows as 0.7. Large values turn to exponent form, so 2000000 shows as
// 2e+06.
std::string shown_number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

// The window and a worker thread share the toolkit from the first window on: the main thread
// holds the toolkit's lock but while it waits for events (Fl::wait releases it).
void start_thread_support() {
  // The static makes the first call take the lock and later calls do nothing, so a second window
  // in the same program does not lock again. The first Fl::lock also switches on the thread
  // support that Fl::awake needs.
  static const int started = Fl::lock();
  (void)started;
}

// What the run maximises, as the chart names it: the edge measure alone, the node similarity
// alone (weight 0), or their weighted sum.
void measure_name(const orlanparams* p, char* text, size_t size) {
  // Without a node similarity the weight has no part in the name, so that case is tested before
  // the weight is. With the tag S3 and a weight of 0.7 beside a node similarity, the text is
  // "score (0.7 S3 + 0.3 node similarity)". A text longer than size is cut, still terminated.
  const char* edge = carrier_measure_tag(p->edge_optimizing_measure);
  const float alpha = p->edge_node_weight;
  if ((!p->node_optimizing_measure && !p->similarity_pairs_file) || alpha == 1.0f)
    snprintf(text, size, "%s", edge);
  else if (alpha == 0.0f)
    snprintf(text, size, "%s", "node similarity");
  else
    snprintf(text, size, "score (%g %s + %g node similarity)", static_cast<double>(alpha), edge,
             static_cast<double>(1.0f - alpha));
}

}  // namespace

// Builds the window from top to bottom. The record comes first because the fields take their
// starting texts from it, then thread support, then the widgets, which join main_window as they
// are created until its end(). The sections add themselves to whatever group is current, so the
// build calls must stay between the creation of the window and that end().
OrlanUI::OrlanUI()
    : params(orlanparams_create()),
      run_going(0),
      close_pending(0),
      job_(JOB_NONE),
      abandoned_(0),
      settings_(),
      controls_{0, 0.0, 0, nullptr} {
  // Thrown before any widget exists, so nothing has to be undone; main catches it and reports the
  // lack of memory.
  if (!params) throw std::bad_alloc();
  start_thread_support();
  main_window = new Fl_Double_Window(644, 750, "ORLAN++");
  // owner() and cb_main_window find their way back to this object through the window's user data.
  // The callback is set below without a data argument, which leaves this pointer in place.
  main_window->user_data(this);
  main_window->callback(cb_main_window);
  build_required();
  build_optional();
  build_advanced();
  run_sim_btn = new Fl_Button(5, 577, 265, 29, "Run ORLAN++");
  run_sim_btn->callback(run_sim_btn_cb);
  build_extensions();
  main_window->end();
  // With the window as its own resizable, the toolkit scales all its children in proportion. The
  // minimum size below bounds how far they can shrink.
  main_window->resizable(main_window);
  main_window->size_range(560, 530);
}

// A job still going uses this object and its record from the worker thread, so both must outlive
// it. The loop keeps handling events because run_going is cleared by job_ended, which arrives as
// an awake call; that also joins the thread, and destroying a thread that is still joinable would
// end the program. Deleting the window deletes the widgets in it.
OrlanUI::~OrlanUI() {
  if (run_going) {
    run_stop_request(RUN_STOP_INTERRUPTED);
    while (run_going) Fl::wait();
  }
  delete main_window;
  orlanparams_delete(params);
}

void OrlanUI::show(int argc, char** argv) { main_window->show(argc, argv); }

// The picture and the page are those of the last run, whose settings were kept at its
// launch: a resumed run takes them from its checkpoint, not from the record.
void OrlanUI::show_conserved() {
  // The job only borrows its texts: they belong to job_params_, which keep_params filled, so later
  // edits of the fields do not change which networks are drawn.
  const run_params& s = job_params_.params;
  const draw_job job{last_prefix(),
                     s.source_graph_file ? s.source_graph_file : "",
                     s.target_graph_file ? s.target_graph_file : "",
                     s.edge_optimizing_measure,
                     1,
                     nullptr,
                     nullptr};
  if (conserved.open(&job) != 0) fl_alert("%s", orl_errstr);
  // Clears the outcome that a failed open leaves behind. The alert has already shown it, and the
  // event loop would otherwise show any pending outcome again.
  orl_outcome_clear();
}

void OrlanUI::write_report() {
  // The trace handed out by the progress display is owned here; the guard deletes it once
  // show_report has returned, so the page must be complete by then.
  orl_guard<score_trace, score_trace_delete> trace(progress.trace());
  const report_job job{last_prefix(), &job_params_.params, nullptr, job_seconds_, trace.get()};
  show_report(&job);
}

void OrlanUI::write_scored_report() {
  // A scoring without an output name wrote no files, so there is no page to put beside them.
  // Otherwise the prefix is the one score() extended, and the page gets names of its own:
  // "out/run_scored" leads to "out/run_scored_report.html".
  if (!params->output_file_prefix) return;
  run_settings s;
  launch_settings(params, &s);
  const report_job job{params->output_file_prefix, &s, score_path_.c_str(), job_seconds_, nullptr};
  show_report(&job);
}

// The page of job, then where it went, or why it could not be written.
void OrlanUI::show_report(const report_job* job) {
  if (report_page_write(job) != 0) {
    fl_alert("%s", orl_errstr);
  } else {
    const std::string page = std::string(job->output_prefix) + "_report.html";
    fl_message(
        "Report page saved to %s\n\nOpen it in any web browser (double-click it in the "
        "file manager); it needs no network.",
        page.c_str());
  }
  orl_outcome_clear();
}

// Copies settings so that they no longer depend on the texts of their source. The plain assignment
// copies the pointers too, so each is then aimed at a string owned by into. A null stays null and
// does not become an empty text, since null is how the settings say that a file was not given. A
// kept_params must be filled through this method: a memberwise copy would point into the strings
// of the other object.
void OrlanUI::keep_params(const run_params* from, kept_params* into) {
  const char* const texts[6] = {from->source_graph_file,           from->target_graph_file,
                                from->initial_population_file,     from->output_file_prefix,
                                from->node_matrix_comparison_file, from->similarity_pairs_file};
  into->params = *from;
  const char** slots[6] = {
      &into->params.source_graph_file,           &into->params.target_graph_file,
      &into->params.initial_population_file,     &into->params.output_file_prefix,
      &into->params.node_matrix_comparison_file, &into->params.similarity_pairs_file};
  for (int k = 0; k < 6; k++) {
    into->texts[k] = texts[k] ? texts[k] : "";
    *slots[k] = texts[k] ? into->texts[k].c_str() : nullptr;
  }
  // The checkpoint path is not among the texts copied above, so its pointer would still belong to
  // the source and could outlive it.
  into->params.checkpoint_path = nullptr;
}

void OrlanUI::build_required() {
  Fl_Group* required = engraved_group(5, 20, 635, 147, "Required");
  load_graph1_btn = new Fl_Button(12, 34, 158, 23, field_label("network1"));
  load_graph1_btn->callback(cb_load_graph1_btn);
  load_graph1_disp = field(new Fl_Input(175, 33, 460, 24), "Network with fewer nodes.", "");
  load_graph1_disp->callback(cb_load_graph1_disp);
  load_graph2_btn = new Fl_Button(12, 68, 158, 23, field_label("network2"));
  load_graph2_btn->callback(cb_load_graph2_btn);
  load_graph2_disp = field(new Fl_Input(175, 67, 460, 24), "Network with more nodes.", "");
  load_graph2_disp->callback(cb_load_graph2_disp);
  output_dir_btn = new Fl_Button(12, 103, 158, 23, field_label("output_dir"));
  output_dir_btn->callback(cb_output_dir_btn);
  output_dir_disp = field(new Fl_Input(175, 101, 460, 24),
                          "Directory where alignment results will be stored.", "");
  output_dir_disp->callback(cb_output_dir_disp);
  output_prefix_disp = field(new Fl_Input(175, 135, 460, 24, field_label("output_name")),
                             "Prefix of output file names.", "");
  output_prefix_disp->callback(cb_output_prefix_disp);
  required->end();
}

void OrlanUI::build_optional() {
  Fl_Group* optional = engraved_group(5, 189, 635, 166, "Optional");
  build_edge_group();
  build_node_group();
  alpha_disp = field(new Fl_Float_Input(11, 324, 66, 24, field_label("alpha")),
                     "Contribution of edge vs. node conservation. 1 = edge conservation "
                     "only. 0 = node conservation only.",
                     shown_number(params->edge_node_weight).c_str());
  alpha_disp->align(FL_ALIGN_RIGHT);
  alpha_disp->callback(cb_alpha_disp);
  optional->end();
}

void OrlanUI::build_edge_group() {
  edge_group = embossed_group(10, 214, 625, 38, field_label("measure"));
  // S3 is lit without its callback being run, so the window agrees with the record only while S3
  // is also the measure a new record starts with. Change the two together.
  edge_s3 = radio(new Fl_Light_Button(16, 221, 45, 24, "S3"), 1);
  edge_s3->callback(cb_edge_s3);
  edge_ec = radio(new Fl_Light_Button(69, 221, 45, 24, "EC"), 0);
  edge_ec->callback(cb_edge_ec);
  edge_ics = radio(new Fl_Light_Button(122, 221, 45, 24, "ICS"), 0);
  edge_ics->callback(cb_edge_ics);
  edge_group->end();
}

void OrlanUI::build_node_group() {
  node_group = embossed_group(10, 276, 625, 42, "Measure of Node Conservation");
  node_none = radio(new Fl_Light_Button(18, 283, 56, 26, "None"), 1);
  node_none->callback(cb_node_none);
  // A lighter button and not a plain light button, so that a click on the lit button opens the
  // file chooser again and another file can be picked.
  node_m = radio(new Fl_Lighter_Button(79, 283, 180, 26, "Node Similarity File"), 0);
  node_m->callback(cb_node_m);
  node_m_disp = field(new Fl_Input(264, 283, 366, 27),
                      "To optimize node conservation, include file with pairwise node "
                      "similarities.",
                      "");
  node_m_disp->callback(cb_node_m_disp);
  node_group->end();
}

void OrlanUI::build_advanced() {
  Fl_Group* advanced = engraved_group(5, 378, 635, 190, "Advanced (see manual)");
  build_init_pop_group();
  build_ga_options();
  Fl_Group* parallel = embossed_group(325, 466, 308, 35, "Parallelization Options");
  n_threads_disp = field(new Fl_Int_Input(330, 472, 61, 24, field_label("threads")),
                         "Automatically set to maximum possible value. Decreasing this value "
                         "will slow down computation.",
                         shown_int(params->number_of_threads).c_str());
  n_threads_disp->align(FL_ALIGN_RIGHT);
  n_threads_disp->callback(cb_n_threads_disp);
  parallel->end();
  Fl_Group* output = embossed_group(325, 522, 308, 35, "Output Options");
  freq_output_disp = field(new Fl_Int_Input(330, 528, 61, 24, field_label("output_frequency")),
                           "0 = only output final alignment. Set to k to output best "
                           "alignment every n/k generations.",
                           shown_int(params->output_frequency).c_str());
  freq_output_disp->align(FL_ALIGN_RIGHT);
  freq_output_disp->callback(cb_freq_output_disp);
  output->end();
  advanced->end();
}

void OrlanUI::build_init_pop_group() {
  init_pop_group = embossed_group(11, 400, 625, 41, field_label("initial_population"));
  init_pop_none = radio(new Fl_Light_Button(16, 410, 62, 24, "None"), 1);
  init_pop_none->callback(cb_init_pop_none);
  init_pop_file = radio(new Fl_Lighter_Button(81, 410, 70, 24, "File"), 0);
  init_pop_file->callback(cb_init_pop_file);
  init_pop_file_disp = field(new Fl_Input(156, 410, 475, 25),
                             "To customize initial population, select file containing the "
                             "list of alignments to be included.",
                             "");
  init_pop_file_disp->callback(cb_init_pop_file_disp);
  init_pop_group->end();
}

void OrlanUI::build_ga_options() {
  Fl_Group* ga = embossed_group(12, 466, 308, 92, "Genetic Algorithm Options");
  pop_size_disp = field(new Fl_Int_Input(252, 474, 63, 22, field_label("population_size")),
                        "The larger the value, the better. 15,000 is recommended. If the "
                        "process takes too long, try decreasing this value.",
                        shown_int(params->population_size).c_str());
  pop_size_disp->callback(cb_pop_size_disp);
  num_gens_disp = field(new Fl_Int_Input(252, 502, 63, 22, field_label("generations")),
                        "The larger the value, the better. 2,000 is recommended. If the "
                        "process takes too long, try decreasing this value.",
                        shown_int(params->number_of_generations).c_str());
  num_gens_disp->callback(cb_num_gens_disp);
  frac_elite_disp = field(new Fl_Float_Input(252, 529, 63, 22, field_label("elite_fraction")),
                          "Fraction of the population that survives from one generation to "
                          "the next. 0.5 is recommended.",
                          shown_number(params->fraction_elite).c_str());
  frac_elite_disp->callback(cb_frac_elite_disp);
  ga->end();
}

// Below the run button: the controls the batch tool has beyond the window's first fields.
void OrlanUI::build_extensions() {
  // The time limit, refinement and checkpoint fields have no place in the parameter record. They
  // start from the defaults of launch_extras and are read from their texts by check_extras when
  // the run button is pressed.
  const launch_extras none;
  extensions_group = engraved_group(5, 630, 635, 114, "Extensions");
  time_limit_disp =
      field(new Fl_Float_Input(11, 640, 66, 24, field_label("time_limit")),
            "Seconds after which the search stops at the end of its generation and writes the "
            "final files. 0 = no limit. Unless Refine says otherwise, 90% of the limit goes to "
            "the refinement.",
            shown_number(none.time_limit).c_str());
  time_limit_disp->align(FL_ALIGN_RIGHT);
  // Calls back at every keystroke, so that the refinement field follows the limit while it is
  // typed. The fields that store into the record keep the toolkit's default and call back when the
  // user leaves them.
  time_limit_disp->when(FL_WHEN_CHANGED);
  time_limit_disp->callback(cb_time_limit_disp);
  refine_disp = field(new Fl_Input(185, 640, 66, 24, field_label("refine_seconds")),
                      "Seconds of local search that improve the best alignment after the "
                      "search (within the time limit when both are given); P% gives P per "
                      "cent of the time limit (90% is recommended). 0 = none. While it is not "
                      "edited it shows the share a time limit gives it.",
                      shown_number(none.refine_seconds).c_str());
  refine_disp->align(FL_ALIGN_RIGHT);
  // The first keystroke here ends the automatic share. Texts set by the program do not count as
  // edits, because value() runs no callback.
  refine_disp->when(FL_WHEN_CHANGED);
  refine_disp->callback(cb_refine_disp);
  checkpoint_every_disp =
      field(new Fl_Int_Input(325, 640, 66, 24, field_label("checkpoint_every")),
            "Save the whole search state every k generations (and at generation 0) to the "
            "output file name followed by _checkpoint.orl, so that Resume... can continue "
            "it. 0 = no checkpoints.",
            shown_int(none.checkpoint_every).c_str());
  // Has no callback: nothing else depends on it, and its text is read at launch.
  checkpoint_every_disp->align(FL_ALIGN_RIGHT);
  resume_btn = new Fl_Button(528, 640, 105, 24, "Resume...");
  resume_btn->tooltip(
      "Continue the run saved in a checkpoint file: its fields are filled from it and "
      "locked.");
  resume_btn->callback(cb_resume_btn);
  node_pairs = radio(new Fl_Lighter_Button(11, 675, 140, 26, field_label("similarity_pairs")), 0);
  node_pairs->tooltip("Node similarity from a sparse pairs file instead of a similarity file.");
  node_pairs->callback(cb_node_pairs);
  node_pairs_disp = field(new Fl_Input(156, 675, 477, 27),
                          "Sparse node similarity: lines \"name1 name2 value\" in either "
                          "column order; pairs not listed are 0; values above 1 are divided by "
                          "the largest.",
                          "");
  node_pairs_disp->callback(cb_node_pairs_disp);
  score_btn = new Fl_Button(11, 711, 158, 24, "Score Alignment...");
  score_btn->tooltip(
      "Score an alignment file (\"name1 name2\" lines, from any aligner) with the networks, "
      "measure, weight and node similarity above.");
  score_btn->callback(cb_score_btn);
  result_btn = new Fl_Button(175, 711, 158, 24, "Last Result...");
  result_btn->tooltip(
      "Show the box of the last run's result again: its scores, its conserved subnetwork and "
      "its report page.");
  result_btn->callback(cb_result_btn);
  result_btn->deactivate();  // until a run has ended
  extensions_group->end();
}

// When memory runs out the record keeps its old text; the field is set back to it so that
// the window still shows what a launch would use, and the failure is shown like a refusal.
void OrlanUI::store_field(Fl_Input* f, char** slot) {
  if (orlanparams_store_text(slot, f->value()) == 0) return;
  f->value(*slot ? *slot : "");
  orl_error_memory("the text of a field");
}

// Cancelling the chooser leaves both the field and the record as they were. Setting the value of a
// field does not run its callback, so the text has to be stored explicitly.
void OrlanUI::choose_file(const char* title, Fl_Input* f, char** slot) {
  const char* chosen = fl_file_chooser(title, "*", ".", 0);
  if (!chosen) return;
  f->value(chosen);
  store_field(f, slot);
}

// window() gives the window around a widget however deeply it is nested in groups, so this works
// for any widget inside main_window. It does not work for main_window itself, which has no window
// around it; cb_main_window reads the user data directly for that reason.
OrlanUI* OrlanUI::owner(Fl_Widget* widget) {
  return static_cast<OrlanUI*>(widget->window()->user_data());
}

void OrlanUI::cb_load_graph1_btn(Fl_Widget* w, void*) { owner(w)->cb_load_graph1_btn_i(); }
void OrlanUI::cb_load_graph1_btn_i() {
  choose_file("Select Network 1", load_graph1_disp, &params->source_graph_file);
}

void OrlanUI::cb_load_graph1_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->store_field(ui->load_graph1_disp, &ui->params->source_graph_file);
}

void OrlanUI::cb_load_graph2_btn(Fl_Widget* w, void*) { owner(w)->cb_load_graph2_btn_i(); }
void OrlanUI::cb_load_graph2_btn_i() {
  choose_file("Select Network 2", load_graph2_disp, &params->target_graph_file);
}

void OrlanUI::cb_load_graph2_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->store_field(ui->load_graph2_disp, &ui->params->target_graph_file);
}

void OrlanUI::cb_output_dir_btn(Fl_Widget* w, void*) { owner(w)->cb_output_dir_btn_i(); }
void OrlanUI::cb_output_dir_btn_i() {
  const char* chosen = fl_dir_chooser("Select directory", ".", 0);
  if (!chosen) return;
  output_dir_disp->value(chosen);
  store_field(output_dir_disp, &params->output_dir);
}

void OrlanUI::cb_output_dir_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->store_field(ui->output_dir_disp, &ui->params->output_dir);
}

void OrlanUI::cb_output_prefix_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->store_field(ui->output_prefix_disp, &ui->params->output_name);
}

void OrlanUI::cb_edge_s3(Fl_Widget* w, void*) {
  owner(w)->params->edge_optimizing_measure = ORL_MEASURE_S3;
}
void OrlanUI::cb_edge_ec(Fl_Widget* w, void*) {
  owner(w)->params->edge_optimizing_measure = ORL_MEASURE_EC;
}
void OrlanUI::cb_edge_ics(Fl_Widget* w, void*) {
  owner(w)->params->edge_optimizing_measure = ORL_MEASURE_ICS;
}

void OrlanUI::cb_node_none(Fl_Widget* w, void*) { owner(w)->cb_node_none_i(); }
// Drops both kinds of node similarity, in the fields and in the record, so that a file chosen
// earlier cannot take part in a run while "None" is lit.
void OrlanUI::cb_node_none_i() {
  forget_pairs();
  params->node_optimizing_measure = 0;
  node_m_disp->value("");
  orlanparams_clear_text(&params->node_matrix_comparison_file);
}

void OrlanUI::cb_node_m(Fl_Widget* w, void*) { owner(w)->cb_node_m_i(); }
void OrlanUI::cb_node_m_i() {
  // The pairs choice goes first, since the two sources of node similarity exclude each other. The
  // measure is switched on even when the chooser is cancelled, because the button is lit by then
  // and the record has to match it.
  forget_pairs();
  choose_file("Select node comparison matrix", node_m_disp, &params->node_matrix_comparison_file);
  params->node_optimizing_measure = 1;
}

void OrlanUI::cb_node_m_disp(Fl_Widget* w, void*) { owner(w)->cb_node_m_disp_i(); }
void OrlanUI::cb_node_m_disp_i() {
  forget_pairs();
  // Typing a file name selects the button beside it. setonly() changes the lights without running
  // the button's callback, so no file chooser opens while the user is typing.
  node_m->setonly();
  params->node_optimizing_measure = 1;
  store_field(node_m_disp, &params->node_matrix_comparison_file);
}

// "Pairs File" is the third choice of node similarity, in a group of its own: choosing it
// turns the other two off (take_pairs), and they turn it off (forget_pairs).
void OrlanUI::forget_pairs() {
  node_pairs->value(0);
  node_pairs_disp->value("");
  orlanparams_clear_text(&params->similarity_pairs_file);
}

void OrlanUI::take_pairs() {
  node_none->value(0);
  node_m->value(0);
  node_m_disp->value("");
  orlanparams_clear_text(&params->node_matrix_comparison_file);
  // Zero although a node similarity is in use: pairs are recognised by similarity_pairs_file being
  // set, as measure_name does, and this flag stands for the similarity file alone.
  params->node_optimizing_measure = 0;
  node_pairs->value(1);
}

void OrlanUI::cb_node_pairs(Fl_Widget* w, void*) { owner(w)->cb_node_pairs_i(); }
void OrlanUI::cb_node_pairs_i() {
  // The choice is made before the chooser opens, so cancelling it leaves the pairs button lit with
  // whatever file its field held before.
  take_pairs();
  choose_file("Select node similarity pairs file", node_pairs_disp, &params->similarity_pairs_file);
}

void OrlanUI::cb_node_pairs_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->store_field(ui->node_pairs_disp, &ui->params->similarity_pairs_file);
  // An emptied field is no pairs file; the choice is made by a text.
  if (ui->params->similarity_pairs_file && !ui->params->similarity_pairs_file[0])
    orlanparams_clear_text(&ui->params->similarity_pairs_file);
  // Tested after the empty text has been turned into null, so only a real file name switches the
  // other two choices off. take_pairs leaves the text just stored alone.
  if (ui->params->similarity_pairs_file) ui->take_pairs();
}

void OrlanUI::cb_alpha_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->params->edge_node_weight = field_value_float(ui->alpha_disp->value());
}

void OrlanUI::cb_init_pop_none(Fl_Widget* w, void*) { owner(w)->cb_init_pop_none_i(); }
void OrlanUI::cb_init_pop_none_i() {
  init_pop_file_disp->value("");
  orlanparams_clear_text(&params->initial_population_file);
}

void OrlanUI::cb_init_pop_file(Fl_Widget* w, void*) { owner(w)->cb_init_pop_file_i(); }
void OrlanUI::cb_init_pop_file_i() {
  choose_file("Select initial population file", init_pop_file_disp,
              &params->initial_population_file);
}

void OrlanUI::cb_init_pop_file_disp(Fl_Widget* w, void*) { owner(w)->cb_init_pop_file_disp_i(); }
void OrlanUI::cb_init_pop_file_disp_i() {
  // Lights "File" without running its callback, which would open the chooser.
  init_pop_file->setonly();
  store_field(init_pop_file_disp, &params->initial_population_file);
}

void OrlanUI::cb_pop_size_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->params->population_size = field_value_int(ui->pop_size_disp->value());
}

void OrlanUI::cb_num_gens_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->params->number_of_generations = field_value_int(ui->num_gens_disp->value());
}

void OrlanUI::cb_frac_elite_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->params->fraction_elite = field_value_float(ui->frac_elite_disp->value());
}

void OrlanUI::cb_n_threads_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->params->number_of_threads = field_value_int(ui->n_threads_disp->value());
}

void OrlanUI::cb_freq_output_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  ui->params->output_frequency = field_value_int(ui->freq_output_disp->value());
}

// Until the user edits "Refine (s)", it shows what a time limit gives the refinement.
void OrlanUI::cb_time_limit_disp(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  if (!ui->refine_auto_) return;
  double limit = 0.0;
  // A text that launch_read_seconds does not accept counts as no limit, and the refinement falls
  // back to 0. With a share of 0.9 an accepted text shows "90%". The temporary string below lives
  // until value() has copied it.
  const bool limited = launch_read_seconds(ui->time_limit_disp->value(), &limit) == 0;
  char share[16];
  snprintf(share, sizeof share, "%g%%", LAUNCH_REFINE_SHARE * 100.0);
  ui->refine_disp->value(limited ? share : shown_number(0.0).c_str());
}

// From here on cb_time_limit_disp leaves the field alone, so a refinement the user typed is not
// overwritten by a later change of the limit.
void OrlanUI::cb_refine_disp(Fl_Widget* w, void*) { owner(w)->refine_auto_ = 0; }

void OrlanUI::run_sim_btn_cb(Fl_Widget* w, void* v) {
  owner(w)->run_sim_btn_cb_i(static_cast<Fl_Button*>(w), v);
}

// One button with three jobs: during a run it asks for a stop, with a checkpoint loaded it resumes
// it, and otherwise it starts a new run. A failed check returns before start_job, so the inputs
// stay active and the user can correct the field and press again.
void OrlanUI::run_sim_btn_cb_i(Fl_Button*, void*) {
  if (run_going) {
    request_stop();
    return;
  }
  progress.clear_note();
  if (!resume_path_.empty()) {
    if (launch_check_threads(params) != 0 || check_extras() != 0) return;
    // A resumed run takes only these three controls from the window; set_resume_lock leaves
    // exactly their fields open for editing. They start from a fresh value so that nothing remains
    // from an earlier resume.
    controls_ = run_resume_controls{};
    controls_.threads = params->number_of_threads;
    controls_.time_limit = extras_.time_limit;
    controls_.checkpoint_every = extras_.checkpoint_every;
    // The picture and the report page describe the run through job_params_, so it gets the
    // settings of the checkpoint, kept in resumed_ since the checkpoint itself was deleted after
    // loading.
    keep_params(&resumed_.params, &job_params_);
    main_window->label("ORLAN++ is running");
    start_job(JOB_RESUME);
    return;
  }
  if (launch_check(params, show_advisory, nullptr) != 0 || check_extras() != 0) return;
  // The extras are laid over the settings made from the record, so this order matters. settings_
  // is a member and not a local because the worker reads it after this method has returned.
  launch_settings(params, &settings_);
  launch_extras_apply(&extras_, &settings_);
  keep_params(&settings_, &job_params_);
  main_window->label("ORLAN++ is running");
  start_job(JOB_RUN);
}

int OrlanUI::check_extras() {
  return launch_check_extras(time_limit_disp->value(), refine_disp->value(),
                             checkpoint_every_disp->value(), &extras_);
}

void OrlanUI::score(const char* path) {
  progress.clear_note();
  if (launch_check_evaluate(params) != 0) {
    // Set although no job starts, so that job_ names the refused scoring and not an earlier run.
    job_ = JOB_SCORE;
    return;
  }
  // The files of a run in the same place keep theirs: a scoring writes under names of its
  // own beside them.
  if (params->output_file_prefix) {
    // For an output prefix "out/run" the scoring writes under "out/run_scored". The longer name is
    // stored in the record itself, which is where the worker, scored_summary and
    // write_scored_report all take it from.
    const std::string own = std::string(params->output_file_prefix) + "_scored";
    if (orlanparams_store_text(&params->output_file_prefix, own.c_str()) != 0) {
      orl_error_memory("file name");
      job_ = JOB_SCORE;
      return;
    }
  }
  // Kept as a string of its own: the worker reads it later, and write_scored_report again after
  // the job, when the caller's pointer may no longer hold this path.
  score_path_ = path;
  main_window->label("ORLAN++ is running");
  start_job(JOB_SCORE);
}

// The job runs on its own thread; the window learns of its progress through the progress
// display and of its end through cb_job_ended, both by way of the toolkit's awake calls.
void OrlanUI::start_job(int job) {
  // All state the worker reads is set before the thread exists, so it needs no lock. run_going
  // must be 1 by then too, since job_ended, which clears it, can follow at once.
  job_ = job;
  job_start_ = std::chrono::steady_clock::now();
  run_going = 1;
  close_pending = 0;
  abandoned_ = 0;
  // The record must not change under the worker, which reads it directly during a scoring, so the
  // fields are closed until job_ended.
  set_inputs_active(0);
  // A scoring cannot be stopped, so its button is switched off; for a run or a resumed run the
  // same button becomes "Stop".
  if (job == JOB_SCORE) {
    run_sim_btn->deactivate();
  } else {
    char measure[96];
    // The record serves for a resumed run as well, because fill_from has written the checkpoint's
    // measure and weight into it through the fields.
    measure_name(params, measure, sizeof measure);
    run_sim_btn->label("Stop");
    // A resumed run keeps the time limit of its checkpoint unless the field gives one.
    const run_params& s = job_params_.params;
    // With 600 seconds in the checkpoint, a field of 0 keeps 600 and a field of 120 gives 120.
    const double limit =
        job == JOB_RESUME && controls_.time_limit > 0 ? controls_.time_limit : s.time_limit;
    progress.begin(main_window, run_sim_btn, params->number_of_generations, measure,
                   progress_budget{limit, s.refine_seconds});
  }
  try {
    worker_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    work();  // no thread to be had: the job runs here, the window waiting for it
  }
}

// On the worker thread: the job, then word of its end (the last the thread does).
void OrlanUI::work() {
  if (job_ == JOB_RUN)
    abandoned_ = launch_run_settings(&settings_);
  else if (job_ == JOB_RESUME)
    abandoned_ = launch_resume(resume_path_.c_str(), &controls_);
  else
    abandoned_ = launch_evaluate(params, score_path_.c_str());
  // Queues job_ended for the main thread, which alone may touch the widgets. Nothing may follow
  // this call that uses the object. When the job ran on the main thread for want of another, the
  // call is queued just the same and handled by a later wait.
  Fl::awake(cb_job_ended, this);
}

// The statistics of the scoring, then where its files went, as the batch tool's log says it.
void OrlanUI::scored_summary() {
  // Marks the outcome as pending, which makes orlan_show_outcome display the statistics after the
  // current wait. Without an output name no files were written, so the lines about them are left
  // out.
  orlandonep = 1;
  if (!params->output_file_prefix) return;
  const std::string prefix = params->output_file_prefix;
  const std::string saved = "Statistics saved to " + prefix + "_final_stats.txt\n" +
                            "Common conserved subgraph saved to " + prefix +
                            "_final_visualize.sif\n";
  // Appends behind the statistics already in the buffer. The size passed is what remains,
  // terminator included, so a long prefix gets cut and cannot run past the end. The sizeof relies
  // on orl_finalstr being declared as an array.
  const size_t used = strlen(orl_finalstr);
  snprintf(orl_finalstr + used, sizeof orl_finalstr - used, "%s", saved.c_str());
}

void OrlanUI::cb_job_ended(void* self) { static_cast<OrlanUI*>(self)->job_ended(); }

void OrlanUI::job_ended() {
  // There is nothing to join when the job ran on the main thread. Otherwise the join makes sure
  // that abandoned_ and the outcome, both written by the worker, are complete before they are read
  // below.
  if (worker_.joinable()) worker_.join();
  job_seconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - job_start_).count();
  if (job_ == JOB_SCORE) {
    if (!abandoned_) scored_summary();
  } else {
    progress.end();
    run_sim_btn->label("Run ORLAN++");
  }
  run_sim_btn->activate();
  set_inputs_active(1);
  // The checkpoint has been used, so its lock is lifted and the next press of the button starts a
  // new run. set_inputs_active above reopens only the sections; the locked fields inside them keep
  // their own inactive state until this call.
  if (job_ == JOB_RESUME) forget_resume();
  run_going = 0;
  if (!close_pending) return;
  // The window was closed during the run: its files are written, so the program ends. An
  // error of the run would otherwise go unseen.
  if (orlandonep == 1 && orlanerrorp == 1) fprintf(stderr, "%s\n", orl_errstr);
  // The event loop goes on while a window is shown, so a chart left open would keep the program
  // alive after the main window has gone.
  if (progress.chart_window) progress.chart_window->hide();
  main_window->hide();
}

void OrlanUI::cb_result_btn(Fl_Widget* w, void*) { owner(w)->show_result(); }

void OrlanUI::keep_result(const char* summary) {
  // A copy, because orlan_show_outcome clears the outcome before the box appears and "Last
  // Result..." may ask for the text much later. A summary that is not empty is also the sign, here
  // and in set_inputs_active, that there is a result to show.
  last_summary_ = summary;
  result_btn->activate();
}

void OrlanUI::show_result() {
  if (last_summary_.empty()) return;
  char scores[256];
  // The scores are read anew from the files of the last run each time the box opens, and a text
  // beyond the buffer's 256 bytes has no room.
  report_scores_text(last_prefix(), scores, sizeof scores);
  const int choice = result_box_show(last_summary_.c_str(), scores);
  if (choice == RESULT_SHOW_CONSERVED) show_conserved();
  if (choice == RESULT_REPORT) write_report();
}

void OrlanUI::cb_resume_btn(Fl_Widget* w, void*) {
  OrlanUI* ui = owner(w);
  // Cancelling this chooser is also the way out of a resume: forget_resume then unlocks the fields
  // for a new run.
  const char* chosen = fl_file_chooser("Select checkpoint to resume", "*.orl", ".", 0);
  if (chosen)
    ui->resume(chosen);
  else
    ui->forget_resume();
}

void OrlanUI::cb_score_btn(Fl_Widget* w, void*) {
  const char* chosen = fl_file_chooser("Select alignment to score", "*", ".", 0);
  if (chosen) owner(w)->score(chosen);
}

void OrlanUI::resume(const char* path) {
  // Opened before anything is changed, so a file that cannot be read leaves the fields, and a
  // checkpoint loaded earlier, as they were.
  checkpoint* c = launch_open_checkpoint(path);
  if (!c) {
    fl_alert("%s", orl_errstr);
    orl_outcome_clear();
    return;
  }
  forget_resume();
  fill_from(&c->settings);
  // Must come before checkpoint_delete, since the texts of these settings belong to the
  // checkpoint. A resume_path_ that is not empty is what marks a resume as chosen, for the run
  // button and for forget_resume.
  keep_params(&c->settings, &resumed_);
  resume_path_ = path;
  checkpoint_delete(c);
  set_resume_lock(1);
}

// Only the lock and the path go. The fields keep the values of the checkpoint, which can then be
// edited and run as a new search.
void OrlanUI::forget_resume() {
  if (resume_path_.empty()) return;
  resume_path_.clear();
  set_resume_lock(0);
}

// As if the user had typed text into the field and left it.
void OrlanUI::set_field(Fl_Input* f, const char* text) {
  // value() alone would change the window and not the record; the callback stores the text and
  // lights the radio button that belongs to the field. A null text empties the field.
  f->value(text ? text : "");
  f->do_callback();
}

// Fills the record by way of the fields, so window and record cannot drift apart. The settings
// must have an output prefix, because a string is built from it without a test for null.
void OrlanUI::fill_from(const run_params* s) {
  set_field(load_graph1_disp, s->source_graph_file);
  set_field(load_graph2_disp, s->target_graph_file);
  // The prefix is the output directory, "/", the output file name.
  const std::string prefix = s->output_file_prefix;
  // Split at the last slash, so a directory with slashes of its own stays whole: "out/net/run"
  // gives the directory "out/net" and the name "run".
  const size_t slash = prefix.rfind('/');
  set_field(output_dir_disp, prefix.substr(0, slash).c_str());
  set_field(output_prefix_disp, prefix.substr(slash + 1).c_str());
  // Any measure other than EC and ICS lights S3. setonly() moves the light and the callback stores
  // the measure; neither does the work of the other.
  Fl_Light_Button* measure = s->edge_optimizing_measure == ORL_MEASURE_EC    ? edge_ec
                             : s->edge_optimizing_measure == ORL_MEASURE_ICS ? edge_ics
                                                                             : edge_s3;
  measure->setonly();
  measure->do_callback();
  // Each branch goes through a callback that also drops the other two choices, so a node
  // similarity entered before the checkpoint was loaded does not remain beside the checkpoint's
  // own.
  if (s->node_matrix_comparison_file) {
    set_field(node_m_disp, s->node_matrix_comparison_file);
  } else if (s->similarity_pairs_file) {
    set_field(node_pairs_disp, s->similarity_pairs_file);
  } else {
    node_none->setonly();
    node_none->do_callback();
  }
  set_field(alpha_disp, shown_number(s->edge_node_weight).c_str());
  if (s->initial_population_file) {
    set_field(init_pop_file_disp, s->initial_population_file);
  } else {
    init_pop_none->setonly();
    init_pop_none->do_callback();
  }
  set_field(pop_size_disp, shown_int(s->population_size).c_str());
  set_field(num_gens_disp, shown_int(s->number_of_generations).c_str());
  // The settings hold a count of elites where the field shows a fraction: 7500 of a population of
  // 15000 gives 0.5. The cast keeps the division from being done in integers, which would give 0
  // for any count below the population size.
  set_field(frac_elite_disp,
            shown_number(static_cast<double>(s->elite_count) / s->population_size).c_str());
  set_field(n_threads_disp, shown_int(s->number_of_threads).c_str());
  set_field(freq_output_disp, shown_int(s->output_frequency).c_str());
  // These fields are set without their callbacks, as no record entry belongs to them. Running the
  // one of the time limit could replace the checkpoint's refinement with the automatic share.
  time_limit_disp->value(shown_number(s->time_limit).c_str());
  refine_disp->value(shown_number(s->refine_seconds).c_str());
  refine_auto_ = 0;  // the checkpoint's refinement, whatever the time limit
  checkpoint_every_disp->value(shown_int(s->checkpoint_every).c_str());
}

// What a resumed run takes from its checkpoint is shown but cannot be changed.
void OrlanUI::set_resume_lock(int locked) {
  // The fields for threads, time limit and checkpoints are left out on purpose: they are the
  // controls run_sim_btn_cb_i passes to a resumed run, so the two lists have to change together.
  // Locking a group locks the buttons and fields in it.
  Fl_Widget* const kept[] = {
      load_graph1_btn, load_graph1_disp,   load_graph2_btn, load_graph2_disp, output_dir_btn,
      output_dir_disp, output_prefix_disp, edge_group,      node_group,       alpha_disp,
      init_pop_group,  pop_size_disp,      num_gens_disp,   frac_elite_disp,  freq_output_disp,
      refine_disp,     node_pairs,         node_pairs_disp, score_btn};
  for (Fl_Widget* w : kept) {
    if (locked)
      w->deactivate();
    else
      w->activate();
  }
}

// Every widget of the window but the run button: the four sections with all they hold
// (Last Result... only once there is one).
void OrlanUI::set_inputs_active(int active) {
  // Only the direct children are switched. Widgets inside a section follow it but keep their own
  // state, so the fields locked for a resume are still locked when their section is activated
  // again.
  for (int i = 0; i < main_window->children(); i++) {
    Fl_Widget* w = main_window->child(i);
    if (w == run_sim_btn) continue;
    if (active)
      w->activate();
    else
      w->deactivate();
  }
  if (active && last_summary_.empty()) result_btn->deactivate();
}

void OrlanUI::request_stop() {
  // This only asks: the run ends in its own time and job_ended then restores the button. Until
  // then the button stays inactive, so the request is not repeated, and cb_main_window_i reads
  // that state as well.
  run_stop_request(RUN_STOP_INTERRUPTED);
  run_sim_btn->deactivate();
  progress.stopping();
}

void OrlanUI::cb_main_window(Fl_Widget* w, void*) {
  static_cast<OrlanUI*>(w->user_data())->cb_main_window_i();
}

// Closing the idle window ends the program, the chart window with it. During a run the
// close asks the run to stop and the program ends once the run has written its files;
// Escape, which the toolkit also sends here, does not end a run.
void OrlanUI::cb_main_window_i() {
  if (!run_going) {
    if (progress.chart_window) progress.chart_window->hide();
    main_window->hide();
    return;
  }
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  // Tells job_ended to end the program once the job is over; start_job clears it for the next one.
  close_pending = 1;
  // The button is inactive when a stop has already been requested and also during a scoring, so
  // closing the window a second time asks for nothing more, and a scoring is left to finish by
  // itself.
  if (run_sim_btn->active()) request_stop();
}
