// SPDX-License-Identifier: MIT
// The tensor crossover: child = H o parent1, where H keeps about half of every cycle of the
// quotient Q = parent2 o parent1^-1.
#ifndef ORLAN_PERM_TENSOR_H
#define ORLAN_PERM_TENSOR_H

#include "perm/cycle_representation.h"
#include "perm/permutation.h"
#include "perm/tensor_aux_space.h"

// tensor's result when the crossover could not be made (0 when done).
enum { ORL_NO_CYCLE_MAP = 2 };

/* tensor: writes a crossover of parent1 and parent2 into child, drawing one number from
 * stream. Never
 * abandons the run, so it may run on a worker thread: returns 0 when done, or
 * ORL_NO_CYCLE_MAP when aux's visited map could not be allocated (aux->failed is then 1 and
 * child is unchanged); the caller reports "Error allocating cycle map. Not enough memory?" on
 * the run's own thread. Degree mismatches print "Mismatch in degree" and skip the step.
 * Allocates only on aux's first use. Cost: O(n). */
int tensor(permutation* child, const permutation* parent1, const permutation* parent2,
           tensor_aux_space* aux, rng* stream);

/* tensor_with_offset: the crossover tensor writes when its draw is r (r >= 0), so that the
 * draws of many crossovers can be made first, in order, and the crossovers themselves later
 * in any order. Fails as tensor does; draws nothing. Cost: O(n). */
int tensor_with_offset(permutation* child, const permutation* parent1, const permutation* parent2,
                       tensor_aux_space* aux, int r);

/* half_cycle: writes into out the half-cycle permutation of the decomposed permutation with
 * random offset r >= 0. Returns 0, or 1 after "Mismatch in degree". Cost: O(n). */
int half_cycle(permutation* out, const cycle_representation* cycles, int r);

#endif
