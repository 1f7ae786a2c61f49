// SPDX-License-Identifier: MIT
#include "align/pair_order.h"

int pair_order_place(pair_order* order, const graph* network1, const graph* network2,
                     const char* first, const char* second, int* own, int* image) {
  const int first1 = graph_find_vertex_number(network1, first);
  const int first2 = graph_find_vertex_number(network2, first);
  const int second1 = graph_find_vertex_number(network1, second);
  const int second2 = graph_find_vertex_number(network2, second);
  if ((first1 < 0 && first2 < 0) || (second1 < 0 && second2 < 0)) return PAIR_UNKNOWN;
  const bool fits_straight = first1 >= 0 && second2 >= 0;
  const bool fits_swapped = first2 >= 0 && second1 >= 0;
  if (!fits_straight && !fits_swapped) return PAIR_ONE_NETWORK;
  // Two names shared by both networks leave the order open; swapped is still 0, so the line is
  // placed straight, and undecided records that this was provisional.
  if (!order->decided && fits_straight && fits_swapped) {
    ++order->undecided;
  } else if (!order->decided) {
    order->decided = 1;
    order->swapped = fits_straight ? 0 : 1;
    // decided is already set, so the second reading does not enter this branch. With undecided 0
    // no earlier line was placed straight, and reading simply goes on.
    if (order->swapped && order->undecided > 0) return PAIR_READ_AGAIN;
  }
  if (order->swapped ? !fits_swapped : !fits_straight) return PAIR_AGAINST_ORDER;
  *own = order->swapped ? second1 : first1;
  *image = order->swapped ? first2 : second2;
  return PAIR_PLACED;
}
