// SPDX-License-Identifier: MIT
// The program's event loop and the display of each outcome of a launch or a run.
#ifndef ORLAN_UI_ORLAN_LOOP_H
#define ORLAN_UI_ORLAN_LOOP_H

#include "ui/orlan_ui.h"

// The button of the final summary that opens the picture of the conserved subnetwork.
#define ORLAN_SHOW_CONSERVED "Show Conserved Subnetwork"

/* orlan_show_outcome: when an outcome is pending (orlandonep) and no job is running,
 * restores the title "ORLAN++", shows the error text, the statistics of a scoring or the
 * final summary in a modal box, followed by what went wrong in the progress display if
 * anything did (always as arguments of "%s", so a "%" in a file name appears unchanged) and,
 * once the box is closed, forgets that note and clears both flags. The summary's box is
 * OrlanUI::show_result's (kept for "Last Result..."), with the scores of the run's files
 * beside it and the buttons ORLAN_SHOW_CONSERVED, which then opens the picture
 * (OrlanUI::show_conserved), and RESULT_BOX_REPORT, which writes the report page
 * (OrlanUI::write_report). Does nothing
 * otherwise. Raises nothing. Cost: the time the user keeps the box open. */
void orlan_show_outcome(OrlanUI* ui);

/* orlan_event_loop: waits for and dispatches events, showing each pending outcome after the
 * wait that produced it, until no window is shown any more; then returns 0. */
int orlan_event_loop(OrlanUI* ui);

#endif
