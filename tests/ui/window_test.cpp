// SPDX-License-Identifier: MIT
// The window as it opens, and what each field and button writes into the record.
// (The test framework comes before the X11 headers, whose macros clash with its names.)
#include "ui_fixture.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "base/orl_alloc.h"
#include "support/orlanparams_defaults.h"
#include "support/processor_mask.h"
#include "support/test_support.h"

namespace {

// Checks the main window in two ways: its widgets against a fixed table, and the effect of clicks
// and typing on both the display and the record in ui->params. The helpers reduce a widget to a
// class name and a look, so that one table row can describe it. Input goes through ui_click and
// ui_type, which deliver their events before they return, so the record can be read on the next
// line. Where a click opens a chooser, a dialog_watch must already be alive and its answer queued,
// as an empty queue means cancel. The tests that make an allocation fail set the failure counter
// back to 0 afterwards.
enum look { plain, engraved, embossed, radio, label_right };

// The positions are window coordinates even for a widget inside a group, since the toolkit does
// not count from the group's corner. A null label or tooltip means that the widget has none, which
// the comparison keeps apart from an empty text.
struct widget_row {
  const char* kind;
  int x, y, w, h;
  const char* label;
  look how;
  const char* tooltip;
};

// A dynamic_cast succeeds for base classes too, so derived classes must be asked about first: with
// Fl_Input at the top, an Fl_Int_Input would be reported as a plain input and its row would fail.
// The "?" matches no row, so a widget of an unexpected kind shows up as a mismatch.
const char* kind_of(Fl_Widget* w) {
  if (dynamic_cast<Fl_Lighter_Button*>(w)) return "Fl_Lighter_Button";
  if (dynamic_cast<Fl_Light_Button*>(w)) return "Fl_Light_Button";
  if (dynamic_cast<Fl_Button*>(w)) return "Fl_Button";
  if (dynamic_cast<Fl_Int_Input*>(w)) return "Fl_Int_Input";
  if (dynamic_cast<Fl_Float_Input*>(w)) return "Fl_Float_Input";
  if (dynamic_cast<Fl_Input*>(w)) return "Fl_Input";
  if (w->as_group()) return "Fl_Group";
  return "?";
}

// A group needs both its box and its exact label alignment to get a look. An engraved box with its
// label at the top left falls through to plain and fails its row, so a change to either property
// is noticed.
look look_of(Fl_Widget* w) {
  if (w->as_group() && w->box() == FL_ENGRAVED_BOX && w->align() == (FL_ALIGN_TOP | FL_ALIGN_RIGHT))
    return engraved;
  if (w->as_group() && w->box() == FL_EMBOSSED_BOX && w->align() == (FL_ALIGN_TOP | FL_ALIGN_LEFT))
    return embossed;
  // The type makes a button a radio button, not its class: "S3" and "Pairs File" are of different
  // classes and both give radio, while "Run ORLAN++" is an ordinary push button and gives plain.
  if (dynamic_cast<Fl_Button*>(w) && w->type() == FL_RADIO_BUTTON) return radio;
  if (dynamic_cast<Fl_Input*>(w) && w->align() == FL_ALIGN_RIGHT) return label_right;
  return plain;
}

// Every widget of the window, depth first: the creation and keyboard navigation order.
void collect(Fl_Group* g, std::vector<Fl_Widget*>& out) {
  for (int i = 0; i < g->children(); i++) {
    // A group goes in before its children. "Required" is therefore widget 1, its seven children
    // are 2 to 8, and "Optional" follows as 9.
    out.push_back(g->child(i));
    if (g->child(i)->as_group()) collect(g->child(i)->as_group(), out);
  }
}

// The place of a row is part of what is tested. A widget added to the window needs its row at the
// same place in the creation order, and the one-based positions after it in the first test move up
// by one.
const widget_row rows[] = {
    {"Fl_Group", 5, 20, 635, 147, "Required", engraved, nullptr},
    {"Fl_Button", 12, 34, 158, 23, "Network 1", plain, nullptr},
    {"Fl_Input", 175, 33, 460, 24, nullptr, plain, "Network with fewer nodes."},
    {"Fl_Button", 12, 68, 158, 23, "Network 2", plain, nullptr},
    {"Fl_Input", 175, 67, 460, 24, nullptr, plain, "Network with more nodes."},
    {"Fl_Button", 12, 103, 158, 23, "Output File Directory", plain, nullptr},
    {"Fl_Input", 175, 101, 460, 24, nullptr, plain,
     "Directory where alignment results will be stored."},
    {"Fl_Input", 175, 135, 460, 24, "Output File Name", plain, "Prefix of output file names."},
    {"Fl_Group", 5, 189, 635, 166, "Optional", engraved, nullptr},
    {"Fl_Group", 10, 214, 625, 38, "Measure of Edge Conservation", embossed, nullptr},
    {"Fl_Light_Button", 16, 221, 45, 24, "S3", radio, nullptr},
    {"Fl_Light_Button", 69, 221, 45, 24, "EC", radio, nullptr},
    {"Fl_Light_Button", 122, 221, 45, 24, "ICS", radio, nullptr},
    {"Fl_Group", 10, 276, 625, 42, "Measure of Node Conservation", embossed, nullptr},
    {"Fl_Light_Button", 18, 283, 56, 26, "None", radio, nullptr},
    {"Fl_Lighter_Button", 79, 283, 180, 26, "Node Similarity File", radio, nullptr},
    {"Fl_Input", 264, 283, 366, 27, nullptr, plain,
     "To optimize node conservation, include file with pairwise node similarities."},
    {"Fl_Float_Input", 11, 324, 66, 24, "Edge-Node Weight", label_right,
     "Contribution of edge vs. node conservation. 1 = edge conservation only. 0 = node "
     "conservation only."},
    {"Fl_Group", 5, 378, 635, 190, "Advanced (see manual)", engraved, nullptr},
    {"Fl_Group", 11, 400, 625, 41, "Initial Population File", embossed, nullptr},
    {"Fl_Light_Button", 16, 410, 62, 24, "None", radio, nullptr},
    {"Fl_Lighter_Button", 81, 410, 70, 24, "File", radio, nullptr},
    {"Fl_Input", 156, 410, 475, 25, nullptr, plain,
     "To customize initial population, select file containing the list of alignments to be "
     "included."},
    {"Fl_Group", 12, 466, 308, 92, "Genetic Algorithm Options", embossed, nullptr},
    {"Fl_Int_Input", 252, 474, 63, 22, "Population Size", plain,
     "The larger the value, the better. 15,000 is recommended. If the process takes too long, "
     "try decreasing this value."},
    {"Fl_Int_Input", 252, 502, 63, 22, "Number of Generations", plain,
     "The larger the value, the better. 2,000 is recommended. If the process takes too long, "
     "try decreasing this value."},
    {"Fl_Float_Input", 252, 529, 63, 22, "Fraction of Elite Members", plain,
     "Fraction of the population that survives from one generation to the next. 0.5 is "
     "recommended."},
    {"Fl_Group", 325, 466, 308, 35, "Parallelization Options", embossed, nullptr},
    {"Fl_Int_Input", 330, 472, 61, 24, "Number of Threads", label_right,
     "Automatically set to maximum possible value. Decreasing this value will slow down "
     "computation."},
    {"Fl_Group", 325, 522, 308, 35, "Output Options", embossed, nullptr},
    {"Fl_Int_Input", 330, 528, 61, 24, "Frequency of Output", label_right,
     "0 = only output final alignment. Set to k to output best alignment every n/k "
     "generations."},
    {"Fl_Button", 5, 577, 265, 29, "Run ORLAN++", plain, nullptr},
    {"Fl_Group", 5, 630, 635, 114, "Extensions", engraved, nullptr},
    {"Fl_Float_Input", 11, 640, 66, 24, "Time Limit (s)", label_right,
     "Seconds after which the search stops at the end of its generation and writes the final "
     "files. 0 = no limit. Unless Refine says otherwise, 90% of the limit goes to the "
     "refinement."},
    {"Fl_Input", 185, 640, 66, 24, "Refine (s)", label_right,
     "Seconds of local search that improve the best alignment after the search (within the "
     "time limit when both are given); P% gives P per cent of the time limit (90% is "
     "recommended). 0 = none. While it is not edited it shows the share a time limit gives "
     "it."},
    {"Fl_Int_Input", 325, 640, 66, 24, "Checkpoint every", label_right,
     "Save the whole search state every k generations (and at generation 0) to the output "
     "file name followed by _checkpoint.orl, so that Resume... can continue it. 0 = no "
     "checkpoints."},
    {"Fl_Button", 528, 640, 105, 24, "Resume...", plain,
     "Continue the run saved in a checkpoint file: its fields are filled from it and locked."},
    {"Fl_Lighter_Button", 11, 675, 140, 26, "Pairs File", radio,
     "Node similarity from a sparse pairs file instead of a similarity file."},
    {"Fl_Input", 156, 675, 477, 27, nullptr, plain,
     "Sparse node similarity: lines \"name1 name2 value\" in either column order; pairs not "
     "listed are 0; values above 1 are divided by the largest."},
    {"Fl_Button", 11, 711, 158, 24, "Score Alignment...", plain,
     "Score an alignment file (\"name1 name2\" lines, from any aligner) with the networks, "
     "measure, weight and node similarity above."},
    {"Fl_Button", 175, 711, 158, 24, "Last Result...", plain,
     "Show the box of the last run's result again: its scores, its conserved subnetwork and "
     "its report page."},
};

std::string text_or_null(const char* t) { return t ? t : "<null>"; }

}  // namespace

