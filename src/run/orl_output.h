// Output files of a run, written so that a file under its real name is always whole: the
// text goes to "<path>.part" beside it, which is renamed over the real name only once it is
// written and closed without error. A file that cannot be opened or written (a full disk, a
// lost mount) is never reported as saved, and leaves neither a partial file nor its ".part".
#ifndef ORLAN_RUN_ORL_OUTPUT_H
#define ORLAN_RUN_ORL_OUTPUT_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// One output file being written.
struct orl_output {
  FILE* stream;  // write the contents here
  char* path;    // the real name
  char* part;    // "<path>.part", or null when writing in place (a device, a pipe)
  const char* who;  // the writer named in the failure lines
  int durable;      // 1: flushed to disk before the rename, and the rename too
};

// How orl_output_open writes.
enum { ORL_OUTPUT_PLAIN = 0, ORL_OUTPUT_DURABLE = 1 };

/* orl_output_name: a heap copy of the printf-formatted name of an output file (the caller
 * releases it with orl_free). Abandons with "Error allocating file name. Not enough memory?"
 * when it cannot be had. Cost: one allocation. */
char* orl_output_name(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* orl_output_open: starts the file path: its ".part" beside it, created or emptied, or path
 * itself when path exists and is neither a regular file nor a directory (a device such as
 * /dev/null, a pipe), as fopen(path, "w") would write. With ORL_OUTPUT_DURABLE the contents
 * and the rename are flushed to disk on commit (fsync of the file and of its folder). When it
 * cannot be opened (path is a directory, its folder is missing or not a folder), prints
 * "<who>: Couldn't open file: <path>\n" on standard output and abandons the run with orl_quit
 * alone; abandons with "Error allocating file name. Not enough memory?" when the names cannot
 * be stored. Cost: one open. */
orl_output* orl_output_open(const char* path, const char* who, int flags);

/* orl_output_commit: flushes and closes the file and renames it over its real name, then
 * releases the record. When any write, the close or the rename failed, removes the ".part",
 * prints "<who>: Couldn't write file: <path>\n" on standard output and abandons the run with
 * orl_quit alone, as for a file that cannot be opened. Null does nothing. Cost: a flush, a
 * rename; with ORL_OUTPUT_DURABLE two fsyncs. */
void orl_output_commit(orl_output* out);

/* orl_output_discard: closes the file, removes its ".part" (the real name is untouched) and
 * releases the record; for a write abandoned half-way. Null does nothing. Never fails. */
void orl_output_discard(orl_output* out);

/* orl_output_append: appends the size bytes of text to path (created when missing) in one
 * write, so that a process killed at any moment leaves the file with or without the whole
 * text, never part of it (short writes, possible only on a full disk, are finished by further
 * writes and reported when they fail). Prints "<who>: Couldn't open file: <path>\n" or
 * "<who>: Couldn't write file: <path>\n" and abandons with orl_quit alone on failure. Cost:
 * one open, one write, one close. */
void orl_output_append(const char* path, const char* text, size_t size, const char* who);

#endif
