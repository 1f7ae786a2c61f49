// SPDX-License-Identifier: MIT
// The network model: vertices in number order and in descending name order, and an array of
// pointers to edges (one record each) sorted in descending (first, second) order.
// Every function of the network layer that can fail abandons the run: orl_error with the
// message its doc block names, then orl_quit.
#ifndef ORLAN_NETWORK_GRAPH_H
#define ORLAN_NETWORK_GRAPH_H

#include "network/edge.h"
#include "network/vertex.h"

struct graph {
  vertex** vertices_by_name;    // descending strcmp order once final; reading order while filling
  vertex** vertices_by_number;  // entry k has number k
  int n_vertices;
  edge** edges;  // descending lexicographic (first, second), ties in reading order
  int n_edges;
};

/* graph_malloc: an empty graph, no arrays. Abandons with "Error allocating graph. Not enough
 * memory?". */
graph* graph_malloc(void);

/* graph_vertex_malloc: both vertex arrays with room for n null entries; n_vertices = n.
 * Returns the by-number array. Abandons with "Error allocating vertex set by name/number. Not
 * enough memory?" (also for a negative n). */
vertex** graph_vertex_malloc(graph* g, int n);

/* graph_vertex_realloc: resizes both vertex arrays to room for n entries, keeping contents;
 * n_vertices is unchanged. Same message as graph_vertex_malloc. */
void graph_vertex_realloc(graph* g, int n);

/* graph_edge_malloc: the edge array with room for n null entries; n_edges = n. Abandons with
 * "Error allocating edge set. Not enough memory?" (also for a negative n). */
edge** graph_edge_malloc(graph* g, int n);

/* graph_edge_realloc: resizes the edge array to room for n entries, keeping contents. Same
 * message as graph_edge_malloc. */
edge** graph_edge_realloc(graph* g, int n);

/* graph_delete: releases every vertex (once) with its name, both vertex arrays, every edge,
 * the edge array and the record. Null entries (a graph abandoned while filling) are skipped;
 * null does nothing. Cost: O(n_vertices + n_edges). */
void graph_delete(graph* g);

/* graph_find_vertex_number: binary search of vertices_by_name (final graphs only); the number
 * of the vertex named exactly name, or -1. Compares with name directly (no key copy), so it
 * allocates nothing, cannot fail and may be called from any thread. Cost: O(log n)
 * comparisons. */
int graph_find_vertex_number(const graph* g, const char* name);

/* graph_find_vertex_number_unsorted: linear scan of vertices_by_name in its current order;
 * the number of the first exact match, or -1. Cost: O(n) comparisons. */
int graph_find_vertex_number_unsorted(const graph* g, const char* name);

/* graph_sort_vertices: stable sort of vertices_by_name into descending strcmp order. */
void graph_sort_vertices(graph* g);

/* graph_sort_edges: stable sort of edges into descending (first, second) order. */
void graph_sort_edges(graph* g);

/* graph_drop_repeated_edges: keeps the first of the edges that join the same two vertices,
 * in either order (a self-loop repeats when it is given again), releasing the later copies;
 * the edges kept stay in their order, so that on edges in reading order the graph becomes
 * that of the file without the repeating lines. Returns how many were dropped. Abandons with
 * "Error allocating edge set. Not enough memory?" (the graph unchanged). Cost: O(m log m)
 * comparisons, one array of m ints. */
int graph_drop_repeated_edges(graph* g);

/* graph_finish_edges: the last step of every reader: graph_drop_repeated_edges, then
 * graph_sort_edges; when an edge was dropped, the warning "%s%s: %d repeated edges ignored."
 * with kind and name (such as "Network file " and the path), a notice (orl_notice: on
 * standard error unless a front end takes it). Abandons as graph_drop_repeated_edges. Cost: O(m log
 * m). */
void graph_finish_edges(graph* g, const char* kind, const char* name);

#endif