TEST_F(WindowTest, EveryWidgetInCreationOrderWithGeometryLabelLookAndTooltip) {
  std::vector<Fl_Widget*> all;
  collect(ui->main_window, all);
  // This has to end the test when it fails, because the loop below indexes rows with the positions
  // of all. With one widget too many it would read past the end of the table.
  ASSERT_EQ(all.size(), std::size(rows));
  for (size_t i = 0; i < all.size(); i++) {
    // Counts from 1, like the positions further down, so the number in a failure message can be
    // looked up there directly.
    SCOPED_TRACE("widget " + std::to_string(i + 1));
    Fl_Widget* w = all[i];
    const widget_row& r = rows[i];
    EXPECT_STREQ(kind_of(w), r.kind);
    EXPECT_EQ(w->x(), r.x);
    EXPECT_EQ(w->y(), r.y);
    EXPECT_EQ(w->w(), r.w);
    EXPECT_EQ(w->h(), r.h);
    EXPECT_EQ(text_or_null(w->label()), text_or_null(r.label));
    EXPECT_EQ(look_of(w), r.how);
    EXPECT_EQ(text_or_null(w->tooltip()), text_or_null(r.tooltip));
  }
  // The members name the widgets of the table, in the same order.
  std::vector<Fl_Widget*> members = {ui->load_graph1_btn,
                                     ui->load_graph1_disp,
                                     ui->load_graph2_btn,
                                     ui->load_graph2_disp,
                                     ui->output_dir_btn,
                                     ui->output_dir_disp,
                                     ui->output_prefix_disp,
                                     ui->edge_group,
                                     ui->edge_s3,
                                     ui->edge_ec,
                                     ui->edge_ics,
                                     ui->node_group,
                                     ui->node_none,
                                     ui->node_m,
                                     ui->node_m_disp,
                                     ui->alpha_disp,
                                     ui->init_pop_group,
                                     ui->init_pop_none,
                                     ui->init_pop_file,
                                     ui->init_pop_file_disp,
                                     ui->pop_size_disp,
                                     ui->num_gens_disp,
                                     ui->frac_elite_disp,
                                     ui->n_threads_disp,
                                     ui->freq_output_disp,
                                     ui->run_sim_btn,
                                     ui->extensions_group,
                                     ui->time_limit_disp,
                                     ui->refine_disp,
                                     ui->checkpoint_every_disp,
                                     ui->resume_btn,
                                     ui->node_pairs,
                                     ui->node_pairs_disp,
                                     ui->score_btn,
                                     ui->result_btn};
  // One-based places in the table, one for each entry of members. The gaps 1, 9, 19, 24, 28 and 30
  // are the groups "Required", "Optional", "Advanced (see manual)" and the three option boxes,
  // which the members list leaves out.
  std::vector<int> positions = {2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14,
                                15, 16, 17, 18, 20, 21, 22, 23, 25, 26, 27, 29,
                                31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
  // Compares pointers, so a member that points to a different widget of the same kind and look is
  // still caught. The 1 is taken off because all counts from 0: the first member has position 2
  // and is all[1]. The index printed on failure is that of members, also from 0.
  for (size_t i = 0; i < members.size(); i++) EXPECT_EQ(members[i], all[positions[i] - 1]) << i;
}

TEST_F(WindowTest, WindowTitleSizeAndSizeRange) {
  EXPECT_STREQ(ui->main_window->label(), "ORLAN++");
  EXPECT_NE(dynamic_cast<Fl_Double_Window*>(ui->main_window), nullptr);
  EXPECT_EQ(ui->main_window->w(), 644);
  EXPECT_EQ(ui->main_window->h(), 750);
  // A window that is its own resizable scales all of its contents when the user resizes it,
  // instead of giving the extra space to one widget.
  EXPECT_EQ(ui->main_window->resizable(), ui->main_window);
  // The size range as the window manager is told it.
  XSizeHints hints;
  long supplied = 0;
  // The hints are a property of the window on the X server, so the window must have been shown, as
  // the fixture does. On failure the structure has not been filled in, hence an assertion that
  // stops the test before its fields are read.
  ASSERT_TRUE(XGetWMNormalHints(fl_display, fl_xid(ui->main_window), &hints, &supplied));
  // The minimum fields mean something only when this flag is set. In the same way the absence of
  // PMaxSize, checked last, is what says that the window may grow without limit.
  ASSERT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 560);
  EXPECT_EQ(hints.min_height, 530);
  EXPECT_FALSE(hints.flags & PMaxSize);
}

