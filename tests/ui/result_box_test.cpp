// SPDX-License-Identifier: MIT
// The box at the end of a run as a user sees it: the summary with an information icon and,
// beside it, the scores of the run's own files; its buttons open the picture (also after
// Resume..., whose run has its own output prefix) and write the report page.
#include <FL/Fl.H>

#include <string>
#include <vector>

#include "base/orl_seed.h"
#include "report/report_scores.h"
#include "support/run_fixture.h"
#include "support/test_support.h"
#include "ui/result_box.h"
#include "ui_fixture.h"

namespace {

class ResultBoxTest : public JobWindowTest {
 protected:
  // Both networks share their names; a path of three edges into one of four.
  void SetUp() override {
    JobWindowTest::SetUp();
    if (!ui) return;
    n1 = dir.write("p1.txt", "a b\nb c\nc d\n");
    n2 = dir.write("p2.txt", "a b\nb c\nc d\nd e\n");
  }
  // The value of key in the statistics file at path.
  static std::string stat(const std::string& path, const std::string& key) {
    for (const std::string& line : split_lines(read_file(path)))
      if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    return "";
  }
  // The scores a user should see beside the summary of the run with prefix.
  static std::string expected_scores(const std::string& prefix) {
    const std::string stats = prefix + "_final_stats.txt";
    return "S3 " + stat(stats, "S3_score") + "\nEC " + stat(stats, "EC_score") + "\nICS " +
           stat(stats, "ICS_score") + "\nNode score " + stat(stats, "node_score") +
           "\nConserved edges " +
           std::to_string(split_lines(read_file(prefix + "_final_visualize.sif")).size()) + "\n";
  }
};

TEST_F(ResultBoxTest, TheScoresOfTheFilesStandBesideTheSummaryAndTheReportIsWritten) {
  orl_seed_fix(11);
  type_job(n1, n2, dir.path(), "20", "5");
  const std::string prefix = dir.path() + "/run";
  dialog_watch watch(ui->main_window);
  watch.press_next_button(RESULT_BOX_REPORT);
  stdout_capture quiet;
  ui_click(ui->run_sim_btn);
  run_end();
  quiet.stop();
  ASSERT_EQ(watch.messages.size(), 2u);
  EXPECT_EQ(watch.messages[0], "ORLAN++ has finished running.\n" + saved_lines(prefix));
  EXPECT_EQ(watch.labels[0],
            (std::vector<std::string>{"ORLAN++ has finished running.\n" + saved_lines(prefix), "i",
                                      "Scores of the final alignment", expected_scores(prefix),
                                      "Close", "Show Conserved Subnetwork", "Write Report Page"}));
  EXPECT_EQ(watch.messages[1], "Report page saved to " + prefix +
                                   "_report.html\n\nOpen it in any web browser (double-click it "
                                   "in the file manager); it needs no network.");
  const std::string page = read_file(prefix + "_report.html");
  EXPECT_NE(page.find("<td data-key=\"S3_score\">" + stat(prefix + "_final_stats.txt", "S3_score") +
                      "</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><th>Population size</th><td>20</td></tr>"), std::string::npos);
  // The chart's generations 0 to 5 are the page's progress.
  EXPECT_NE(page.find("\"search\":[[0,"), std::string::npos);
  EXPECT_NE(page.find("[5,"), std::string::npos);
}

TEST_F(ResultBoxTest, AfterResumeThePictureIsThatOfTheResumedRun) {
  orl_seed_fix(12);
  type_job(n1, n2, dir.path(), "20", "4");
  ui_type(ui->checkpoint_every_disp, "2");
  stdout_capture quiet;
  ASSERT_EQ(run_button().size(), 1u);
  const std::string checkpoint = dir.file("run_checkpoint.orl");
  ASSERT_TRUE(file_present(checkpoint));

  // The program started again: its record has no output prefix until a launch sets one.
  reopen();
  {
    dialog_watch watch(ui->main_window);
    watch.answer_next_chooser(checkpoint);
    ui_click(ui->resume_btn);
  }
  dialog_watch watch(ui->main_window);
  watch.press_next_button("Show Conserved Subnetwork");
  ui_click(ui->run_sim_btn);
  run_end();
  quiet.stop();
  ASSERT_EQ(watch.messages.size(), 1u) << watch.messages.back();
  EXPECT_EQ(watch.messages[0],
            "ORLAN++ has finished running.\n" + saved_lines(dir.path() + "/run"));
  EXPECT_EQ(watch.labels[0][3], expected_scores(dir.path() + "/run"));
  ASSERT_NE(ui->conserved.window, nullptr);
  EXPECT_TRUE(ui->conserved.window->shown());
}

}  // namespace

