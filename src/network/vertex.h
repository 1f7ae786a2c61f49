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

// What can be wrong with a node name. Every reader and the library's networks in memory hold
// names to one rule, so that the alignment files written from them read back word for word:
// a name is not empty, holds no white space (isspace) and does not begin with "#", which the
// pair readers take for a comment.
enum vertex_name_fault { VERTEX_NAME_OK, VERTEX_NAME_EMPTY, VERTEX_NAME_BLANK, VERTEX_NAME_HASH };

/* vertex_name_check: the first fault of name under the rule above, or VERTEX_NAME_OK. Cannot
 * fail. Cost: O(length of name). */
vertex_name_fault vertex_name_check(const char* name);

/* vertex_delete: releases the name and the record; null does nothing. */
void vertex_delete(vertex* v);

#endif
