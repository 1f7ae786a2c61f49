// Opening and closing an output file of a run, so that a file that cannot be opened or
// written (a full disk, a lost mount) is never reported as saved.
#ifndef ORLAN_RUN_ORL_OUTPUT_H
#define ORLAN_RUN_ORL_OUTPUT_H

#include <cstdio>

/* orl_output_open: opens path with fopen's mode for writing. When it cannot be opened,
 * prints "<who>: Couldn't open file: <path>\n" on standard output and abandons the run with
 * orl_quit alone. */
FILE* orl_output_open(const char* path, const char* mode, const char* who);

/* orl_output_close: flushes and closes stream. When any write to it failed, prints
 * "<who>: Couldn't write file: <path>\n" on standard output and abandons the run with orl_quit
 * alone, as for an output file that cannot be opened. Null does nothing. */
void orl_output_close(FILE* stream, const char* who, const char* path);

#endif
