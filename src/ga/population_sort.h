// SPDX-License-Identifier: MIT
// Ranking: score the unscored members on T workers, then sort best first.
#ifndef ORLAN_GA_POPULATION_SORT_H
#define ORLAN_GA_POPULATION_SORT_H

#include <cstdint>

#include "align/alignment.h"
#include "align/carrier.h"
#include "ga/population.h"

/* rank_key: an order key of score: rank_key(a) > rank_key(b) exactly when a ranks above b
 * (a higher score, NaN below every number; equal scores, +0 and -0, and two NaN have equal
 * keys). Cost: O(1). */
int32_t rank_key(float score);

/* rank_entry_of: member's rank entry (its score's key, its score, the member). */
rank_entry rank_entry_of(alignment* member);

/* population_sort: scores members 0 .. N-1 whose scored is 0 (with T = 1 on the calling
 * thread; otherwise on the population's workers, which take the members in small chunks as
 * they become free, worker k scoring with compute space k: a score does not depend on the
 * worker), then sorts the members' rank entries as sub_quick_locally_insertion(members,
 * scoring, 0, N, the run's stream) sorts the members (ga/entry_points.h); p->ranked then holds
 * the entries in rank order and ranked_current is 1.
 * Abandons as population_workers does when the pool is started here (the first ranking with
 * T > 1). Allocates nothing once the pool runs. Cost: O(U * (N2 + E1 + E2) / T) for U
 * unscored members plus the sort. */
void population_sort(population* p, const carrier* scoring);

/* population_rank_entries_ready: p->ranked[i] = rank_entry_of(members[i]) for every i < N
 * unless ranked_current says the last ranking or step left them so; ranked_current is then
 * 1. Cost: O(N), nothing when they are current. */
void population_rank_entries_ready(population* p);

/* population_rank_entries: the ranking of population_sort for scored members whose entries
 * p->ranked[i] are already those of members i (rank_entry_of), without reading the members:
 * sorts the entries as population_sort does and puts the members in their order. Cost: the
 * sort, O(N log N) expected. */
void population_rank_entries(population* p);

#endif
