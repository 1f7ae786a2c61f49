// SPDX-License-Identifier: MIT
// The exit statuses of the command-line tools, what they say when they cannot run, and the
// last check of the log they print.
#ifndef ORLAN_CLI_EXIT_STATUS_H
#define ORLAN_CLI_EXIT_STATUS_H

// A run stopped by a signal ends with run_signals_exit_status() instead.
enum { EXIT_RUN_OK = 0, EXIT_RUN_FAILED = 1, EXIT_USAGE = 2 };

/* cli_finish_log: flushes standard output, which carries the log: EXIT_RUN_OK, or, when it
 * could not be written, "TOOL: error writing standard output" on standard error and
 * EXIT_RUN_FAILED. Cost: one flush. */
int cli_finish_log(const char* tool);

/* cli_usage_error: "TOOL: PROBLEM", then usage_line (the synopsis, ending in a line feed) and
 * "Try 'TOOL --help' for the list of options." on standard error; returns EXIT_USAGE. Cost:
 * one write. */
int cli_usage_error(const char* tool, const char* usage_line, const char* problem);

/* cli_no_memory: "Error allocating parameters. Not enough memory?" on standard error, for a
 * command line that could not be stored; returns EXIT_RUN_FAILED. Cost: one write. */
int cli_no_memory(void);

/* cli_print_version: prints "TOOL (ORLAN++) VERSION" (the project's version, and the commit
 * when built from a checkout) on standard output, then cli_finish_log(tool). Cost: one line. */
int cli_print_version(const char* tool);

#endif
