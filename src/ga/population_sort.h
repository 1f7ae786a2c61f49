// Ranking: score the unscored members on T workers, then sort best first.
#ifndef ORLAN_GA_POPULATION_SORT_H
#define ORLAN_GA_POPULATION_SORT_H

#include "align/alignment.h"
#include "align/carrier.h"
#include "ga/population.h"

struct slice_compute_args {
  struct population* population;  // "struct": the field shares the record's name
  const struct carrier* carrier;  // "struct": the field shares the record's name
  int thread_index;
};

/* population_sort: scores members 0 .. N-1 whose scored is 0 (worker k takes k, k+T, ...;
 * with T = 1 on the calling thread), then sub_quick_locally_insertion(members, scoring, 0,
 * N, the run's stream). Abandons with "Allocation error." or "Error creating thread %d. Too many threads?"
 * (after joining the workers already started). Allocates only the T argument records and
 * handles (none with T = 1). Cost: O(U * (N2 + E1 + E2) / T) for U unscored members plus
 * the sort. */
void population_sort(population* p, const carrier* scoring);

/* slice_alignment_compute: body of scoring worker k: scores the unscored members k, k+T, ...
 * with compute space k. Never abandons; returns null. Cost: O(N / T * (N2 + E1 + E2)). */
void* slice_alignment_compute(void* args);

/* sub_quick_locally_insertion: sorts entries start .. end-1 best first, a NaN score ranking
 * below every number: random pivot quicksort (one draw from stream per partition) recursing
 * on the left
 * part, insertion sort for 3 to 10 entries, the pair rule for 2 (equal scores exchanged).
 * Cost: O(L log L) expected for L entries, O(L^2) when all scores are equal. */
void sub_quick_locally_insertion(alignment** members, const carrier* scoring, int start,
                                 int end, rng* stream);

#endif
