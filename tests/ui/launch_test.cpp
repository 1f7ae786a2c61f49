// SPDX-License-Identifier: MIT
// Pressing "Run ORLAN++": the refusals, the runs, and what the user sees after each.
#include "ui_fixture.h"

#include <FL/x.H>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/orl_alloc.h"
#include "run/launch.h"
#include "support/memory_refusal.h"
#include "support/pipe_feeder.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// Builds the message box text expected after a successful run. The prefix is the output directory
// and file prefix joined as the program joins them, doubled slashes included.
std::string summary(const std::string& prefix) {
  return "ORLAN++ has finished running.\n" + saved_lines(prefix);
}

// Counts line feeds, so a last line without one is not counted. An unreadable file comes back from
// read_file() as empty text and gives 0, which fails a comparison with 4.
int line_count(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Most tests type the small job, spoil or change a field, press the button and compare the whole
// list of messages that run_button() returns. The comparison is exact, so an extra, missing or
// reordered message fails the test.
class LaunchTest : public JobWindowTest {
 protected:
  // A small job that runs in a moment: population 10, 3 generations, 2 threads.
  void type_small_job(const std::string& name = "run") {
    type_job(n1, n2, dir.path(), "10", "3", name);
  }
  // Holds after refusals, failures and completed runs alike: the title is back to the plain name
  // and both global flags are 0, so that the same window can start another run.
  void expect_idle() {
    EXPECT_STREQ(ui->main_window->label(), "ORLAN++");
    EXPECT_EQ(orlandonep, 0);
    EXPECT_EQ(orlanerrorp, 0);
  }
};

}  // namespace

TEST_F(LaunchTest, FreshWindowIsRefusedWithTheNetwork1Message) {
  // Nothing has been typed, so no path follows the colon. The single entry also shows that only
  // one refusal is reported for a press.
  EXPECT_EQ(run_button(), std::vector<std::string>{"\"Network 1\". No such file: "});
  expect_idle();
}

