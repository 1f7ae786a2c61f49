// SPDX-License-Identifier: MIT
#include "base/orl_error.h"

#include <cstdarg>
#include <cstdio>

// Holds the outcome in globals: orl_error writes the text and raises both flags, while orl_quit
// only throws, so the message must be recorded before it.
char orl_errstr[ORL_ERRSTR_SIZE];
char orl_finalstr[ORL_FINALSTR_SIZE];
int orlandonep = 0;
int orlanerrorp = 0;

void orl_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(orl_errstr, sizeof orl_errstr, format, args);
  va_end(args);
  orlandonep = 1;
  orlanerrorp = 1;
}

void orl_quit(int code) { throw orl_abandon{code}; }

void orl_outcome_clear(void) {
  orlanerrorp = 0;
  orlandonep = 0;
}