namespace {

TEST_F(ResultBoxTest, ScoreAlignmentWritesUnderNamesOfItsOwnAndKeepsTheRunsFiles) {
  orl_seed_fix(13);
  type_job(n1, n2, dir.path(), "20", "3");
  stdout_capture quiet;
  ASSERT_EQ(run_button().size(), 1u);
  const std::string run = dir.path() + "/run";
  const std::string kept = read_file(run + "_final_stats.txt") +
                           read_file(run + "_final_alignment.txt") +
                           read_file(run + "_final_visualize.sif");
  // Another aligner's map, scored with the fields of the run: its output name, its folder.
  const std::string other = dir.write("other.txt", "a b\nb a\nc d\nd c\n");
  dialog_watch watch(ui->main_window);
  watch.answer_next_chooser(other);
  watch.press_next_button(RESULT_BOX_REPORT);
  ui_click(ui->score_btn);
  run_end();
  quiet.stop();
  EXPECT_EQ(read_file(run + "_final_stats.txt") + read_file(run + "_final_alignment.txt") +
                read_file(run + "_final_visualize.sif"),
            kept);
  const process_result batch = run_batch({"--network1", n1, "--network2", n2, "--evaluate", other,
                                          "--output-dir", dir.path(), "--output-name", "batch"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::string statistics = batch.out.substr(batch.out.find("generation final\n"));
  const std::string stats_line = "Statistics saved to " + dir.path() + "/batch_final_stats.txt\n";
  ASSERT_EQ(watch.messages.size(), 2u);
  EXPECT_EQ(watch.messages[0], statistics.substr(0, statistics.find(stats_line)) +
                                   "Statistics saved to " + run + "_scored_final_stats.txt\n" +
                                   "Common conserved subgraph saved to " + run +
                                   "_scored_final_visualize.sif\n");
  EXPECT_EQ(read_file(run + "_scored_final_stats.txt"),
            read_file(dir.path() + "/batch_final_stats.txt"));
  EXPECT_EQ(read_file(run + "_scored_final_visualize.sif"),
            read_file(dir.path() + "/batch_final_visualize.sif"));
  // Its report page, beside them under a name of its own, names the alignment it scored.
  EXPECT_EQ(watch.messages[1], "Report page saved to " + run +
                                   "_scored_report.html\n\nOpen it in any web browser "
                                   "(double-click it in the file manager); it needs no network.");
  const std::string page = read_file(run + "_scored_report.html");
  EXPECT_NE(page.find("<tr><th>Alignment scored</th><td>" + other + "</td></tr>"),
            std::string::npos);
  EXPECT_FALSE(file_present(run + "_report.html"));
}

}  // namespace

namespace {

TEST_F(ResultBoxTest, LastResultShowsTheClosedBoxAgainWithItsButtons) {
  EXPECT_FALSE(ui->result_btn->active());  // no run has ended yet
  orl_seed_fix(14);
  type_job(n1, n2, dir.path(), "20", "3");
  stdout_capture quiet;
  const std::vector<std::string> first = run_button();  // closed with Close
  quiet.stop();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(ui->result_btn->active());
  dialog_watch watch(ui->main_window);
  watch.press_next_button("Show Conserved Subnetwork");
  ui_click(ui->result_btn);
  ASSERT_EQ(watch.messages, first);
  EXPECT_EQ(watch.labels[0][3], expected_scores(dir.path() + "/run"));
  ASSERT_NE(ui->conserved.window, nullptr);
  EXPECT_TRUE(ui->conserved.window->shown());
}

}  // namespace
