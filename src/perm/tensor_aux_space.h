// SPDX-License-Identifier: MIT
// One worker's crossover scratch.
#ifndef ORLAN_PERM_TENSOR_AUX_SPACE_H
#define ORLAN_PERM_TENSOR_AUX_SPACE_H

#include <cstdint>

#include "perm/cycle_representation.h"
#include "perm/permutation.h"

struct tensor_aux_space {
  permutation* quotient;         // Q: carries parent 1 into parent 2
  cycle_representation* cycles;  // the cycles of Q
  permutation* half;             // H: the half-cycle permutation
  int* visited;                  // the decomposition's visited map, allocated on first use
  uint16_t* short_quotient;      // 2n: Q, then its inverse, 16-bit, degrees up to 65 535
  int failed;                    // 1 once the visited map could not be allocated
};

/* tensor_aux_space_malloc: space and its three records of degree n, in the order quotient,
 * cycles, half. Abandons with "Error allocating auxiliary space. Not enough memory?",
 * "Error allocating alignment. Not enough memory?" or "Error allocating cycle data. Not
 * enough memory?", releasing what it had made. */
tensor_aux_space* tensor_aux_space_malloc(int n);

/* tensor_aux_space_delete: releases the three records, the visited map, the 16-bit quotient
 * and the space; null
 * does nothing. */
void tensor_aux_space_delete(tensor_aux_space* space);

#endif
