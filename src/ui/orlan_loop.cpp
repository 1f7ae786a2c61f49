// SPDX-License-Identifier: MIT
#include "ui/orlan_loop.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <string>

#include "base/orl_error.h"
#include "report/report_scores.h"
#include "ui/result_box.h"

void orlan_show_outcome(OrlanUI* ui) {
  // The outcome of a job still going is its thread's until the window has seen it end.
  if (ui->running() || orlandonep != 1) return;
  ui->main_window->label("ORLAN++");
  int choice = RESULT_CLOSE;
  if (orlanerrorp == 1 || ui->scored()) {
    fl_message("%s%s", orlanerrorp == 1 ? orl_errstr : orl_finalstr, ui->progress.note());
  } else {
    const std::string summary = std::string(orl_finalstr) + ui->progress.note();
    char scores[256];
    report_scores_text(ui->last_prefix(), scores, sizeof scores);
    choice = result_box_show(summary.c_str(), scores);
  }
  ui->progress.clear_note();
  orl_outcome_clear();
  if (choice == RESULT_SHOW_CONSERVED) ui->show_conserved();
  if (choice == RESULT_REPORT) ui->write_report();
}

int orlan_event_loop(OrlanUI* ui) {
  // A run executes on a thread of its own, and its outcome is pending once the wait that
  // handled its end returns; the launch catches an abandoned run, so every wait returns here
  // with at most one outcome pending.
  while (Fl::wait()) orlan_show_outcome(ui);
  return 0;
}