TEST_F(WindowTest, DefaultsRightAfterStart) {
  // The record and the widgets hold their values separately, so both are checked. A field could
  // show 15000 while the record holds another number.
  expect_orlanparams_defaults(ui->params, expected_default_threads());

  EXPECT_EQ(ui->edge_s3->value(), 1);
  EXPECT_EQ(ui->edge_ec->value(), 0);
  EXPECT_EQ(ui->edge_ics->value(), 0);
  EXPECT_EQ(ui->node_none->value(), 1);
  EXPECT_EQ(ui->node_m->value(), 0);
  EXPECT_EQ(ui->init_pop_none->value(), 1);
  EXPECT_EQ(ui->init_pop_file->value(), 0);
  for (Fl_Input* f : {ui->load_graph1_disp, ui->load_graph2_disp, ui->output_dir_disp,
                      ui->output_prefix_disp, ui->node_m_disp, ui->init_pop_file_disp})
    EXPECT_STREQ(f->value(), "");
  EXPECT_STREQ(ui->alpha_disp->value(), "0.5");
  EXPECT_STREQ(ui->pop_size_disp->value(), "15000");
  EXPECT_STREQ(ui->num_gens_disp->value(), "2000");
  EXPECT_STREQ(ui->frac_elite_disp->value(), "0.5");
  // The default number of threads depends on the machine, so it is computed for the comparison,
  // unlike the fixed texts around it.
  EXPECT_EQ(std::string(ui->n_threads_disp->value()), std::to_string(expected_default_threads()));
  EXPECT_STREQ(ui->freq_output_disp->value(), "0");
  EXPECT_STREQ(ui->time_limit_disp->value(), "0");
  EXPECT_STREQ(ui->refine_disp->value(), "0");
  EXPECT_STREQ(ui->checkpoint_every_disp->value(), "0");
  EXPECT_EQ(ui->node_pairs->value(), 0);
  EXPECT_STREQ(ui->node_pairs_disp->value(), "");
}

