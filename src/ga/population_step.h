// One generation: keep the elite, breed N - E children by roulette selection and tensor
// crossover on T workers, replace the other members, rank again.
#ifndef ORLAN_GA_POPULATION_STEP_H
#define ORLAN_GA_POPULATION_STEP_H

#include "align/alignment.h"
#include "align/carrier.h"
#include "ga/population.h"

struct slice_tensor_args {
  population* population;
  float total_score;
  int thread_index;
  int generation;
};

/* population_step_roulette: one generation step; leaves members 0 .. N-1 scored and ranked.
 * Abandons with "Allocation error.", "Error creating thread %d. Too many threads?" or "Error
 * allocating cycle map. Not enough memory?" (reported once, after every worker is joined). */
void population_step_roulette(population* p, const carrier* scoring, int generation);

/* slice_alignment_tensor: body of crossover worker k; returns null. */
void* slice_alignment_tensor(void* args);

/* roulette: one fitness-proportional draw of an index in 0 .. count-1 (weights 1 + score,
 * a score that is not finite weighing as 0). */
int roulette(alignment* const* members, int count, float total_score);

#endif
