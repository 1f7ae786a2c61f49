// SPDX-License-Identifier: MIT
// The column order of a file of node pairs (similarity pairs, alignments): which of its two
// names is Network 1's, so that a file written with Network 2's names first is read as well.
// Lines whose names fit both orders (the networks share names) do not tell; they are taken
// in the order of the first line that does, Network 1's names first when none does.
#ifndef ORLAN_ALIGN_PAIR_ORDER_H
#define ORLAN_ALIGN_PAIR_ORDER_H

#include "network/graph.h"

// Where one line's two names place it.
enum pair_place {
  PAIR_PLACED = 0,         // *own and *image set
  PAIR_UNKNOWN = 1,        // a name that neither network has
  PAIR_ONE_NETWORK = 2,    // both names belong to the same network only
  PAIR_AGAINST_ORDER = 3,  // the names fit only the order opposite to the earlier lines'
  PAIR_READ_AGAIN = 4      // the file is swapped, but earlier lines were taken straight: the
                           // caller forgets what it stored and reads the file again
};

struct pair_order {
  int decided;    // 0 until a line fits one order only
  int swapped;    // 1: the first name is Network 2's
  int undecided;  // lines placed (first name Network 1's) before the order was decided
};

/* pair_order_place: the Network 1 node (*own) and Network 2 node (*image) that the names
 * first, second of one line stand for, in the file's order. The first line that fits one
 * order only decides it; a line that fits both before then is placed with its first name as
 * Network 1's, and when the order then turns out swapped, PAIR_READ_AGAIN is returned once
 * (the order stays decided, so the second reading places every line for good). Returns a
 * pair_place; only PAIR_PLACED sets *own and *image. Cannot fail. Cost: four name look-ups,
 * O(log N1 + log N2) comparisons. */
int pair_order_place(pair_order* order, const graph* network1, const graph* network2,
                     const char* first, const char* second, int* own, int* image);

#endif