TEST_F(WindowTest, ThreadFieldShowsTheProcessorsTheProgramMayRunOn) {
  // Started under taskset -c with one processor, whatever the machine has online.
  processor_mask mask(1);
  // A second window, because the fixture built its own before the mask was set. It is declared
  // after the mask, so it is also destroyed first and lives entirely under it.
  OrlanUI masked;
  EXPECT_STREQ(masked.n_threads_disp->value(), "1");
  EXPECT_EQ(masked.params->number_of_threads, 1);
}

TEST_F(WindowTest, TypedPathsAreStoredWithoutSurroundingBlanks) {
  struct case_ {
    Fl_Input* field;
    // The address of the record's pointer, not a copy of the pointer: a new entry can put another
    // block there, and *c.slot then reads the current text where a copy would still point to the
    // earlier one.
    char** slot;
  } cases[] = {
      {ui->load_graph1_disp, &ui->params->source_graph_file},
      {ui->load_graph2_disp, &ui->params->target_graph_file},
      {ui->output_dir_disp, &ui->params->output_dir},
      {ui->output_prefix_disp, &ui->params->output_name},
      {ui->node_m_disp, &ui->params->node_matrix_comparison_file},
      {ui->init_pop_file_disp, &ui->params->initial_population_file},
  };
  for (const case_& c : cases) {
    // The blanks at both ends must go and the one inside the name must stay. The tab here is typed
    // as an ordinary character, code 9, and is not the FL_Tab key that ui_type sends at the end to
    // leave the field.
    ui_type(c.field, "  /tmp/a net\t ");
    EXPECT_EQ(text_or_null(*c.slot), "/tmp/a net");
    // A second entry replaces the first.
    ui_type(c.field, "b.txt ");
    EXPECT_EQ(text_or_null(*c.slot), "b.txt");
    // Only the stored path is trimmed. The field goes on showing what was typed, with its trailing
    // blank.
    EXPECT_STREQ(c.field->value(), "b.txt ");
  }
}

