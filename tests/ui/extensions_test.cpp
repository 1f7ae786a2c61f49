// SPDX-License-Identifier: MIT
// The "Extensions" group, driven as a user drives it: the time limit and the refinement, the
// sparse similarity pairs, checkpoints resumed through "Resume...", scoring an alignment,
// and the window drawn while the run's thread reads the networks.
#include "ui_fixture.h"

#include <FL/Fl.H>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/orl_seed.h"
#include "big_pair.h"
#include "support/pipe_feeder.h"
#include "support/run_fixture.h"
#include "support/test_support.h"
#include "ui_screen.h"

namespace {

// Similarity pairs that name Network 2's nodes first, with values above 1, and an alignment
// of another aligner, for the fixture's two networks.
const char* const pairs_text = "v a 10\nw b 5\n";
const char* const alignment_text = "a v\nb w\nc x\nd y\n";

class ExtensionsTest : public JobWindowTest {
 protected:
  void TearDown() override {
    orl_seed_unfix();
    JobWindowTest::TearDown();
  }
};

bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST_F(ExtensionsTest, BadValuesAreRefusedWithTheBatchToolsMessages) {
  type_job(n1, n2, dir.path(), "10", "3");
  struct case_ {
    const char* time_limit;
    const char* refine;
    const char* every;
    const char* message;
  } cases[] = {
      {"-5", "0", "0", "bad value for --time-limit: -5"},
      {"1e", "0", "0", "bad value for --time-limit: 1e"},
      {"1e-400", "0", "0", "bad value for --time-limit: 1e-400"},
      {"0", "abc", "0", "bad value for --refine: abc"},
      {"10", "101%", "0", "bad value for --refine: 101%"},
      {"0", "0", "-3", "bad value for --checkpoint-every: -3"},
      {"0", "50%", "0", "--refine with a share needs --time-limit"},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.message);
    ui_type(ui->time_limit_disp, c.time_limit);
    ui_type(ui->refine_disp, c.refine);
    ui_type(ui->checkpoint_every_disp, c.every);
    EXPECT_EQ(run_button(), std::vector<std::string>{c.message});
    EXPECT_FALSE(file_present(dir.file("run_final_alignment.txt")));
  }
}

