// SPDX-License-Identifier: MIT
// Alignment files as other aligners write them: "name1 name2" lines, blank- or
// tab-separated, in any order, in either column order.
#ifndef ORLAN_EVALUATE_ALIGNMENT_LISTING_H
#define ORLAN_EVALUATE_ALIGNMENT_LISTING_H

#include <cstdio>

#include "align/alignment.h"

/* alignment_listing_read: sets the first N1 entries of a's perm from the file at path and the
 * tail to the Network 2 nodes left over, in increasing number (scoring does not depend on the
 * tail, so nothing is drawn). A line holds two names separated by white space (further words
 * ignored); blank lines and lines whose first word begins with "#" are skipped; the column
 * order is found as similarity_pairs_read finds it (pair_order_place), with the warning (a notice,
 * orl_notice) "alignment file %s names Network 2's nodes first: its columns are read swapped"
 * when Network 2's names come first. Prints "Alignment %s read.\n". Abandons with "Couldn't open
 * alignment file: %s", "Error reading alignment file: %s", "File format error in alignment file
 * (line = %d): %s" (a single word), "Unknown node name in alignment file (line = %d): %s",
 * "Alignment file pairs two nodes of one network (line = %d): %s", "Alignment file has its columns
 * swapped against the lines before (line = %d): %s", "Network 1 node %s is aligned twice in
 * alignment file (line = %d): %s", "Network 2 node %s is aligned twice in alignment file
 * (line = %d): %s", "%d of %d Network 1 nodes are not aligned (the first is %s) in alignment
 * file: %s" or "Error allocating vertex map. Not enough memory?"; perm is then untouched.
 * Cost: O(lines * (log N1 + log N2) + N2); memory: two maps and one line. */
void alignment_listing_read(alignment* a, const char* path);

/* alignment_listing_read_stream: alignment_listing_read from stream (seekable; the caller
 * closes it), path naming it in the messages and the log line; "Couldn't open alignment
 * file: %s" aside, it fails as alignment_listing_read does. Cost: the same. */
void alignment_listing_read_stream(alignment* a, FILE* stream, const char* path);

#endif