TEST_F(WindowTest, TypedNumbersReachTheRecord) {
  ui_type(ui->pop_size_disp, "10");
  ui_type(ui->num_gens_disp, "3");
  ui_type(ui->frac_elite_disp, "0.25");
  ui_type(ui->n_threads_disp, "2");
  ui_type(ui->freq_output_disp, "1");
  ui_type(ui->alpha_disp, "1");
  EXPECT_EQ(ui->params->population_size, 10);
  EXPECT_EQ(ui->params->number_of_generations, 3);
  // 0.25 has an exact float value, so plain equality is right here.
  EXPECT_EQ(ui->params->fraction_elite, 0.25f);
  EXPECT_EQ(ui->params->number_of_threads, 2);
  EXPECT_EQ(ui->params->output_frequency, 1);
  EXPECT_EQ(ui->params->edge_node_weight, 1.0f);

  // An emptied field stores 0; the launch decides what to make of it.
  ui_type(ui->pop_size_disp, "");
  ui_type(ui->alpha_disp, "");
  EXPECT_EQ(ui->params->population_size, 0);
  EXPECT_EQ(ui->params->edge_node_weight, 0.0f);

  // A number beyond the int range is never taken for a small one.
  ui_type(ui->pop_size_disp, "4294967306");
  // 4294967306 is 2^32 + 10. Cut to 32 bits it would become 10, a believable population size, so
  // the value has to stop at the end of the int range instead.
  EXPECT_EQ(ui->params->population_size, INT_MAX);
  ui_type(ui->num_gens_disp, "-4294967306");
  // The same below zero: cutting this number to 32 bits would leave -10.
  EXPECT_EQ(ui->params->number_of_generations, INT_MIN);
  ui_type(ui->frac_elite_disp, "1e39");
  // 1e39 fits a double but lies above the largest float, about 3.4e38, so the stored float is
  // infinity.
  EXPECT_EQ(ui->params->fraction_elite, HUGE_VALF);

  // A text that is not a number alone is never taken in part: it is stored below every
  // integer field's range, or as NaN, and the launch refuses it with the field's message.
  ui_type(ui->freq_output_disp, "0x1");
  // Reading up to the x would give 0 and reading it as hexadecimal would give 1. Both could pass
  // for an intended entry; INT_MIN cannot.
  EXPECT_EQ(ui->params->output_frequency, INT_MIN);
  ui_type(ui->pop_size_disp, "-");
  // A lone minus sign is not the same as an emptied field, which stored 0 above.
  EXPECT_EQ(ui->params->population_size, INT_MIN);
  ui_type(ui->alpha_disp, "0.5e");
  // NaN is unequal to everything, itself included, so EXPECT_EQ could not check it. A parser that
  // kept the valid beginning would have stored 0.5 here.
  EXPECT_TRUE(std::isnan(ui->params->edge_node_weight));
  ui_type(ui->frac_elite_disp, "0.5.5");
  EXPECT_TRUE(std::isnan(ui->params->fraction_elite));
}

