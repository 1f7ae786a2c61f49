// Ranking: score the unscored members on T workers, then sort best first.
#ifndef ORLAN_GA_POPULATION_SORT_H
#define ORLAN_GA_POPULATION_SORT_H

#include "align/alignment.h"
#include "align/carrier.h"
#include "ga/population.h"

struct slice_compute_args {
  population* population;
  const carrier* carrier;
  int thread_index;
};

/* population_sort: scores members 0 .. N-1 whose scored is 0 (worker k takes k, k+T, ...),
 * then sub_quick_locally_insertion(members, scoring, 0, N). Abandons with "Allocation
 * error." or "Error creating thread %d. Too many threads?" (after joining the workers
 * already started). */
void population_sort(population* p, const carrier* scoring);

/* slice_alignment_compute: body of scoring worker k; returns null. */
void* slice_alignment_compute(void* args);

/* sub_quick_locally_insertion: sorts entries start .. end-1 best first (NaN last): random
 * pivot quicksort, insertion sort for 3 to 10 entries, the pair rule for 2. */
void sub_quick_locally_insertion(alignment** members, const carrier* scoring, int start,
                                 int end);

#endif
