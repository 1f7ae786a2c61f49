// SPDX-License-Identifier: MIT
// Times as the progress displays show them: the batch tool's bar and the window's progress.
#ifndef ORLAN_CLI_TIME_TEXT_H
#define ORLAN_CLI_TIME_TEXT_H

/* run_time_text: seconds, rounded to whole seconds, as "m:ss", or "h:mm:ss" from one hour on
 * ("0:00" for none or less), into text: the form every progress display shows times in.
 * Never fails. */
void run_time_text(double seconds, char* text, int size);

#endif
