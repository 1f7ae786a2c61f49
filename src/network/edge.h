// SPDX-License-Identifier: MIT
// An edge of a network: two vertex numbers, in the order the reader stored them.
#ifndef ORLAN_NETWORK_EDGE_H
#define ORLAN_NETWORK_EDGE_H

struct edge {
  int first;
  int second;
};

/* edge_malloc: a new edge holding both numbers unchanged. Abandons the run with
 * "Error allocating edge. Not enough memory?". */
edge* edge_malloc(int first, int second);

/* edge_delete: releases the record; null does nothing. */
void edge_delete(edge* e);

#endif
