// SPDX-License-Identifier: MIT
// A hash of the names of a graph being filled, so that the edge-list and SIF readers resolve
// a name in expected constant time instead of scanning every vertex stored so far. Private
// to the network readers.
#ifndef ORLAN_NETWORK_NAME_INDEX_H
#define ORLAN_NETWORK_NAME_INDEX_H

#include <cstddef>

#include "network/graph.h"

// Open addressing with linear probing over a power-of-two table. A slot holds the number of
// a vertex of the graph (its name is read through vertices_by_number) or -1 when empty. The
// table is kept at most half full.
struct name_index {
  int* slots;
  size_t mask;  // table size - 1
};

/* name_index_create: an empty index with room for capacity names. Abandons with
 * "Error allocating vertex set by name/number. Not enough memory?". Cost: O(capacity). */
name_index* name_index_create(int capacity);

/* name_index_delete: releases the table and the record; null does nothing. */
void name_index_delete(name_index* x);

/* name_index_reserve: makes room for capacity names, rehashing the vertices 0 ..
 * n_vertices - 1 of g when the table grows. Same message as name_index_create. Cost: O(total
 * length of the names) when it grows, O(1) otherwise. */
void name_index_reserve(name_index* x, const graph* g, int capacity);

/* name_index_find: the number of the vertex of g named exactly name, or -1. Names in the
 * index are distinct, so this is the first match of graph_find_vertex_number_unsorted.
 * Cost: O(length of name), expected. */
int name_index_find(const name_index* x, const graph* g, const char* name);

/* name_index_add: enters vertex number of g, whose name is not in the index yet. The index
 * must have room (name_index_reserve). Cost: O(length of its name), expected. */
void name_index_add(name_index* x, const graph* g, int number);

#endif
