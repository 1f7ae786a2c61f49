// SPDX-License-Identifier: MIT
// One generation: keep the elite, breed N - E children by roulette selection and tensor
// crossover on T workers, replace the other members, rank again.
#ifndef ORLAN_GA_POPULATION_STEP_H
#define ORLAN_GA_POPULATION_STEP_H

#include <cstddef>

#include "align/alignment.h"
#include "align/carrier.h"
#include "ga/population.h"

/* population_step_roulette: one generation step; leaves members 0 .. N-1 scored and ranked.
 * The children's draws come first: with T = 1 all from the run's stream, slot by slot; with
 * T > 1 the child slots form T shares, share k being slots N + k, N + k + T, ..., and share
 * k's draws come from its own stream, seeded with (generation + orl_seed_time()) XOR k (the
 * clock read once per step), on whichever worker takes the share; afterwards the run's
 * stream goes on from share T - 1's final state. That is the outcome of one shared generator
 * when the shares are bred one after another, share 0 first, and it does not depend on which
 * worker takes which share or how they interleave: a run with a fixed seed repeats at a given
 * thread count. The crossovers and the children's scores then follow on the workers, handed
 * out in small chunks. Abandons as population_workers does (when the pool is started here),
 * with "Error allocating cycle map. Not enough memory?" (reported once, after every worker
 * has finished), or as population_sort does. Allocates nothing once the pool runs. Cost:
 * O((N - E) * (N2 + E1 + E2) / T + (N - E) log N) plus the sort. */
void population_step_roulette(population* p, const carrier* scoring, int generation);

/* rank_entry_total_score: the sum of the scores of entries 0 .. count-1 in index order, in single
 * precision, a score that is not finite counting as 0. Cost: O(count). */
float rank_entry_total_score(const rank_entry* entries, int count);

/* The roulette wheel of count members, roulette_wheel_size(count) floats. Member i weighs
 * 1 + its score (a score that is not finite weighing as a score of 0); wheel[i] for i < count
 * is the largest of the first i + 1 running sums of the weights (summed in index order, in
 * single precision), so that the first entry above a value is at the first index whose
 * running sum is above it; then wheel[count + b] is the last of block b of ROULETTE_BLOCK
 * such entries (the last block may be shorter), the block's largest, so that a draw
 * searches the few block tops, which stay in cache, and then one block. */
enum { ROULETTE_BLOCK = 16 };

/* roulette_wheel_size: the floats of the wheel of count members (count >= 0), as a size_t:
 * for the largest counts it passes an int. */
size_t roulette_wheel_size(int count);

/* roulette_wheel_build_ranked: the wheel of the scores of entries 0 .. count-1 into wheel.
 * Cost: O(count). */
void roulette_wheel_build_ranked(float* wheel, const rank_entry* entries, int count);

/* roulette_wheel_draw: one fitness-proportional draw of an index in 0 .. count-1 from a wheel
 * of roulette_wheel_build_ranked: the first index whose running sum is above the point
 * x = draw * 2^-31 * (total_score + count), or count - 1 when none is; one draw from stream.
 * Found by binary search over the block tops, then within the block. Cost: O(log count). */
int roulette_wheel_draw(const float* wheel, int count, float total_score, rng* stream);

/* roulette_pair: the parents of one child from p's wheel: the first by one draw, the second
 * redrawn while it equals the first. After 1000 equal draws (all weight on the first parent)
 * the second is drawn uniformly among the other members; with N = 1 both are member 0.
 * Cost: O(log N) per draw. */
void roulette_pair(const population* p, float total_score, int* first, int* second, rng* stream);

#endif
