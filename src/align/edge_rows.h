// SPDX-License-Identifier: MIT
// A network's distinct pairs as sorted adjacency rows with multiplicities: the form in which
// the edge lookups and the local search read a network. A pair is an unordered pair of node
// numbers {u, v}, u = v allowed (a self-loop); its multiplicity is the number of edges of the
// network joining u and v.
#ifndef ORLAN_ALIGN_EDGE_ROWS_H
#define ORLAN_ALIGN_EDGE_ROWS_H

#include "network/graph.h"

// Row v is column[start[v] .. start[v + 1] - 1], the distinct neighbours of v in increasing
// order (a self-loop listed once), weight[e] the multiplicity of the pair of entry e.
struct edge_rows {
  int n_rows;
  int* start;   // n_rows + 1
  int* column;  // start[n_rows]
  int* weight;  // start[n_rows], parallel to column
};

/* edge_rows_build: the rows of g into rows (its arrays stored into rows as soon as they exist,
 * so that edge_rows_free releases them after a failure). Abandons with "Error allocating
 * auxiliary space. Not enough memory?" when memory runs out or 2 E exceeds an int. Cost:
 * O(N + E log(largest degree)) time, 2 (N + 2E) ints. */
void edge_rows_build(const graph* g, edge_rows* rows);

/* edge_rows_free: releases the arrays of rows (not the record) and sets them to null. */
void edge_rows_free(edge_rows* rows);

#endif
