// SPDX-License-Identifier: MIT
#include "network/graph.h"

#include <algorithm>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_notice.h"

namespace {

[[noreturn]] void vertex_set_failure() {
  orl_error_memory("vertex set by name/number");
  orl_quit(1);
}

[[noreturn]] void edge_set_failure() {
  orl_error_memory("edge set");
  orl_quit(1);
}

// Resizes *array to n pointers; a failure leaves the old block in place (still owned by the
// graph) and ends the run through fail.
template <class T>
void resize_pointers(T*** array, int n, void (*fail)()) {
  T** grown = static_cast<T**>(orl_realloc_array(*array, static_cast<size_t>(n), sizeof(T*)));
  if (!grown) fail();
  *array = grown;
}

bool name_descending(const vertex* a, const vertex* b) { return strcmp(a->name, b->name) > 0; }

bool pair_descending(const edge* a, const edge* b) {
  return a->first > b->first || (a->first == b->first && a->second > b->second);
}

int low_end(const edge* e) { return e->first < e->second ? e->first : e->second; }
int high_end(const edge* e) { return e->first < e->second ? e->second : e->first; }

bool same_pair(const edge* a, const edge* b) {
  return low_end(a) == low_end(b) && high_end(a) == high_end(b);
}

}  // namespace

graph* graph_malloc(void) {
  graph* g = static_cast<graph*>(orl_calloc(1, sizeof(graph)));
  if (!g) {
    orl_error_memory("graph");
    orl_quit(1);
  }
  return g;
}

vertex** graph_vertex_malloc(graph* g, int n) {
  if (n < 0) vertex_set_failure();
  // Each array is stored as soon as it exists so that graph_delete releases it if the
  // other one cannot be had.
  g->vertices_by_name = static_cast<vertex**>(orl_calloc(static_cast<size_t>(n), sizeof(vertex*)));
  if (!g->vertices_by_name) vertex_set_failure();
  g->vertices_by_number =
      static_cast<vertex**>(orl_calloc(static_cast<size_t>(n), sizeof(vertex*)));
  if (!g->vertices_by_number) vertex_set_failure();
  g->n_vertices = n;
  return g->vertices_by_number;
}

void graph_vertex_realloc(graph* g, int n) {
  if (n < 0) vertex_set_failure();
  resize_pointers(&g->vertices_by_name, n, vertex_set_failure);
  resize_pointers(&g->vertices_by_number, n, vertex_set_failure);
}

edge** graph_edge_malloc(graph* g, int n) {
  if (n < 0) edge_set_failure();
  g->edges = static_cast<edge**>(orl_calloc(static_cast<size_t>(n), sizeof(edge*)));
  if (!g->edges) edge_set_failure();
  g->n_edges = n;
  return g->edges;
}

edge** graph_edge_realloc(graph* g, int n) {
  if (n < 0) edge_set_failure();
  resize_pointers(&g->edges, n, edge_set_failure);
  return g->edges;
}

void graph_delete(graph* g) {
  if (!g) return;
  // Each vertex is owned once: it is released through vertices_by_name only.
  if (g->vertices_by_name) {
    for (int i = 0; i < g->n_vertices; ++i) vertex_delete(g->vertices_by_name[i]);
  }
  if (g->edges) {
    for (int i = 0; i < g->n_edges; ++i) edge_delete(g->edges[i]);
  }
  orl_free(g->vertices_by_name);
  orl_free(g->vertices_by_number);
  orl_free(g->edges);
  orl_free(g);
}

int graph_find_vertex_number(const graph* g, const char* name) {
  int lo = 0;
  int hi = g->n_vertices - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;  // (lo + hi) / 2 without overflow
    int r = strcmp(g->vertices_by_name[mid]->name, name);
    if (r > 0) {
      lo = mid + 1;
    } else if (r < 0) {
      hi = mid - 1;
    } else {
      return g->vertices_by_name[mid]->number;
    }
  }
  return -1;
}

int graph_find_vertex_number_unsorted(const graph* g, const char* name) {
  for (int i = 0; i < g->n_vertices; ++i) {
    if (strcmp(g->vertices_by_name[i]->name, name) == 0) return g->vertices_by_name[i]->number;
  }
  return -1;
}

void graph_sort_vertices(graph* g) {
  if (g->n_vertices > 0) {
    std::stable_sort(g->vertices_by_name, g->vertices_by_name + g->n_vertices, name_descending);
  }
}

void graph_sort_edges(graph* g) {
  if (g->n_edges > 0) std::stable_sort(g->edges, g->edges + g->n_edges, pair_descending);
}

int graph_drop_repeated_edges(graph* g) {
  const int m = g->n_edges;
  if (m < 2) return 0;
  orl_block_guard block(orl_malloc_array(static_cast<size_t>(m), sizeof(int)));
  if (!block.get()) edge_set_failure();
  int* order = static_cast<int*>(block.get());
  for (int i = 0; i < m; ++i) order[i] = i;
  // By unordered pair, then by position: the first copy of each pair leads its run.
  edge** edges = g->edges;
  std::sort(order, order + m, [edges](int a, int b) {
    int la = low_end(edges[a]), lb = low_end(edges[b]);
    if (la != lb) return la < lb;
    int ha = high_end(edges[a]), hb = high_end(edges[b]);
    if (ha != hb) return ha < hb;
    return a < b;
  });
  // Later copies are marked by a null entry, then released and closed up.
  int lead = order[0];
  for (int k = 1; k < m; ++k) {
    if (same_pair(edges[order[k]], edges[lead])) {
      edge_delete(edges[order[k]]);
      edges[order[k]] = nullptr;
    } else {
      lead = order[k];
    }
  }
  int kept = 0;
  for (int i = 0; i < m; ++i) {
    if (edges[i]) edges[kept++] = edges[i];
  }
  g->n_edges = kept;
  return m - kept;
}

void graph_finish_edges(graph* g, const char* kind, const char* name) {
  // Scoring counts an edge given twice as conserved wherever its image lands: one copy is
  // kept, whatever the format, before the edges take their final order.
  const int repeated = graph_drop_repeated_edges(g);
  graph_sort_edges(g);
  if (repeated > 0)
    orl_notice(ORL_WARNING, "%s%s: %d repeated edges ignored.", kind, name, repeated);
}
