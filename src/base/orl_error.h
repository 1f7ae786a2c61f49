// SPDX-License-Identifier: MIT
// The error channel: one process-wide outcome slot shared by every part of a run.
//
// orl_error() formats a failure message into orl_errstr and marks the outcome pending as an
// error; orl_quit() abandons the run by throwing orl_abandon, which the front ends catch at
// their recovery point. Records owned on the way are released by orl_guard (orl_guard.h)
// as the exception passes. Only the run's own thread may use the channel: worker threads
// record failures in their scratch and let the calling thread report them after the join.
// How the layers fail: inside a run, orl_error with the message and then orl_quit; the
// launch's checks, orl_error alone; the allocation helpers under the channel return null (or
// -1) and leave the message to their caller, and nothing else allocates without them, so no
// std::bad_alloc reaches the launch's catch. Two layers use C++ allocation of their own and
// catch it themselves: the pictures turn a std::bad_alloc of their work arrays into
// "Error allocating the picture. Not enough memory?" before it leaves conserved_picture_create;
// the window's widgets are made with the toolkit's new, so building them throws
// std::bad_alloc, caught where they are built (the window's program ends with "Error
// allocating the window. Not enough memory?").
#ifndef ORLAN_BASE_ORL_ERROR_H
#define ORLAN_BASE_ORL_ERROR_H

#define ORL_ERRSTR_SIZE 1024
#define ORL_FINALSTR_SIZE 2048

extern char orl_errstr[ORL_ERRSTR_SIZE];      // last reported error, always NUL-terminated
extern char orl_finalstr[ORL_FINALSTR_SIZE];  // summary of the last run that ended normally
extern int orlandonep;                        // 1: an outcome is pending display
extern int orlanerrorp;                       // 1: the pending outcome is the error text

// The kind of failure of the pending error, which front ends that answer each kind in their
// own way read (the Python module's exception types) instead of the message's words.
enum orl_failure {
  ORL_FAILURE_VALUE = 0,  // a bad value or setting, or input that breaks a rule
  ORL_FAILURE_FORMAT,     // input that does not read as its format says
  ORL_FAILURE_MISSING,    // a named file or folder that does not exist
  ORL_FAILURE_FILE,       // a file or folder that cannot be opened, read or written
  ORL_FAILURE_MEMORY,     // memory that cannot be had, or a size beyond what can be held
  ORL_FAILURE_SYSTEM,     // a thread the system would not start, or files another run holds
};
extern int orl_errkind;  // the orl_failure of the pending error

// Thrown by orl_quit(); carries nothing but the caller's code, which nobody reads.
struct orl_abandon {
  int code;
};

/* orl_error: formats the message into orl_errstr (cut to 1023 characters), sets orlandonep
 * and orlanerrorp to 1, the kind to ORL_FAILURE_VALUE, and returns. Writes nothing to
 * standard output. Cost: one vsnprintf. */
void orl_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* orl_error_of: orl_error of the given kind (an orl_failure). */
void orl_error_of(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

/* orl_error_memory: the error "Error allocating <what>. Not enough memory?" of kind
 * ORL_FAILURE_MEMORY. */
void orl_error_memory(const char* what);

/* orl_quit: abandons the run by throwing orl_abandon{code}. Raises no flag of its own. */
[[noreturn]] void orl_quit(int code);

/* orl_outcome_clear: marks the pending outcome as shown (error flag first, then the pending
 * flag; the kind back to ORL_FAILURE_VALUE), as the front ends do once they have displayed
 * it. */
void orl_outcome_clear(void);

#endif
