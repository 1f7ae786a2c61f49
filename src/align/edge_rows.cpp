// SPDX-License-Identifier: MIT
#include "align/edge_rows.h"

#include <algorithm>

#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"

namespace {

// Every edge end of g in the row of the other end (a self-loop once), each row sorted, so that
// repeats of a pair lie side by side.
void rows_of_ends(const graph* g, edge_rows* rows) {
  int n = g->n_vertices;
  rows->n_rows = n;
  rows->start = aux_space_int_array(static_cast<long long>(n) + 1);
  for (int v = 0; v <= n; ++v) rows->start[v] = 0;
  for (int k = 0; k < g->n_edges; ++k) {
    int a = g->edges[k]->first;
    int b = g->edges[k]->second;
    rows->start[a + 1] += 1;
    if (a != b) rows->start[b + 1] += 1;
  }
  for (int v = 0; v < n; ++v) rows->start[v + 1] += rows->start[v];
  rows->column = aux_space_int_array(rows->start[n]);
  int* fill = aux_space_int_array(n);
  orl_block_guard fill_guard(fill);
  for (int v = 0; v < n; ++v) fill[v] = rows->start[v];
  for (int k = 0; k < g->n_edges; ++k) {
    int a = g->edges[k]->first;
    int b = g->edges[k]->second;
    rows->column[fill[a]++] = b;
    if (a != b) rows->column[fill[b]++] = a;
  }
  for (int v = 0; v < n; ++v)
    std::sort(rows->column + rows->start[v], rows->column + rows->start[v + 1]);
}

// Merges each row's repeats in place: afterwards each neighbour appears once and weight holds
// its multiplicity.
void rows_merge(edge_rows* rows) {
  int out = 0;
  for (int v = 0; v < rows->n_rows; ++v) {
    int begin = rows->start[v];
    int end = rows->start[v + 1];
    rows->start[v] = out;
    for (int e = begin; e < end; ++e) {
      if (e > begin && rows->column[e] == rows->column[e - 1]) {
        rows->weight[out - 1] += 1;
      } else {
        rows->column[out] = rows->column[e];
        rows->weight[out++] = 1;
      }
    }
  }
  rows->start[rows->n_rows] = out;
}

}  // namespace

void edge_rows_build(const graph* g, edge_rows* rows) {
  if (orl_int_size(g->n_edges, 2) < 0) aux_space_no_memory();  // both ends of every edge
  rows_of_ends(g, rows);
  rows->weight = aux_space_int_array(rows->start[g->n_vertices]);
  rows_merge(rows);
}

void edge_rows_free(edge_rows* rows) {
  orl_free(rows->start);
  orl_free(rows->column);
  orl_free(rows->weight);
  rows->start = nullptr;
  rows->column = nullptr;
  rows->weight = nullptr;
}
