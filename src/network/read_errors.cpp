// SPDX-License-Identifier: MIT
#include "network/read_errors.h"

#include "base/orl_error.h"

// Both refusals report a format failure and then quit with status 1; neither returns, so a
// caller's switch case needs no break after them.
void network_line_error(const char* what, int line, const char* path) {
  orl_error_of(ORL_FAILURE_FORMAT, "%s in network file (line = %d): %s", what, line, path);
  orl_quit(1);
}

void network_line_error_under(const char* first, const char* what, int line, const char* path) {
  orl_error_of(ORL_FAILURE_FORMAT, "%s: %s\n%s in network file (line = %d): %s", first, path, what,
               line, path);
  orl_quit(1);
}
