// SPDX-License-Identifier: MIT
// A fresh, shown main window for each test, in the test program's Xvfb.
#ifndef ORLAN_TESTS_UI_UI_FIXTURE_H
#define ORLAN_TESTS_UI_UI_FIXTURE_H

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <string>

#include "base/orl_error.h"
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

#endif