TEST_F(LaunchTest, EachBadFieldIsRefusedWithItsMessage) {
  // An existing regular file, so that the output directory is refused for its kind and not for
  // being absent.
  std::string file = dir.write("plain.txt", "x\n");
  // Each case spoils one field of a job that is otherwise good, so the message can only come from
  // that field. A frequency of 4, for example, is refused because the job asks for 3 generations.
  struct case_ {
    std::function<void(OrlanUI*)> change;
    // The whole text of the one message expected. A directory is reported without its final slash:
    // "gone/" appears as "gone", and "/" leaves nothing after the colon.
    std::string message;
  } cases[] = {
      {[&](OrlanUI* u) { ui_type(u->load_graph2_disp, dir.file("none.txt")); },
       "\"Network 2\". No such file: " + dir.file("none.txt")},
      {[&](OrlanUI* u) { ui_type(u->output_dir_disp, file); },
       "\"Output File Directory\". Not a directory: " + file},
      {[&](OrlanUI* u) { ui_type(u->output_dir_disp, dir.file("gone") + "/"); },
       "\"Output File Directory\". No such directory: " + dir.file("gone")},
      {[&](OrlanUI* u) { ui_type(u->output_dir_disp, "/"); },
       "\"Output File Directory\". No such directory: "},
      {[&](OrlanUI* u) { ui_type(u->init_pop_file_disp, dir.file("pop.txt")); },
       "\"Initial Population File\". No such file: " + dir.file("pop.txt")},
      {[&](OrlanUI* u) { ui_type(u->alpha_disp, "1.5"); },
       "\"Edge-Node Weight\" needs to be between 0 and 1 inclusive"},
      {[&](OrlanUI* u) { ui_type(u->alpha_disp, "-0.1"); },
       "\"Edge-Node Weight\" needs to be between 0 and 1 inclusive"},
      {[&](OrlanUI* u) { ui_click(u->node_m); },  // chooser cancelled, no file ever chosen
       "\"Node Comparison File\". No such file: (none)"},
      {[&](OrlanUI* u) { ui_type(u->node_m_disp, dir.file("sim.txt")); },
       "\"Node Comparison File\". No such file: " + dir.file("sim.txt")},
      {[&](OrlanUI* u) { ui_type(u->pop_size_disp, "0"); },
       "\"Population Size\" must be a positive integer"},
      {[&](OrlanUI* u) { ui_type(u->pop_size_disp, "1"); },
       "\"Population Size\" must be at least 2"},
      {[&](OrlanUI* u) { ui_type(u->num_gens_disp, ""); },
       "\"Number of Generations\" must be a positive integer"},
      {[&](OrlanUI* u) { ui_type(u->frac_elite_disp, "0"); },
       "\"Fraction of Elite Members\" must be between 0 and 1 exclusive"},
      {[&](OrlanUI* u) { ui_type(u->frac_elite_disp, "1"); },
       "\"Fraction of Elite Members\" must be between 0 and 1 exclusive"},
      {[&](OrlanUI* u) { ui_type(u->frac_elite_disp, "1.2"); },
       "\"Fraction of Elite Members\" must be between 0 and 1 exclusive"},
      {[&](OrlanUI* u) { ui_type(u->freq_output_disp, "4"); },
       "\"Frequency of Output\" must be a non-negative integer no more than the number of "
       "generations"},
      {[&](OrlanUI* u) { ui_type(u->n_threads_disp, "0"); },
       "\"Number of Threads\" must be a positive integer"},
      // Texts that are not numbers alone, refused instead of read in part.
      {[&](OrlanUI* u) { ui_type(u->freq_output_disp, "0x1"); },
       "\"Frequency of Output\" must be a non-negative integer no more than the number of "
       "generations"},
      {[&](OrlanUI* u) { ui_type(u->pop_size_disp, "0x10"); },
       "\"Population Size\" must be a positive integer"},
      {[&](OrlanUI* u) { ui_type(u->alpha_disp, "0.5e"); },
       "\"Edge-Node Weight\" needs to be between 0 and 1 inclusive"},
      {[&](OrlanUI* u) { ui_type(u->frac_elite_disp, "0.5.5"); },
       "\"Fraction of Elite Members\" must be between 0 and 1 exclusive"},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.message);
    // A bad value must not carry over into the next case: type_small_job() passes only the
    // networks, the directory, the population, the generations and the prefix, so a weight or an
    // initial population file would not be replaced by it.
    reopen();
    type_small_job();
    {
      // Must be alive while the change is made, because clicking the node comparison choice opens
      // a file chooser, which is cancelled as no answer was set. It ends before run_button()
      // collects the messages.
      dialog_watch chooser_cancel(ui->main_window);
      c.change(ui);
    }
    EXPECT_EQ(run_button(), std::vector<std::string>{c.message});
    expect_idle();
    // The directory is shared by all the cases, so an alignment written by an earlier one would be
    // noticed here too.
    EXPECT_FALSE(file_present(dir.file("run_final_alignment.txt")));
  }
}

TEST_F(LaunchTest, RunEndsWithTheFourLineSummaryAndItsFiles) {
  type_small_job();
  ui_type(ui->n_threads_disp, "16");
  // 1 divides the 3 generations, so no advisory comes before the summary.
  ui_type(ui->freq_output_disp, "1");
  std::string prefix = dir.path() + "/run";
  EXPECT_EQ(run_button(), std::vector<std::string>{summary(prefix)});
  expect_idle();
  // One line for each of the four nodes of the fixture's Network 1.
  EXPECT_EQ(line_count(read_file(prefix + "_final_alignment.txt")), 4);
  for (const char* suffix : {"_final_stats.txt", "_final_visualize.sif", "_stats.txt",
                             "_S3_10_3_0.txt", "_S3_10_3_3.txt"})
    EXPECT_TRUE(file_present(prefix + suffix)) << suffix;
  // 17 is the length of the expected first line with its line feed.
  EXPECT_EQ(read_file(prefix + "_final_stats.txt").substr(0, 17), "generation final\n");
  // Completed for the run: the elite count, and the threads capped at the population size
  // while the field still shows what was typed.
  EXPECT_EQ(ui->params->elite_count, 5);
  EXPECT_EQ(ui->params->number_of_threads, 10);
  EXPECT_STREQ(ui->n_threads_disp->value(), "16");
}

