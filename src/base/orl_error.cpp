// SPDX-License-Identifier: MIT
#include "base/orl_error.h"

#include <cstdarg>
#include <cstdio>

// Keeps the pending outcome in process-wide variables. The reporting functions all go through
// error_v, which stores the text, the kind and both flags but returns normally; orl_quit only
// throws. A caller therefore reports first and quits second.
char orl_errstr[ORL_ERRSTR_SIZE];
char orl_finalstr[ORL_FINALSTR_SIZE];
int orlandonep = 0;
int orlanerrorp = 0;
int orl_errkind = ORL_FAILURE_VALUE;

namespace {

void error_v(int kind, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

void error_v(int kind, const char* format, va_list args) {
  // No argument may point into orl_errstr, since formatting a buffer into itself is undefined.
  vsnprintf(orl_errstr, sizeof orl_errstr, format, args);
  orl_errkind = kind;
  orlandonep = 1;
  orlanerrorp = 1;
}

}  // namespace

void orl_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  error_v(ORL_FAILURE_VALUE, format, args);
  va_end(args);
}

void orl_error_of(int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  error_v(kind, format, args);
  va_end(args);
}

void orl_error_memory(const char* what) {
  orl_error_of(ORL_FAILURE_MEMORY, "Error allocating %s. Not enough memory?", what);
}

void orl_quit(int code) { throw orl_abandon{code}; }

void orl_outcome_clear(void) {
  orl_errkind = ORL_FAILURE_VALUE;
  orlanerrorp = 0;
  orlandonep = 0;
}
