// SPDX-License-Identifier: MIT
// Alignment files ("%s %s\n" per Network 1 node) and the conserved-subgraph SIF file.
#ifndef ORLAN_ALIGN_ALIGNMENT_FILE_H
#define ORLAN_ALIGN_ALIGNMENT_FILE_H

#include <cstdio>

#include "align/alignment.h"
#include "align/compute_aux_space.h"

/* alignment_read: replaces a's perm with the map read from path (the tail of free Network 2
 * nodes in an order shuffled with shuffle_stream) and prints "Alignment %s read.\n"; returns 0.
 * Abandons with "Couldn't open alignment file: %s", "File format error in alignment file: %s" or
 * "Error allocating vertex map. Not enough memory?". The format error covers fewer than N1
 * token pairs, an unknown name, a Network 1 node named twice, a Network 2 node used twice
 * and a token longer than 1007 characters or holding a NUL byte; a rejected file leaves perm
 * untouched. Cost: O(N1 log N + N2 + length of the pairs read). */
int alignment_read(alignment* a, const char* path, rng* shuffle_stream);

/* alignment_print: writes a's alignment lines ("%s %s\n" per Network 1 node) to stream.
 * Never fails (the stream records write errors). Cost: O(N1). */
void alignment_print(const alignment* a, FILE* stream);

/* alignment_write: writes a's alignment file, whole or not at all (orl_output.h). Abandons
 * with "alignment_write: Couldn't open file: %s" when path cannot be opened for writing,
 * "alignment_write: Couldn't write file: %s" when a write failed. Cost: O(N1). */
void alignment_write(const alignment* a, const char* path);

/* alignment_common_subgraph_print: writes the conserved edges of a as SIF lines
 * "A=X i B=Y" to stream, building the composite graph in space. Abandons only when the
 * scratch permutation cannot be had ("Error allocating alignment. Not enough memory?").
 * Cost: O(E1 + E2). */
void alignment_common_subgraph_print(const alignment* a, FILE* stream, compute_aux_space* space);

/* alignment_common_subgraph_write: alignment_common_subgraph_print into the file path, whole
 * or not at all; abandons with "alignment_graph_write: Couldn't open file: %s" or
 * "alignment_graph_write: Couldn't write file: %s", as alignment_write does. */
void alignment_common_subgraph_write(const alignment* a, const char* path,
                                     compute_aux_space* space);

/* vertex_map_malloc: an int array of count entries (a map over a network's vertices), zeroed
 * on request; the caller frees it with orl_free. Abandons with "Error allocating vertex map.
 * Not enough memory?". Cost: O(count) when zeroed. */
int* vertex_map_malloc(int count, bool zeroed = false);

#endif
