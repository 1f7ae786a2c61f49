// SPDX-License-Identifier: MIT
// The tables of a run for analysis tools: a summary row per output generation and for the
// final alignment (pandas, R), and a row per node of the final alignment that Cytoscape's
// Import Table joins to the conserved subgraph's SIF by its first column. Tab-separated, one
// header line, numbers as the statistics record writes them.
#ifndef ORLAN_ALIGN_ALIGNMENT_TABLES_H
#define ORLAN_ALIGN_ALIGNMENT_TABLES_H

#include <cstdio>

#include "align/alignment.h"
#include "align/compute_aux_space.h"

// The summary table's header line.
#define ALIGNMENT_SUMMARY_HEADER                                                           \
  "generation\tphase\tscore\tnode_score\tEC\tICS\tS3\tnode_correctness\tconserved_edges\t" \
  "seconds\n"

// The node table's header line.
#define ALIGNMENT_NODES_HEADER "name\tnode1\tnode2\tdegree1\tdegree2\tconserved_edges\n"

/* alignment_summary_format: the summary row "%s\t%s\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%.3f\n" of
 * the scored alignment a, written into buffer as snprintf does (at most size - 1 characters
 * and a NUL): the generation (a number, or "final"), the phase ("search" or "refine"), the
 * score, node score, EC, ICS and S3 (edge_measure_score), node correctness and conserved
 * edges, and the seconds since the run started. Returns the row's full length. Allocates
 * nothing and cannot fail. Cost: O(N1) for the node correctness. */
int alignment_summary_format(char* buffer, size_t size, const char* generation, const char* phase,
                             const alignment* a, double seconds);

/* alignment_nodes_print: ALIGNMENT_NODES_HEADER, then one row per Network 1 node in number
 * order: "A=X" (the node's name in the conserved subgraph's SIF), A, its partner X, the degree
 * of A in Network 1 and of X in Network 2, and the conserved edges at A. Builds the composite
 * graph in space. Abandons with "Error allocating vertex map. Not enough memory?" when its
 * counts cannot be had. Cost: O(N1 + N2 + E1 + E2), three arrays of ints. */
void alignment_nodes_print(const alignment* a, FILE* stream, compute_aux_space* space);

#endif
