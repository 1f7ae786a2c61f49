// Alignment files ("%s %s\n" per Network 1 node) and the conserved-subgraph SIF file.
#ifndef ORLAN_ALIGN_ALIGNMENT_FILE_H
#define ORLAN_ALIGN_ALIGNMENT_FILE_H

#include "align/alignment.h"
#include "align/compute_aux_space.h"

/* alignment_read: replaces a's perm with the map read from path (the tail of free Network 2
 * nodes in an order shuffled with shuffle_stream) and prints "Alignment %s read.\n"; returns 0. Abandons with
 * "Couldn't open alignment file: %s", "File format error in alignment file: %s" or
 * "Error allocating vertex map. Not enough memory?". The format error covers fewer than N1
 * token pairs, an unknown name, a Network 1 node named twice, a Network 2 node used twice
 * and a token longer than 1007 characters or holding a NUL byte; a rejected file leaves perm
 * untouched. Cost: O(N1 log N + N2 + length of the pairs read). */
int alignment_read(alignment* a, const char* path, rng* shuffle_stream);

/* alignment_write: writes a's alignment file, whole or not at all (orl_output.h). If path
 * cannot be opened for writing, prints "alignment_write: Couldn't open file: %s\n"
 * ("Couldn't write file" when a write failed) and calls orl_quit alone: an output file is
 * reported by its line, and no outcome is shown. */
void alignment_write(const alignment* a, const char* path);

/* alignment_common_subgraph_write: writes the conserved edges of a as SIF lines
 * "A=X i B=Y", building the composite graph in space, whole or not at all. If path cannot be
 * opened, prints "alignment_graph_write: Couldn't open file: %s\n" ("Couldn't write file"
 * when a write failed) and calls orl_quit alone, as alignment_write does. */
void alignment_common_subgraph_write(const alignment* a, const char* path,
                                     compute_aux_space* space);

#endif
