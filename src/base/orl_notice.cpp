// SPDX-License-Identifier: MIT
#include "base/orl_notice.h"

#include <cstdio>

namespace {

// Set together with notice_user by orl_notice_divert; while it is null, notices go to standard
// error and notice_user is not read.
orl_notice_sink notice_sink = nullptr;
void* notice_user = nullptr;

const char* prefix_of(orl_notice_kind kind) { return kind == ORL_NOTE ? "note" : "warning"; }

}  // namespace

void orl_notice_divert(orl_notice_sink sink, void* user) {
  notice_sink = sink;
  notice_user = user;
}

void orl_notice(orl_notice_kind kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!notice_sink) {
    flockfile(stderr);  // one line, whatever other threads write
    fprintf(stderr, "%s: ", prefix_of(kind));
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    funlockfile(stderr);
    va_end(args);
    return;
  }
  char text[ORL_NOTICE_SIZE];
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The text lives in this call's stack buffer, so a sink that keeps it must copy it before
  // returning.
  notice_sink(kind, text, notice_user);
}
