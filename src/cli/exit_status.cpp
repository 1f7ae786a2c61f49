// SPDX-License-Identifier: MIT
#include "cli/exit_status.h"

#include <cstdio>

int cli_finish_log(const char* tool) {
  if (fflush(stdout) == 0 && !ferror(stdout)) return EXIT_RUN_OK;
  fprintf(stderr, "%s: error writing standard output\n", tool);
  return EXIT_RUN_FAILED;
}
