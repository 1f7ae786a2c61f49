// SPDX-License-Identifier: MIT
// The notices of a job: the notes and warnings that tell the user what the core accepted
// but changed (a header line skipped, edges below the least weight left out, repeated edges
// dropped, directed edges taken as undirected). They go to standard error as
// "note: TEXT" and "warning: TEXT" lines, where the tools show them, unless a front end takes
// them: the Python module makes a warning a UserWarning and a note a record of its logger.
// Process-wide like the log, and written only by the job's own thread.
#ifndef ORLAN_BASE_ORL_NOTICE_H
#define ORLAN_BASE_ORL_NOTICE_H

#include <cstdarg>

// What a notice is: a note tells what was done with the input, a warning what the user may
// not have meant.
enum orl_notice_kind {
  ORL_NOTE,
  ORL_WARNING,
};

// Receives one notice: its kind and its text, one line without its kind's prefix or a line
// end.
typedef void (*orl_notice_sink)(orl_notice_kind kind, const char* text, void* user);

// The longest text a sink receives; a longer one reaches it cut to this size less one.
#define ORL_NOTICE_SIZE 8192

/* orl_notice_divert: every later notice goes to sink(kind, text, user) instead of standard
 * error; a null sink gives them back to standard error. Set it before a job and restore it
 * after. Cost: none. */
void orl_notice_divert(orl_notice_sink sink, void* user);

/* orl_notice: the printf-formatted text as one notice of the kind: on standard error as
 * "note: TEXT\n" or "warning: TEXT\n" (whatever its length), or to the sink. Cannot fail
 * (standard error's errors are not reported anywhere). Cost: one vfprintf or vsnprintf. */
void orl_notice(orl_notice_kind kind, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

#endif
