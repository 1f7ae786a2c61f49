// SPDX-License-Identifier: MIT
// Output files of a run, written so that a file under its real name is always whole: the
// text goes to a temporary file "<path>.XXXXXX.part" beside it (XXXXXX six random letters or
// digits; created exclusively, never through a symbolic link, with the mode fopen would give),
// which is renamed over the real name only once it is written and closed without error. A
// file that cannot be opened or written (a full disk, a lost mount) is never reported as
// saved, and leaves neither a partial file nor its temporary. A failure is the error
// "<who>: Couldn't open file: <path>" or "<who>: Couldn't write file: <path>" (orl_error),
// then orl_quit.
#ifndef ORLAN_BASE_ORL_OUTPUT_H
#define ORLAN_BASE_ORL_OUTPUT_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// One output file being written.
struct orl_output {
  FILE* stream;     // write the contents here
  char* path;       // the real name
  char* part;       // the temporary file, or null when writing in place (a device, a pipe)
  const char* who;  // the writer named in the failure lines
  int durable;      // 1: flushed to disk before the rename, and the rename too
};

// How orl_output_open writes.
enum { ORL_OUTPUT_PLAIN = 0, ORL_OUTPUT_DURABLE = 1 };

/* orl_output_name: a heap copy of the printf-formatted name of an output file (the caller
 * releases it with orl_free). Abandons with "Error allocating file name. Not enough memory?"
 * when it cannot be had. Cost: one allocation. */
char* orl_output_name(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* orl_output_open: starts the file path: a new temporary file beside it, or path itself when
 * path exists and is neither a regular file nor a directory (a device such as /dev/null, a
 * pipe), as fopen(path, "w") would write. With ORL_OUTPUT_DURABLE the contents and the rename
 * are flushed to disk on commit (fsync of the file and of its folder). When it cannot be
 * opened (path is a directory, its folder is missing, not a folder or not writable), abandons
 * with "<who>: Couldn't open file: <path>"; with "Error allocating file name. Not enough
 * memory?" when the names cannot be stored. Cost: one open (a few more in the unlikely case
 * that a random name is taken). */
orl_output* orl_output_open(const char* path, const char* who, int flags);

/* orl_output_commit: flushes and closes the file and renames it over its real name, then
 * releases the record. When any write, the close or the rename failed, removes the
 * temporary file and abandons with "<who>: Couldn't write file: <path>". Null does nothing.
 * Cost: a flush, a rename; with ORL_OUTPUT_DURABLE two fsyncs. */
void orl_output_commit(orl_output* out);

/* orl_output_commit_all: commits the count files of outs together, all or nothing: every one
 * is flushed and closed first, and only when all of them were written whole are they renamed
 * over their real names, in order. When one failed, every temporary file is removed, each
 * real name keeps what it held, and the run abandons with "<who>: Couldn't write file:
 * <path>" of the first that failed. Releases every record either way; null entries are
 * skipped. Cost: count flushes and renames. */
void orl_output_commit_all(orl_output* const* outs, int count);

/* orl_output_discard: closes the file, removes its temporary (the real name is untouched) and
 * releases the record; for a write abandoned half-way. Null does nothing. Never fails. */
void orl_output_discard(orl_output* out);

/* orl_output_append: appends the size bytes of text to path (created when missing) in one
 * write, so that a process killed at any moment leaves the file with or without the whole
 * text, never part of it (short writes, possible only on a full disk, are finished by further
 * writes and reported when they fail). Abandons with "<who>: Couldn't open file: <path>" or
 * "<who>: Couldn't write file: <path>" on failure. Cost: one open, one write, one close. */
void orl_output_append(const char* path, const char* text, size_t size, const char* who);

/* orl_output_place_check: whether a file named path could be written: creates a temporary
 * file beside it as orl_output_open would and removes it at once. Returns 0 when it could,
 * or the errno of the failure (ENOENT: the folder is missing; EACCES, EROFS: not writable;
 * ENOTDIR; ENOMEM when the name cannot be stored). Never abandons. Cost: one create, one
 * unlink. */
int orl_output_place_check(const char* path);

/* orl_output_clear_leftovers: removes the temporary files that an earlier process killed
 * while writing left beside its outputs: every entry of the folder of stems[0] (its text up
 * to the last "/", or "." without one; every stem lies in that folder) whose name begins with
 * the last component of one of the count stems and ends in ".part", and that is not a folder
 * (a symbolic link is removed, never followed). Best effort: an entry that cannot be removed
 * stays; abandons only with "Error allocating file name. Not enough memory?". Cost: one read
 * of the folder. */
void orl_output_clear_leftovers(const char* const* stems, int count);

#endif
