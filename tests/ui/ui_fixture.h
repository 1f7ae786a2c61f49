// SPDX-License-Identifier: MIT
// A fresh, shown main window for each test, in the test program's Xvfb.
#ifndef ORLAN_TESTS_UI_UI_FIXTURE_H
#define ORLAN_TESTS_UI_UI_FIXTURE_H

#include <gtest/gtest.h>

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

  // Presses "Run ORLAN++" and lets the event loop show the outcome, as one turn of the
  // program's loop does; returns every message box that opened, in order.
  std::vector<std::string> run_button() {
    dialog_watch watch(ui->main_window);
    ui_click(ui->run_sim_btn);
    orlan_show_outcome(ui);
    return watch.messages;
  }

  OrlanUI* ui = nullptr;
};

#endif
