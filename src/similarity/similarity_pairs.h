// SPDX-License-Identifier: MIT
// Sparse node similarity: "name1 name2 value" lines for the pairs that a sequence search found
// alike, read into the run's dense N1 x N2 matrix; every pair not listed is 0.
// Failures abandon the run (orl_error, then orl_quit); a warning is no failure: it is a notice
// (orl_notice) and the read goes on.
#ifndef ORLAN_SIMILARITY_SIMILARITY_PAIRS_H
#define ORLAN_SIMILARITY_SIMILARITY_PAIRS_H

#include <cstdio>

#include "network/graph.h"

// What to read and how.
struct similarity_pairs_source {
  const char* path;
  int raw;                 // 1: values above 1 are kept as they are, not scaled
  FILE* stream = nullptr;  // read instead of opening path (which then only names it in
                           // messages); must be seekable; the caller closes it
  // How the user keeps values above 1 as they are, as the front end takes it, for the warning
  // that scales them.
  const char* raw_name = "--similarity-raw";
};

/* similarity_pairs_read: a new N1 x N2 matrix (cell i * N2 + j) from the file at
 * source->path (or from source->stream), read one line at a time. A line holds two names and a
 * value separated by blanks, tabs, commas or double quotes (CR LF accepted, further words ignored);
 * blank lines and lines whose first word begins with "#" are skipped. The names may come in either
 * order (pair_order_place; a swapped file whose first lines fit both orders is read twice, so it
 * must be a file that can be read again from the start); pairs not listed are 0; a
 * pair listed twice keeps its larger value; a line with a name that neither network has is
 * skipped. Unless source->raw, values are divided by the largest when it exceeds 1. Prints
 * "Similarity file %s read. %d pairs, %d of %d Network 1 nodes with one.\n".
 * Warnings, in this order: "similarity file %s names Network 2's nodes first: its columns
 * are read swapped"; "%d lines name nodes that neither network has" ("1 line names a node
 * that neither network has"); "%d lines repeat a pair listed before: each pair keeps its
 * largest value" ("1 line repeats ..."); "similarity values in %s go up to %.9g: all are
 * divided by %.9g to lie between 0 and 1 (%s keeps them as they are)" (source->raw_name), each
 * a warning of orl_notice.
 * Never returns null: abandons with "Error allocating matrix. Not enough memory?" (also when
 * N1 x N2 exceeds INT_MAX cells), "Error opening similarity file: %s", "Error reading
 * similarity file: %s", "Error in similarity file (line = %d): %s" (fewer than three words),
 * "Unreadable value in similarity file (line = %d): %s" (no whole number, NaN or infinite),
 * "Disallowed negative number in similarity file (line = %d): %s", "Value too large in
 * similarity file (line = %d): %s" (with source->raw only, beyond matrix_value_fits for N1:
 * scaled values lie between 0 and 1), "Similarity file pairs two
 * nodes of one network (line = %d): %s" or "Similarity file has its columns swapped against
 * the lines before (line = %d): %s", releasing the matrix.
 * Cost: O(lines * (log N1 + log N2)) plus O(N1 * N2); memory: the matrix and one line. */
float* similarity_pairs_read(const similarity_pairs_source* source, const graph* network1,
                             const graph* network2);

#endif