TEST_F(WindowTest, EdgeMeasureButtons) {
  ui_click(ui->edge_ec);
  EXPECT_EQ(ui->params->edge_optimizing_measure, ORL_MEASURE_EC);
  // After each click the button lit before must be out, which shows that the three exclude one
  // another on screen as well as in the record.
  EXPECT_EQ(ui->edge_s3->value(), 0);
  ui_click(ui->edge_ics);
  EXPECT_EQ(ui->params->edge_optimizing_measure, ORL_MEASURE_ICS);
  EXPECT_EQ(ui->edge_ec->value(), 0);
  ui_click(ui->edge_s3);
  EXPECT_EQ(ui->params->edge_optimizing_measure, ORL_MEASURE_S3);
  EXPECT_EQ(ui->edge_ics->value(), 0);
  // Clicking the lit S3 again calls nothing back.
  ui->params->edge_optimizing_measure = 7;
  // The 7 is a marker put into the record by the test. Had this click run the button's callback,
  // the marker would have been overwritten with the S3 measure.
  ui_click(ui->edge_s3);
  EXPECT_EQ(ui->params->edge_optimizing_measure, 7);
  EXPECT_EQ(ui->edge_s3->value(), 1);
}

TEST_F(WindowTest, NodeSimilarityButtonReopensItsChooserOnEveryClick) {
  // Must exist before the first click: its timer answers the chooser while that chooser is open.
  // With nothing queued, both of the first choosers are cancelled.
  dialog_watch watch(ui->main_window);
  ui_click(ui->node_m);
  EXPECT_EQ(ui->node_m->value(), 1);
  EXPECT_EQ(ui->node_none->value(), 0);
  EXPECT_EQ(ui->params->node_optimizing_measure, 1);  // on, also after cancel
  EXPECT_EQ(ui->params->node_matrix_comparison_file, nullptr);
  ui_click(ui->node_m);  // already lit
  // Stops the test on a wrong count, since the next lines index the list.
  ASSERT_EQ(watch.choosers.size(), 2u);
  EXPECT_EQ(watch.choosers[0], "Select node comparison matrix");
  EXPECT_EQ(watch.choosers[1], "Select node comparison matrix");

  scratch_dir dir;
  std::string matrix = dir.write("sim.txt", "1 1\n0.5\n");
  // Queued only now, after the two cancelled choosers. A path queued at the start would have been
  // taken by the first chooser, and the cancelled case would not have been tested.
  watch.answer_next_chooser(matrix);
  ui_click(ui->node_m);
  EXPECT_EQ(watch.choosers.size(), 3u);
  EXPECT_EQ(std::string(ui->node_m_disp->value()), matrix);
  EXPECT_EQ(text_or_null(ui->params->node_matrix_comparison_file), matrix);
  // Cancelling later keeps the file chosen before.
  ui_click(ui->node_m);
  EXPECT_EQ(text_or_null(ui->params->node_matrix_comparison_file), matrix);

  ui_click(ui->node_none);
  EXPECT_EQ(ui->node_none->value(), 1);
  EXPECT_EQ(ui->node_m->value(), 0);
  EXPECT_STREQ(ui->node_m_disp->value(), "");
  EXPECT_EQ(ui->params->node_matrix_comparison_file, nullptr);
  EXPECT_EQ(ui->params->node_optimizing_measure, 0);
  // The four are two cancelled choosers, one answered with the matrix and one cancelled after it.
  EXPECT_EQ(watch.choosers.size(), 4u);  // "None" opens nothing
}

TEST_F(WindowTest, TypingIntoTheNodeFileFieldLightsItsButton) {
  // No dialog_watch is needed, as the button is lit by the entry and not by a click. A chooser
  // opened here would find nobody to answer it.
  ui_type(ui->node_m_disp, "sim.csv");
  EXPECT_EQ(ui->node_m->value(), 1);
  EXPECT_EQ(ui->node_none->value(), 0);
  EXPECT_EQ(ui->params->node_optimizing_measure, 1);
  EXPECT_EQ(text_or_null(ui->params->node_matrix_comparison_file), "sim.csv");
}

TEST_F(WindowTest, InitialPopulationButtonsAndField) {
  dialog_watch watch(ui->main_window);
  ui_click(ui->init_pop_file);
  ui_click(ui->init_pop_file);
  ASSERT_EQ(watch.choosers.size(), 2u);
  EXPECT_EQ(watch.choosers[1], "Select initial population file");
  EXPECT_EQ(ui->init_pop_file->value(), 1);
  // The button stays lit after a cancel although the record names no file, so the lit button alone
  // does not mean that a list was chosen.
  EXPECT_EQ(ui->params->initial_population_file, nullptr);  // cancelled: nothing changes

  scratch_dir dir;
  std::string list = dir.write("list.txt", "a.aln\n");
  watch.answer_next_chooser(list);
  ui_click(ui->init_pop_file);
  EXPECT_EQ(std::string(ui->init_pop_file_disp->value()), list);
  EXPECT_EQ(text_or_null(ui->params->initial_population_file), list);

  ui_click(ui->init_pop_none);
  EXPECT_STREQ(ui->init_pop_file_disp->value(), "");
  EXPECT_EQ(ui->params->initial_population_file, nullptr);
  EXPECT_EQ(ui->init_pop_file->value(), 0);

  // Typed after "None" was clicked, so this also checks that an entry switches the pair of buttons
  // back to "File".
  ui_type(ui->init_pop_file_disp, " pop.txt ");
  EXPECT_EQ(ui->init_pop_file->value(), 1);
  EXPECT_EQ(ui->init_pop_none->value(), 0);
  EXPECT_EQ(text_or_null(ui->params->initial_population_file), "pop.txt");
}

