// SPDX-License-Identifier: MIT
#include "cli/exit_status.h"

#include <cstdio>

#include "orlan_version.h"

// Gives the command-line tools their closing messages and exit statuses. ferror is asked besides
// fflush because an earlier write may have failed and left the last flush with nothing to do.
int cli_finish_log(const char* tool) {
  if (fflush(stdout) == 0 && !ferror(stdout)) return EXIT_RUN_OK;
  fprintf(stderr, "%s: error writing standard output\n", tool);
  return EXIT_RUN_FAILED;
}

int cli_usage_error(const char* tool, const char* usage_line, const char* problem) {
  fprintf(stderr, "%s: %s\n%sTry '%s --help' for the list of options.\n", tool, problem, usage_line,
          tool);
  return EXIT_USAGE;
}

int cli_no_memory(void) {
  fputs("Error allocating parameters. Not enough memory?\n", stderr);
  return EXIT_RUN_FAILED;
}

int cli_print_version(const char* tool) {
  printf("%s (ORLAN++) %s\n", tool, ORLAN_VERSION_TEXT);
  return cli_finish_log(tool);
}
