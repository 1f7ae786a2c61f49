// SPDX-License-Identifier: MIT
#include "ui/orlan_loop.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <string>

#include "base/orl_error.h"
#include "ui/result_box.h"

void orlan_show_outcome(OrlanUI* ui) {
  // The outcome of a job still going is its thread's until the window has seen it end.
  if (ui->running() || orlandonep != 1) return;
  ui->main_window->label("ORLAN++");
  int show = 0, report = 0;
  if (orlanerrorp != 1 && ui->scored_files()) {
    report = fl_choice("%s%s", "Close", RESULT_BOX_REPORT, nullptr, orl_finalstr,
                       ui->progress.note()) == 1;
  } else if (orlanerrorp == 1 || ui->scored()) {
    fl_message("%s%s", orlanerrorp == 1 ? orl_errstr : orl_finalstr, ui->progress.note());
  } else {
    ui->keep_result((std::string(orl_finalstr) + ui->progress.note()).c_str());
    show = 1;
  }
  ui->progress.clear_note();
  orl_outcome_clear();
  if (show) ui->show_result();
  if (report) ui->write_scored_report();
}

int orlan_event_loop(OrlanUI* ui) {
  // A run executes on a thread of its own, and its outcome is pending once the wait that
  // handled its end returns; the launch catches an abandoned run, so every wait returns here
  // with at most one outcome pending.
  while (Fl::wait()) orlan_show_outcome(ui);
  return 0;
}
