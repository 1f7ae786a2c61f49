// SPDX-License-Identifier: MIT
#include "base/orl_log.h"

#include <cstdio>

namespace {

// Null means standard output; log_user matters only while a sink is set.
orl_log_sink log_sink = nullptr;
void* log_user = nullptr;

}  // namespace

void orl_log_divert(orl_log_sink sink, void* user) {
  log_sink = sink;
  log_user = user;
}

void orl_log_v(const char* format, va_list args) {
  if (!log_sink) {
    vprintf(format, args);
    return;
  }
  // A stack buffer keeps logging free of allocation; vsnprintf terminates the text even when it
  // cuts it.
  char text[ORL_LOG_PIECE_SIZE];
  vsnprintf(text, sizeof text, format, args);
  log_sink(text, log_user);
}

void orl_log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  orl_log_v(format, args);
  va_end(args);
}
