// SPDX-License-Identifier: MIT
// The box that shows the end of a run: the summary (its first line and the saved files) with
// an information icon, the scores of the final alignment beside it, and the buttons "Close",
// "Show Conserved Subnetwork" and "Write Report Page".
#ifndef ORLAN_UI_RESULT_BOX_H
#define ORLAN_UI_RESULT_BOX_H

// The buttons, as result_box_show returns them.
enum { RESULT_CLOSE = 0, RESULT_SHOW_CONSERVED = 1, RESULT_REPORT = 2 };

#define RESULT_BOX_TITLE "ORLAN++ result"
#define RESULT_BOX_REPORT "Write Report Page"

/* result_box_show: shows the modal box, titled RESULT_BOX_TITLE, of summary (its first
 * child, as a message box holds its text) and scores (beside it, under the heading "Scores of
 * the final alignment"; left out when ""), and handles events until a button is pressed or
 * the box is closed (RESULT_CLOSE). Throws std::bad_alloc when its widgets cannot be had.
 * Cost: the time the user keeps it open. */
int result_box_show(const char* summary, const char* scores);

#endif
