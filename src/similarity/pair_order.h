// The column order of a file of node pairs (similarity pairs, alignments): which of its two
// names is Network 1's. Taken from the first line that names a node of each network, so that
// a file written with Network 2's names first is read as well.
#ifndef ORLAN_SIMILARITY_PAIR_ORDER_H
#define ORLAN_SIMILARITY_PAIR_ORDER_H

#include "network/graph.h"

// Where one line's two names place it.
enum pair_place {
  PAIR_PLACED = 0,         // *own and *image set
  PAIR_UNKNOWN = 1,        // a name that neither network has
  PAIR_ONE_NETWORK = 2,    // both names belong to the same network only
  PAIR_AGAINST_ORDER = 3   // the names fit only the order opposite to the earlier lines'
};

struct pair_order {
  int decided;  // 0 until a line has placed a pair
  int swapped;  // 1: the first name is Network 2's
};

/* pair_order_place: the Network 1 node (*own) and Network 2 node (*image) that the names
 * first, second of one line stand for, in the file's order. The first placed line fixes the
 * order: first name Network 1's when that fits (also when the networks share the names),
 * Network 2's otherwise. Returns a pair_place; only PAIR_PLACED sets *own and *image.
 * Cannot fail. Cost: four name look-ups, O(log N1 + log N2) comparisons. */
int pair_order_place(pair_order* order, const graph* network1, const graph* network2,
                     const char* first, const char* second, int* own, int* image);

#endif
