// SPDX-License-Identifier: MIT
// A named vertex of a network.
#ifndef ORLAN_NETWORK_VERTEX_H
#define ORLAN_NETWORK_VERTEX_H

struct vertex {
  char* name;  // owned copy of the name
  int number;  // 0 .. n_vertices - 1; -1 for a search key
};

/* vertex_malloc: a new vertex with a private copy of name. Abandons the run with
 * "Error allocating vertex. Not enough memory?" or "Error allocating vertex name. Not enough
 * memory?". Cost: O(length of name). */
vertex* vertex_malloc(const char* name, int number);

/* vertex_delete: releases the name and the record; null does nothing. */
void vertex_delete(vertex* v);

#endif