TEST_F(LaunchTest, TrailingSlashOfTheOutputDirectoryIsDropped) {
  type_small_job();
  ui_type(ui->output_dir_disp, dir.path() + "//");
  // Only one slash is dropped: "dir//" is kept as "dir/", and joining it to the prefix with a
  // slash gives "dir//run".
  EXPECT_EQ(run_button(), std::vector<std::string>{summary(dir.path() + "//run")});
  EXPECT_EQ(std::string(ui->params->output_file_prefix), dir.path() + "//run");
  EXPECT_EQ(std::string(ui->params->output_dir), dir.path() + "/");
}

TEST_F(LaunchTest, FrequencyThatDoesNotDivideShowsTheAdvisoryAndRuns) {
  type_small_job();
  ui_type(ui->freq_output_disp, "2");
  // 3 generations are not a multiple of 2. The advisory comes first in the list and does not stop
  // the run, whose summary follows.
  EXPECT_EQ(run_button(),
            (std::vector<std::string>{LAUNCH_ADVISORY_TEXT, summary(dir.path() + "/run")}));
  expect_idle();
  EXPECT_TRUE(file_present(dir.file("run_S3_10_3_0.txt")));
  EXPECT_TRUE(file_present(dir.file("run_S3_10_3_1.txt")));
}

TEST_F(LaunchTest, ReaderFailureIsShownAndASecondRunSucceeds) {
  std::string bad = dir.write("bad.txt", "a b\nc\n");
  type_small_job();
  ui_type(ui->load_graph1_disp, bad);
  EXPECT_EQ(run_button(), std::vector<std::string>{
                              "Error reading network file: " + bad +
                              "\nEdge line with one name in network file (line = 2): " + bad});
  expect_idle();
  // Only the network is corrected, in the same window, so success here shows that the failed run
  // left nothing behind that blocks the next.
  ui_type(ui->load_graph1_disp, n1);
  EXPECT_EQ(run_button(), std::vector<std::string>{summary(dir.path() + "/run")});
  expect_idle();
}

TEST_F(LaunchTest, HugePopulationIsRefusedWithTheMemoryItNeeds) {
  type_small_job();
  ui_type(ui->load_graph1_disp, dir.write("fixture1.txt", "a b\nb c\nc d\nd e\ne a\n"));
  ui_type(ui->load_graph2_disp, dir.write("chain.txt", chain_network()));
  ui_type(ui->pop_size_disp, std::to_string(kHugePopulation));
  const std::string message = huge_population_refusal(2);
  // Stops the test if the helper gives no text, since there would then be no refusal to compare
  // with.
  ASSERT_NE(message, "");
  EXPECT_EQ(run_button(), std::vector<std::string>{message});
  expect_idle();
  EXPECT_FALSE(file_present(dir.file("run_final_alignment.txt")));
}

