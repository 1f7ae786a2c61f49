// SPDX-License-Identifier: MIT
// The search kernels' entry points in the one-call forms the program's design names: one
// fitness-proportional draw by walking the members, and the ranking sort of an array of
// members. The generation step and the ranking run the forms these are made from (the
// roulette wheel of population_step.h, the rank entries of population_sort.h), which the
// tests hold to these; the crossover's are tensor (perm/tensor.h) and alignment_tensor
// (align/alignment.h), in the layers of their records.
#ifndef ORLAN_GA_ENTRY_POINTS_H
#define ORLAN_GA_ENTRY_POINTS_H

#include "align/alignment.h"
#include "align/carrier.h"
#include "random/rng.h"

/* roulette: one fitness-proportional draw of an index in 0 .. count-1 by walking the running
 * sums of the weights 1 + score (a score that is not finite weighing as a score of 0) until one
 * is above the point draw * 2^-31 * (total_score + count); count - 1 when none is. One draw
 * from stream, the same index roulette_wheel_draw finds for the same draw. Cost: O(count). */
int roulette(alignment* const* members, int count, float total_score, rng* stream);

/* sub_quick_locally_insertion: sorts entries start .. end-1 best first, a NaN score ranking
 * below every number: random pivot quicksort (one draw from stream per partition) recursing
 * on the left part, insertion sort for 3 to 10 entries, the pair rule for 2 (equal scores
 * exchanged); the moves and draws of population_sort's ranking, through rank entries made
 * here. Abandons with "Error allocating auxiliary space. Not enough memory?" when they cannot
 * be made. Cost: O(L log L) expected for L entries (O(L) when all scores are equal), 24 L
 * bytes. */
void sub_quick_locally_insertion(alignment** members, const carrier* scoring, int start, int end,
                                 rng* stream);

#endif