TEST_F(ExtensionsTest, ATimeLimitStopsTheSearchAndAShareOfItRefines) {
  big_pair pair{dir};
  type_job(pair.network1, pair.network2, dir.path(), "200", "100000000");
  ui_type(ui->time_limit_disp, "5");
  ui_type(ui->refine_disp, "20%");
  stdout_capture capture;
  std::vector<std::string> shown;
  std::string refining;   // the progress line once it shows the refinement
  std::string searching;  // the progress line once it shows a time left in the search
  {
    dialog_watch watch(ui->main_window);
    ui_click(ui->run_sim_btn);
    while (ui->running()) {
      Fl::wait();
      if (searching.empty() && ui->progress.status &&
          std::string(ui->progress.status->label()).find("left 0:") != std::string::npos)
        searching = ui->progress.status->label();
      if (refining.empty() && ui->progress.status &&
          std::string(ui->progress.status->label()).rfind("refining: best score ", 0) == 0)
        refining = std::string(ui->progress.bar->label()) + "\n" + ui->progress.status->label();
    }
    orlan_show_outcome(ui);
    shown = watch.messages;
  }
  const std::string log = capture.stop();
  EXPECT_EQ(refining.rfind("refinement after generation ", 0), 0u) << refining;
  // The time left follows the 5 s limit, refinement included, however many generations are
  // asked for; the refinement's own is what is left of its second.
  int minutes = -1, seconds = -1;
  ASSERT_EQ(
      sscanf(searching.substr(searching.find("left ")).c_str(), "left %d:%d", &minutes, &seconds),
      2)
      << searching;
  EXPECT_EQ(minutes, 0);
  EXPECT_LE(seconds, 5);
  EXPECT_NE(refining.find("% done   left 0:0"), std::string::npos) << refining;
  EXPECT_NE(refining.find("   elapsed 0:0"), std::string::npos) << refining;
  // The chart went on through the refinement.
  EXPECT_GT(ui->progress.chart->refinement_points(), 0);
  EXPECT_STREQ(ui->progress.chart->heading(), "Best S3 per generation, then refining");
  ASSERT_EQ(shown.size(), 1u);
  int g = -1;
  // The time limit is a normal end, said once.
  ASSERT_EQ(sscanf(shown[0].c_str(),
                   "ORLAN++ has finished running: its time limit ended the search at generation "
                   "%d of 100000000.",
                   &g),
            1)
      << shown[0];
  const std::string first =
      "ORLAN++ has finished running: its time limit ended the search at "
      "generation " +
      std::to_string(g) + " of 100000000.";
  const std::string stop =
      "Stopped at generation " + std::to_string(g) + " of 100000000: time limit";
  EXPECT_EQ(shown[0].rfind(first + "\nRefined from ", 0), 0u) << shown[0];
  EXPECT_EQ(shown[0].find("Stopped"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find(saved_lines(dir.path() + "/run")), std::string::npos);
  EXPECT_TRUE(has_line(log, stop)) << log;
  EXPECT_NE(log.find("\nRefined from "), std::string::npos);
  EXPECT_EQ(read_file(dir.file("run_final_stats.txt")),
            big_pair_final_stats(dir.file("run_final_alignment.txt")));
}

// Until the user edits "Refine (s)", it shows what the time limit typed gives the refinement.
TEST_F(ExtensionsTest, TheRefineFieldShowsTheShareOfATimeLimitUntilItIsEdited) {
  EXPECT_STREQ(ui->refine_disp->value(), "0");
  const struct {
    const char* time_limit;
    const char* refine;
  } typed[] = {{"60", "90%"}, {"0", "0"}, {"2.5", "90%"}, {"", "0"}, {"abc", "0"}, {"30", "90%"}};
  for (const auto& t : typed) {
    ui_type(ui->time_limit_disp, t.time_limit);
    EXPECT_STREQ(ui->refine_disp->value(), t.refine) << t.time_limit;
  }
  ui_type(ui->refine_disp, "5");
  ui_type(ui->time_limit_disp, "20");
  EXPECT_STREQ(ui->refine_disp->value(), "5");
  ui_type(ui->time_limit_disp, "0");
  EXPECT_STREQ(ui->refine_disp->value(), "5");
}

TEST_F(ExtensionsTest, PairsFileIsTheThirdNodeChoiceAndIsUsed) {
  const std::string pairs = dir.write("pairs.txt", pairs_text);
  {
    dialog_watch watch(ui->main_window);
    watch.answer_next_chooser(pairs);
    ui_click(ui->node_pairs);
    EXPECT_EQ(watch.choosers, std::vector<std::string>{"Select node similarity pairs file"});
  }
  EXPECT_STREQ(ui->node_pairs_disp->value(), pairs.c_str());
  EXPECT_STREQ(ui->params->similarity_pairs_file, pairs.c_str());
  EXPECT_EQ(ui->node_pairs->value(), 1);
  EXPECT_EQ(ui->node_none->value() + ui->node_m->value(), 0);
  EXPECT_EQ(ui->params->node_optimizing_measure, 0);
  // The other choices turn it off, and typing a path chooses it again.
  ui_click(ui->node_none);
  EXPECT_EQ(ui->node_pairs->value(), 0);
  EXPECT_STREQ(ui->node_pairs_disp->value(), "");
  EXPECT_EQ(ui->params->similarity_pairs_file, nullptr);
  ui_type(ui->node_pairs_disp, pairs);
  EXPECT_EQ(ui->node_pairs->value(), 1);
  EXPECT_EQ(ui->node_none->value(), 0);

  type_job(n1, n2, dir.path(), "10", "3");
  stdout_capture capture;
  EXPECT_EQ(run_button(), std::vector<std::string>{"ORLAN++ has finished running.\n" +
                                                   saved_lines(dir.path() + "/run")});
  // Read with its columns swapped: both pairs are found.
  EXPECT_TRUE(has_line(capture.stop(), "Similarity file " + pairs +
                                           " read. 2 pairs, 2 of 4 Network 1 nodes with one."));
}

TEST_F(ExtensionsTest, ScoreAlignmentShowsTheStatisticsAsTheBatchToolPrintsThem) {
  const std::string pairs = dir.write("pairs.txt", pairs_text);
  const std::string listing = dir.write("other.txt", alignment_text);
  ui_type(ui->load_graph1_disp, n1);
  ui_type(ui->load_graph2_disp, n2);
  ui_type(ui->node_pairs_disp, pairs);
  std::vector<std::string> shown;
  {
    dialog_watch watch(ui->main_window);
    watch.answer_next_chooser(listing);
    ui_click(ui->score_btn);
    run_end();
    EXPECT_EQ(watch.choosers, std::vector<std::string>{"Select alignment to score"});
    shown = watch.messages;
  }
  const process_result batch = run_batch(
      {"--network1", n1, "--network2", n2, "--similarity-pairs", pairs, "--evaluate", listing});
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::string statistics = batch.out.substr(batch.out.find("generation final\n"));
  EXPECT_EQ(shown, std::vector<std::string>{statistics});
  // Recounted: all three edges kept, node similarity (1 + 10 / 20) / 4 after the scaling.
  EXPECT_TRUE(has_line(statistics, "node_score 0.375000"));
  EXPECT_TRUE(has_line(statistics, "conserved_edges 3"));
  EXPECT_STREQ(ui->main_window->label(), "ORLAN++");
  EXPECT_EQ(orlandonep, 0);
  // An alignment that names no node of the networks is refused with its reader's message.
  const std::string wrong = dir.write("wrong.txt", "q r\n");
  {
    dialog_watch watch(ui->main_window);
    watch.answer_next_chooser(wrong);
    ui_click(ui->score_btn);
    run_end();
    ASSERT_EQ(watch.messages.size(), 1u);
    const process_result refused =
        run_batch({"--network1", n1, "--network2", n2, "--evaluate", wrong});
    EXPECT_EQ(watch.messages[0] + "\n", refused.err);
  }
}

TEST_F(ExtensionsTest, ARunClosedMidwayResumesToTheFilesOfAnUninterruptedRun) {
  big_pair pair{dir};
  const std::string whole = dir.path() + "/whole", cut = dir.path() + "/cut";
  ASSERT_EQ(mkdir(whole.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(cut.c_str(), 0700), 0);
  orl_seed_fix(2718);
  type_job(pair.network1, pair.network2, whole, "300", "120");
  stdout_capture quiet;
  EXPECT_EQ(run_button().size(), 1u);

  // The same run with checkpoints, its window closed once the first generation is shown.
  ui_type(ui->output_dir_disp, cut);
  ui_type(ui->checkpoint_every_disp, "10");
  {
    dialog_watch watch(ui->main_window);
    ui_click(ui->run_sim_btn);
    while (ui->running() && (!ui->progress.chart || ui->progress.chart->points() == 0)) Fl::wait();
    ASSERT_TRUE(ui->running());
    ui->main_window->do_callback();  // what the window manager's close button does
    while (ui->running()) Fl::wait();
    EXPECT_TRUE(watch.messages.empty());
  }
  // The program's loop ends here, every window hidden, the summary unshown.
  EXPECT_FALSE(ui->main_window->shown());
  EXPECT_EQ(orlandonep, 1);
  orl_outcome_clear();
  const std::string checkpoint = cut + "/run_checkpoint.orl";
  ASSERT_TRUE(file_present(checkpoint));
  const std::string cut_log = quiet.stop();
  ASSERT_NE(cut_log.find(" of 120: interrupted\nCheckpoint saved to " + checkpoint + "\n"),
            std::string::npos)
      << cut_log;

  // The program started again: "Resume..." fills the fields from the checkpoint, locked.
  reopen();
  {
    dialog_watch watch(ui->main_window);
    watch.answer_next_chooser(checkpoint);
    ui_click(ui->resume_btn);
    EXPECT_EQ(watch.choosers, std::vector<std::string>{"Select checkpoint to resume"});
  }
  EXPECT_STREQ(ui->load_graph1_disp->value(), pair.network1.c_str());
  EXPECT_STREQ(ui->output_dir_disp->value(), cut.c_str());
  EXPECT_STREQ(ui->output_prefix_disp->value(), "run");
  EXPECT_STREQ(ui->pop_size_disp->value(), "300");
  EXPECT_STREQ(ui->num_gens_disp->value(), "120");
  EXPECT_STREQ(ui->checkpoint_every_disp->value(), "10");
  EXPECT_FALSE(ui->pop_size_disp->active_r());
  EXPECT_FALSE(ui->load_graph1_btn->active_r());
  EXPECT_TRUE(ui->n_threads_disp->active_r());
  EXPECT_TRUE(ui->time_limit_disp->active_r());
  stdout_capture resumed;
  EXPECT_EQ(run_button(), std::vector<std::string>{"ORLAN++ has finished running.\n" +
                                                   saved_lines(cut + "/run")});
  EXPECT_NE(resumed.stop().find("Resuming from checkpoint " + checkpoint + " at generation "),
            std::string::npos);
  EXPECT_EQ(read_file(cut + "/run_final_alignment.txt"),
            read_file(whole + "/run_final_alignment.txt"));
  EXPECT_EQ(read_file(cut + "/run_final_stats.txt"), read_file(whole + "/run_final_stats.txt"));
  EXPECT_EQ(read_file(cut + "/run_final_visualize.sif"),
            read_file(whole + "/run_final_visualize.sif"));
  // Once the resumed run has ended, the fields are unlocked for a new run.
  EXPECT_TRUE(ui->pop_size_disp->active_r());
  // A file that is not a checkpoint is refused in an alert, the window left as it was.
  {
    dialog_watch watch(ui->main_window);
    watch.answer_next_chooser(n1);
    ui_click(ui->resume_btn);
    EXPECT_EQ(watch.messages, std::vector<std::string>{"Not an ORLAN++ checkpoint: " + n1});
  }
  EXPECT_TRUE(ui->pop_size_disp->active_r());
  EXPECT_EQ(orlandonep, 0);
}

TEST_F(ExtensionsTest, TheWindowIsRedrawnWhileTheRunsThreadReadsTheNetworks) {
  // Network 1 is a named pipe fed only once the test has seen the window redrawn after an
  // expose: until then the run's thread waits in its reader.
  const std::string fifo = dir.file("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  type_job(fifo, n2, dir.path(), "10", "3");
  ui_pointer_to_corner();
  ui->run_sim_btn->take_focus();
  ui_settle();
  const int width = ui->main_window->w();
  const int top_height = ui->run_sim_btn->y() - 5;
  std::atomic<bool> release{false};
  std::thread feeder(
      [&] { pipe_feed_when(fifo, network1_text, 20, [&] { return release.load(); }); });
  std::vector<std::string> shown;
  bool redrawn = false;
  std::string phase;
  {
    dialog_watch watch(ui->main_window);
    ui_click(ui->run_sim_btn);
    ASSERT_TRUE(ui->running());
    ASSERT_NE(ui->progress.status, nullptr);
    phase = ui->progress.status->label();
    ui_settle();
    const std::vector<unsigned long> top = ui_screen(ui->main_window, 0, 0, width, top_height);
    {
      ui_cover cover(ui->main_window);
      EXPECT_EQ(ui_screen(ui->main_window, 0, 0, width, top_height),
                std::vector<unsigned long>(top.size(), ui_black_pixel()));
    }
    // The event loop handles the expose while the reader still waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!redrawn && std::chrono::steady_clock::now() < deadline) {
      Fl::wait(0.05);
      redrawn = ui_screen(ui->main_window, 0, 0, width, top_height) == top;
    }
    EXPECT_TRUE(ui->running());
    EXPECT_EQ(ui->progress.chart->points(), 0);
    release = true;
    run_end();
    shown = watch.messages;
  }
  feeder.join();
  EXPECT_TRUE(redrawn);
  EXPECT_EQ(phase, "reading the networks and ranking the first population");
  EXPECT_EQ(shown, std::vector<std::string>{"ORLAN++ has finished running.\n" +
                                            saved_lines(dir.path() + "/run")});
}