TEST_F(LaunchTest, UnwritableOutputShowsItsMessageInTheBox) {
  // The prefix names a directory that does not exist: refused before the search. A directory
  // in place of an output file cannot be opened when it is written (a permission bit would
  // not stop the root user). Both show their message, and the title comes back.
  type_small_job("missing/run");
  EXPECT_EQ(run_button(),
            std::vector<std::string>{"Output files cannot be created in " + dir.path() +
                                     "/missing: No such file or directory"});
  expect_idle();
  // The chart says that the run ended, not that it waits.
  ASSERT_TRUE(ui->progress.chart);
  EXPECT_STREQ(ui->progress.chart->empty_text(), "the run ended before its first generation");
  // The directory takes the name of the alignment file, so the run passes the check on the prefix
  // and fails only when alignment_write opens its output.
  ASSERT_EQ(mkdir(dir.file("run_final_alignment.txt").c_str(), 0700), 0);
  ui_type(ui->output_prefix_disp, "run");
  EXPECT_EQ(run_button(), std::vector<std::string>{"alignment_write: Couldn't open file: " +
                                                   dir.path() + "/run_final_alignment.txt"});
  expect_idle();
  // With the obstacle removed, the same job in the same window must succeed.
  rmdir(dir.file("run_final_alignment.txt").c_str());
  EXPECT_EQ(run_button(), std::vector<std::string>{summary(dir.path() + "/run")});
  expect_idle();
}

TEST_F(LaunchTest, PercentSignsInFileNamesAreShownLiterally) {
  // Used as a printf format, this name would make %s and %d read arguments that were not passed
  // and %n write through one. The message must carry it unchanged.
  std::string odd = dir.file("%s%d%n.txt");
  ui_type(ui->load_graph1_disp, odd);
  EXPECT_EQ(run_button(), std::vector<std::string>{"\"Network 1\". No such file: " + odd});
  // The same for the prefix, which goes into the names of the output files as well as into the
  // summary.
  type_small_job("r%s%d");
  EXPECT_EQ(run_button(), std::vector<std::string>{summary(dir.path() + "/r%s%d")});
}

TEST_F(LaunchTest, PrefixThatCannotBeAllocatedIsReportedAndLeftNull) {
  type_small_job();
  // This run leaves a prefix in params, so the null pointer checked at the end shows that the old
  // value was cleared and not merely never set.
  ASSERT_EQ(run_button(), std::vector<std::string>{summary(dir.path() + "/run")});
  // Armed just before the press and disarmed straight after it, so that the failure touches
  // neither the first run nor the checks below.
  orl_alloc_fail_after(1);
  std::vector<std::string> shown = run_button();
  orl_alloc_fail_after(0);
  EXPECT_EQ(shown,
            std::vector<std::string>{"Error allocating output file prefix. Not enough memory?"});
  EXPECT_EQ(ui->params->output_file_prefix, nullptr);
  expect_idle();
}

TEST_F(LaunchTest, TitleSaysRunningWhileTheRunExecutes) {
  // Network 1 is a named pipe that is fed only once the title has been read from the X
  // server, as a user's desktop shows it: until then the run waits in its reader.
  std::string fifo = dir.file("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  type_small_job();
  ui_type(ui->load_graph1_disp, fifo);
  // Taken here, before the feeder starts, so that the other thread needs no call into FLTK.
  Window xid = fl_xid(ui->main_window);
  std::string seen;
  // A second thread is needed because run_button() returns only when the run has ended, and the
  // run cannot end until the pipe is fed.
  std::thread feeder([&] {
    // The thread opens its own connection to the X server and does not share the one FLTK is
    // using.
    Display* d = XOpenDisplay(xvfb_display().c_str());
    pipe_feed_when(fifo, network1_text, 10, [&] {
      char* name = nullptr;
      // XFetchName allocates the name, which is released with XFree once copied. seen keeps the
      // last title read, so a failed comparison shows what the window displayed instead.
      if (XFetchName(d, xid, &name) && name) {
        seen = name;
        XFree(name);
      }
      return seen == "ORLAN++ is running";
    });
    XCloseDisplay(d);
  });
  std::vector<std::string> shown = run_button();
  // The feeder writes seen, so it must be joined before seen is read. A std::thread destroyed
  // while still joinable would also end the program.
  feeder.join();
  EXPECT_EQ(seen, "ORLAN++ is running");
  EXPECT_EQ(shown, std::vector<std::string>{summary(dir.path() + "/run")});
  EXPECT_EQ(line_count(read_file(dir.file("run_final_alignment.txt"))), 4);
  expect_idle();
}
