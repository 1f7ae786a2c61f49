// SPDX-License-Identifier: MIT
// One island of a job: a run of its own (its population, its threads, its seed) that sends
// copies of its best members to the next island of a fixed ring every few generations, takes
// the previous island's in place of its lowest-ranked members, and shows in every output the
// best member over all islands.
#ifndef ORLAN_ISLANDS_ISLAND_H
#define ORLAN_ISLANDS_ISLAND_H

#include "align/alignment.h"
#include "ga/population.h"
#include "islands/island_link.h"
#include "run/run_search.h"

// The defaults of orlan-islands (docs/design-notes.md, "Islands", gives the measurements behind
// them): an exchange every 10 generations, of a twentieth of the population
// (ISLAND_DEFAULT_MIGRANTS stands for that until the population size is known).
#define ISLAND_DEFAULT_INTERVAL 10
#define ISLAND_DEFAULT_MIGRANTS (-1)

// The exchange plan of a job.
struct island_plan {
  int migration_interval = ISLAND_DEFAULT_INTERVAL;  // K >= 1: generations between exchanges
  int migrants = ISLAND_DEFAULT_MIGRANTS;  // M, 0 .. N: members sent (and replaced) per exchange
};

struct island {
  run_search* search;  // borrowed
  island_link* link;   // borrowed
  island_plan plan;
  int degree;        // N2, the length of one member's permutation
  int* outgoing;     // M * N2: the permutations sent
  int* incoming;     // M * N2: the permutations received
  alignment* shown;  // rank 0: the copy of another island's best member, scored
};

/* island_default_migrants: the migrants of a job that does not say: N / 20, at least 1.
 * Never fails. */
int island_default_migrants(int population_size);

/* island_create: the island of run search on link, with buffers for plan.migrants members.
 * Abandons with "Error allocating island. Not enough memory?" (also when M * N2 exceeds the
 * int range). Cost: O(M * N2) memory. */
island* island_create(run_search* search, island_link* link, island_plan plan);

/* island_delete: releases the buffers, the copy and the record (not the run or the link);
 * null does nothing. */
void island_delete(island* is);

/* island_agree: whether every rank runs one job (the ranks may read different files under
 * one path, or be given different options by an MPMD mpirun): the same node and edge counts
 * of both networks, and the same values of what the ranks do together or compare: N, E, G, F,
 * the measure, alpha, the refinement on or off, K and M. Returns 0 when they agree; 1 on every
 * rank otherwise, rank 0 then printing on standard error, for the first value that differs and
 * the lowest rank with another value than rank 0's, "The ranks disagree on %s: rank %d has
 * %s, rank 0 has %s" (what: "the nodes of Network 1", "the edges of Network 2",
 * "--population-size", "the elite count", "--generations", "--output-frequency",
 * "--measure", "--alpha", "the refinement" (on or off), "--migration-interval",
 * "--migrants"). Collective: two reductions of one int per value, and one message when one
 * differs. */
int island_agree(const island* is);

/* island_shown: the run_shown_fn of a job (user is the island): the best member over all
 * islands (the highest score, NaN lowest; ties: the lowest rank) on rank 0, its permutation
 * sent there and scored again when it lives elsewhere; null on every other rank. Collective.
 * Cost: two small reductions plus one N2-int message when the best is not rank 0's. */
const alignment* island_shown(const run_search* r, void* user);

/* island_migrate: one exchange: the permutations of members 0 .. M-1 go to the next island,
 * the previous island's replace members N-1, N-2, .. N-M (the i-th best received in N-1-i),
 * which are then unscored, and the population is ranked again (population_sort, drawing from
 * the run's stream as every ranking does). Collective; does nothing with one island or M = 0.
 * Abandons as population_sort does. Cost: one ring message of M * N2 ints, M scorings and
 * the sort. */
void island_migrate(island* is);

/* island_take_migrants: the receiving half of island_migrate: count permutations of degree
 * N2 from incoming in place of members N-1 .. N-count, unscored, then population_sort. */
void island_take_migrants(population* p, const carrier* scoring, const int* incoming, int count);

/* island_stop_reason: the stop reason all islands agree on at a generation end: the largest
 * of their run_search_stop_reason (so an interruption wins over a time limit). Collective:
 * one reduction of one int. */
int island_stop_reason(const island* is);

/* island_migrates_after: 1 when an exchange follows generation g (a positive multiple of K
 * before the last generation, with more than one island and M > 0). */
int island_migrates_after(const island* is, int g);

/* island_refine: run_search_refine on this island (its best member, its threads, its own
 * seed), then, on rank 0, the job's figures in the run's refined_* fields: the best score
 * over the islands before and after (NaN lowest) and the moves of all ranks together, so
 * that the log line speaks for the job. Does nothing when the settings ask for no
 * refinement. Collective. Abandons as run_search_refine does. Cost: the refinement, plus
 * R + 3 small messages. */
void island_refine(island* is);

/* island_score_rank: the score as the ranking orders it for best_rank: NaN becomes -infinity. */
float island_score_rank(float score);

#endif