TEST_F(WindowTest, ChoosersFillTheirFields) {
  scratch_dir dir;
  std::string n1 = dir.write("n1.txt", "a b\n");
  std::string n2 = dir.write("n2.txt", "a b\n");
  dialog_watch watch(ui->main_window);
  // Each path is queued just before the click that uses it. The queue is first in, first out, so a
  // chooser that failed to open would leave its path to the next one.
  watch.answer_next_chooser(n1);
  ui_click(ui->load_graph1_btn);
  watch.answer_next_chooser(n2);
  ui_click(ui->load_graph2_btn);
  watch.answer_next_chooser(dir.path());
  ui_click(ui->output_dir_btn);
  ui_click(ui->load_graph1_btn);  // cancelled: nothing changes
  // A title is noted before its chooser is answered, so the cancelled one is in the list too.
  EXPECT_EQ(watch.choosers, (std::vector<std::string>{"Select Network 1", "Select Network 2",
                                                      "Select directory", "Select Network 1"}));
  EXPECT_EQ(std::string(ui->load_graph1_disp->value()), n1);
  EXPECT_EQ(text_or_null(ui->params->source_graph_file), n1);
  EXPECT_EQ(std::string(ui->load_graph2_disp->value()), n2);
  EXPECT_EQ(text_or_null(ui->params->target_graph_file), n2);
  std::string chosen_dir = text_or_null(ui->params->output_dir);
  // Only the beginning is compared, so a chooser that returns the folder with a slash at its end
  // passes as well. If the stored text is shorter than the path, substr returns all of it and the
  // comparison fails normally.
  EXPECT_EQ(chosen_dir.substr(0, dir.path().size()), dir.path());
  EXPECT_EQ(std::string(ui->output_dir_disp->value()), chosen_dir);
}

TEST_F(WindowTest, FieldTextThatCannotBeStoredIsReportedAndTheOldTextKept) {
  // Entered before the failure is armed, so that there is an earlier text to fall back on. The
  // counter is then armed around the second entry alone.
  ui_type(ui->load_graph1_disp, "old.txt");
  orl_alloc_fail_after(1);
  ui_type(ui->load_graph1_disp, "new.txt");
  orl_alloc_fail_after(0);
  EXPECT_EQ(text_or_null(ui->params->source_graph_file), "old.txt");
  // The field has to go back as well. Otherwise the window would show new.txt while a run would
  // use old.txt.
  EXPECT_STREQ(ui->load_graph1_disp->value(), "old.txt");
  // The watch can start this late because the failed entry itself opens no box. The message waits
  // until the outcome is shown, which the test does by hand as it does not run the program's loop.
  dialog_watch watch(ui->main_window);
  orlan_show_outcome(ui);
  EXPECT_EQ(watch.messages,
            std::vector<std::string>{"Error allocating the text of a field. Not enough memory?"});
  // Showing the outcome must also use it up: with both flags at 0, nothing of this failure is left
  // for a later job.
  EXPECT_EQ(orlandonep, 0);
  EXPECT_EQ(orlanerrorp, 0);
}

// A plain TEST without the fixture: the construction is meant to fail before there is a window to
// show, so the test is not skipped when no X server could be started.
TEST(WindowWithoutMemory, RecordThatCannotBeAllocatedFailsTheConstruction) {
  orl_alloc_fail_after(1);
  // EXPECT_THROW catches whatever is thrown and lets the test go on even when it fails, so the
  // line that disarms the failure is reached in either case.
  EXPECT_THROW(OrlanUI(), std::bad_alloc);
  orl_alloc_fail_after(0);
}
