// SPDX-License-Identifier: MIT
// The log of a job: the lines that tell what it does (files read, each generation's record,
// files saved). They go to standard output, where the tools show them, unless a front end
// takes them: the Python module hands them to Python's logging. Process-wide like the error
// channel, and written only by the job's own thread.
#ifndef ORLAN_BASE_ORL_LOG_H
#define ORLAN_BASE_ORL_LOG_H

#include <cstdarg>

// Receives one piece of the log, whole lines ending in '\n'.
typedef void (*orl_log_sink)(const char* text, void* user);

// The longest piece a sink receives; a longer one reaches it cut to this size less one.
#define ORL_LOG_PIECE_SIZE 8192

/* orl_log_divert: every later piece of the log goes to sink(text, user) instead of standard
 * output; a null sink gives it back to standard output. Set it before a job and restore it
 * after. Cost: none. */
void orl_log_divert(orl_log_sink sink, void* user);

/* orl_log: writes the printf-formatted text to the log as one piece. Cannot fail (standard
 * output's errors are the tools' to find at exit). Cost: one vprintf or vsnprintf. */
void orl_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* orl_log_v: orl_log with its arguments in a va_list, which it consumes. */
void orl_log_v(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

#endif
