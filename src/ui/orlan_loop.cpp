#include "ui/orlan_loop.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include "run/orl_error.h"

void orlan_show_outcome(OrlanUI* ui) {
  if (orlandonep != 1) return;
  ui->main_window->label("ORLAN++");
  fl_message("%s%s", orlanerrorp == 1 ? orl_errstr : orl_finalstr, ui->progress.note());
  ui->progress.clear_note();
  orl_outcome_clear();
}

int orlan_event_loop(OrlanUI* ui) {
  // A run executes inside the run button's callback; an abandoned run is caught there
  // (launch_run), so every wait returns here with at most one outcome pending.
  while (Fl::wait()) orlan_show_outcome(ui);
  return 0;
}
