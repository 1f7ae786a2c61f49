// SPDX-License-Identifier: MIT
// The population: the current generation ranked best first, the child slots, and one scratch
// space of each kind per worker thread.
// Failures of the search abandon the run (orl_error, then orl_quit) on the run's own thread.
// Worker bodies never abandon: they record the failure in their scratch and the step reports
// it after the join.
#ifndef ORLAN_GA_POPULATION_H
#define ORLAN_GA_POPULATION_H

#include <cstdint>
#include <cstdio>

#include "align/alignment.h"
#include "align/carrier.h"
#include "align/compute_aux_space.h"
#include "network/graph.h"
#include "parallel/worker_pool.h"
#include "perm/tensor_aux_space.h"
#include "random/rng.h"

// The draws of one child: its parents (member indices) and its crossover's offset.
struct breeding_draw {
  int first;
  int second;
  int offset;
};

// A member as the ranking sort moves it: its score, the score's order key (rank_key) and
// the member, side by side in one flat array.
struct rank_entry {
  int32_t key;
  float score;
  alignment* member;
};

struct population {
  alignment** members;  // 2N - E: 0 .. N-1 the generation (ranked), N .. 2N-E-1 child slots
  int size;             // N
  int elite_count;      // E
  int child_count;      // N - E
  int thread_count;     // T
  tensor_aux_space** tensor_spaces;    // T, entry k used only by worker k
  compute_aux_space** compute_spaces;  // T, entry k used only by worker k
  float* wheel;  // roulette_wheel_size(N): the roulette wheel, rebuilt by each generation step
  rank_entry* ranked;  // N: the ranking sort's entries, entry i for member i once ranked
  // 1 while ranked[i] holds member i and its score for every i < N, as the last ranking or
  // step left them, so that a step reads the scores there instead of in the members; code
  // that changes the members or their scores outside population_sort sets it to 0.
  int ranked_current;
  int* rank_scratch;     // 2N: the positions one partition moves
  breeding_draw* draws;  // N - E: child slot N + j's draws, made by each generation step
  rng stream;            // the run's stream: shuffles, pivots, and breeding with one thread
  rng* worker_streams;   // T, entry k drawn from only by breeding share k
  worker_pool* pool;     // T workers, started by the first ranking or breeding with T > 1
};

/* population_malloc: 2N - E new unscored alignments, T scratch spaces of each kind and
 * worker streams, the roulette wheel, the N - E children's draws, the N rank entries and
 * the sort's 2N positions, and the run's stream seeded with 1; nothing scored or ranked.
 * Abandons with "Error allocating alignment
 * population. Not enough memory?" (also for N < 1, T < 1, E outside 0 .. N, 2N - E beyond
 * INT_MAX, or a Network 1 larger than Network 2) or the message of the record that failed,
 * releasing what it had made. Cost: O((2N - E) * N2 + T * (N2 + E1 + E2)) time and memory. */
population* population_malloc(int size, int elite_count, const graph* network1,
                              const graph* network2, int thread_count);

/* population_memory: about how many bytes population_malloc(size, elite_count, network1,
 * network2, thread_count) takes, counted from the same records: the 2N - E alignments (4 × N2
 * bytes and two records each), the arrays of N entries, and each thread's scratch (its
 * crossover's, made complete by the first crossover, and its scoring's, 16 × (E1 + E2) + 20 ×
 * N2 bytes), with 16 bytes of the allocator's bookkeeping per block. A double, since the
 * product may pass every integer type for a size that will be refused. Checks nothing and
 * never fails. Cost: O(1). */
double population_memory(int size, int elite_count, const graph* network1, const graph* network2,
                         int thread_count);

/* population_random: the run's stream seeded with seed, then N random members (shuffled in
 * index order from that stream), scored and ranked (population_sort). Abandons as
 * population_malloc and population_sort do, releasing the population. Cost: O(N * (N2 + E1 +
 * E2) / T) for the scoring plus the sort. */
population* population_random(const carrier* scoring, int size, int elite_count,
                              const graph* network1, const graph* network2, int thread_count,
                              unsigned seed);

/* population_read: members from the alignment files named in the list file, one per line (at
 * most 511 characters per read), each taken as the list file's directory + "/" + the trimmed
 * entry; the members without an entry are random; scored and ranked. The run's stream is
 * seeded with seed before the first file is read. Prints "Reading
 * alignments from: %s\n". Abandons with "Error reading population file: %s" (list
 * that cannot be opened or read), "Error allocating alignment population. Not enough memory?" or
 * alignment_read's messages, closing the list file and releasing the population. Cost: N alignment
 * reads or shuffles plus one population_sort. */
population* population_read(const carrier* scoring, int size, int elite_count,
                            const graph* network1, const graph* network2, const char* list_path,
                            int thread_count, unsigned seed);

/* population_save_best: alignment_write of entry 0 (abandons as alignment_write does).
 * Cost: O(N1). */
void population_save_best(const population* p, const char* path);

/* population_save_best_stats: prints the statistics record of entry 0 and writes it to path:
 * the whole file for generations 0 and -1 (-1 is labelled "final"), whole or not at all
 * (orl_output); appended in one write otherwise (orl_output_append). Returns the record's
 * length in bytes. Abandons with "population_save_best_stats: Couldn't open file: %s" or
 * "population_save_best_stats: Couldn't write file: %s" when path cannot be opened or
 * written, with "Error allocating statistics. Not enough memory?". Cost: O(N1) name
 * comparisons. */
long population_save_best_stats(int generation, const population* p, const char* path);

/* population_save_member_stats: population_save_best_stats of member instead of entry 0
 * (which population_save_best_stats is), with the same messages and result. Cost: O(N1). */
long population_save_member_stats(int generation, const alignment* member, const char* path);

/* population_print_member_stats: the record of population_save_member_stats, printed on
 * standard output and written to stream (a file being written whole) instead of a path.
 * Returns the record's length in bytes; abandons with "Error allocating statistics. Not
 * enough memory?". Cost: O(N1). */
long population_print_member_stats(int generation, const alignment* member, FILE* stream);

/* population_workers: p's worker pool, started on the first call (T > 1 only) and kept until
 * population_delete, so that a run starts its threads once. Abandons as worker_pool_create
 * does, leaving p without a pool. Cost: T - 1 thread starts on the first call, O(1) after. */
worker_pool* population_workers(population* p);

/* population_delete: stops the worker pool, releases every alignment, every scratch space,
 * the arrays and the record; null entries and arrays are skipped and null does nothing.
 * Cost: O(2N - E + T). */
void population_delete(population* p);

#endif
