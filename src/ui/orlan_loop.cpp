// SPDX-License-Identifier: MIT
#include "ui/orlan_loop.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <string>

#include "base/orl_error.h"

void orlan_show_outcome(OrlanUI* ui) {
  // The outcome of a job still going is its thread's until the window has seen it end.
  if (ui->running() || orlandonep != 1) return;
  ui->main_window->label("ORLAN++");
  int show = 0;
  if (orlanerrorp == 1 || ui->scored()) {
    fl_message("%s%s", orlanerrorp == 1 ? orl_errstr : orl_finalstr, ui->progress.note());
  } else {
    ui->keep_result((std::string(orl_finalstr) + ui->progress.note()).c_str());
    show = 1;
  }
  ui->progress.clear_note();
  orl_outcome_clear();
  if (show) ui->show_result();
}

int orlan_event_loop(OrlanUI* ui) {
  // A run executes on a thread of its own, and its outcome is pending once the wait that
  // handled its end returns; the launch catches an abandoned run, so every wait returns here
  // with at most one outcome pending.
  while (Fl::wait()) orlan_show_outcome(ui);
  return 0;
}
