// SPDX-License-Identifier: MIT
// A fresh, shown main window for each test, in the test program's Xvfb.
#ifndef ORLAN_TESTS_UI_UI_FIXTURE_H
#define ORLAN_TESTS_UI_UI_FIXTURE_H

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <string>

#include "base/orl_error.h"
#include "support/test_support.h"
#include "ui/orlan_loop.h"
#include "ui/orlan_ui.h"
#include "ui_driver.h"

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_X_SERVER();
    orl_outcome_clear();
    ui = new OrlanUI;
    static char name[] = "orlan";
    static char* argv[] = {name, nullptr};
    ui->show(1, argv);
    ui_settle();
  }
  void TearDown() override {
    delete ui;
    ui = nullptr;
    ui_settle();
  }

  // Presses "Run ORLAN++", handles events until the run's thread has ended and lets the
  // event loop show the outcome, as the program's loop does; returns every message box that
  // opened, in order.
  std::vector<std::string> run_button() {
    dialog_watch watch(ui->main_window);
    ui_click(ui->run_sim_btn);
    run_end();
    return watch.messages;
  }

  // Handles events until the job launched last has ended, then shows its outcome.
  void run_end() {
    while (ui->running()) Fl::wait();
    orlan_show_outcome(ui);
  }

  OrlanUI* ui = nullptr;
};

// The window with two small networks in a scratch folder, for the tests that run jobs.
class JobWindowTest : public WindowTest {
 protected:
  // Network 1 with four nodes, Network 2 with five, as edge lists.
  static constexpr const char* network1_text = "a b\nb c\nc d\n";
  static constexpr const char* network2_text = "v w\nw x\nx y\ny z\n";

  void SetUp() override {
    WindowTest::SetUp();
    if (!ui) return;
    n1 = dir.write("n1.txt", network1_text);
    n2 = dir.write("n2.txt", network2_text);
  }
  // Types a job: the networks, the output folder and name, population size and generations,
  // on 2 threads.
  void type_job(const std::string& network1, const std::string& network2, const std::string& out,
                const std::string& size, const std::string& gens, const std::string& name = "run") {
    ui_type(ui->load_graph1_disp, network1);
    ui_type(ui->load_graph2_disp, network2);
    ui_type(ui->output_dir_disp, out);
    ui_type(ui->output_prefix_disp, name);
    ui_type(ui->pop_size_disp, size);
    ui_type(ui->num_gens_disp, gens);
    ui_type(ui->n_threads_disp, "2");
  }
  // A new window, as when the program is started again; the folder and its files stay.
  void reopen() {
    WindowTest::TearDown();
    WindowTest::SetUp();
  }

  scratch_dir dir;
  std::string n1, n2;
};

#endif
