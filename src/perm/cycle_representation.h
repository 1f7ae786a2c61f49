// SPDX-License-Identifier: MIT
// The cycles of a permutation in canonical order: each cycle from its smallest number, the
// cycles by decreasing smallest number (the cycle of 0 last), no separators.
#ifndef ORLAN_PERM_CYCLE_REPRESENTATION_H
#define ORLAN_PERM_CYCLE_REPRESENTATION_H

#include "perm/permutation.h"

struct cycle_representation {
  int* elements;
  int degree;
};

/* cycle_representation_calloc: degree n holding 0 .. n-1. Abandons with "Error allocating
 * cycle data. Not enough memory?". */
cycle_representation* cycle_representation_calloc(int n);

/* cycle_representation_delete: releases the array, then the record; null does nothing. */
void cycle_representation_delete(cycle_representation* c);

/* cycle_decomposition: writes the cycles of perm into cyc with a visited map of its own.
 * Returns 0, or 1 after printing "Mismatch in degree" (cyc untouched). A map that cannot be
 * allocated abandons the run with "Error allocating cycle map. Not enough memory?", so call it
 * only on the run's own thread. Cost: O(n). */
int cycle_decomposition(cycle_representation* cyc, const permutation* perm);

/* cycle_decomposition_into: the same decomposition with a caller-owned visited map of degree
 * ints (any content; overwritten). Never allocates, never abandons: returns 0 or 1 (after
 * "Mismatch in degree"). Safe on worker threads. */
int cycle_decomposition_into(cycle_representation* cyc, const permutation* perm, int* visited);

#endif
