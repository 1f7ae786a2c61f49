// SPDX-License-Identifier: MIT
#include "ga/population.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "align/alignment_compute.h"
#include "align/alignment_file.h"
#include "align/alignment_stats.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_output.h"
#include "ga/population_sort.h"
#include "ga/population_step.h"

namespace {

// Builds, saves and releases a population: an array of size members followed by size - elite_count
// further slots, with one set of scratch per thread. An empty shell comes first, with its sizes
// set and its pointers null, and is put under a guard; members and scratch are then filled in, and
// a random start shuffles and sorts the first size members. Saving the best takes members[0], so
// it needs a sorted population. population_delete copes with a shell at any stage of filling,
// which is what lets the steps abandon midway.
[[noreturn]] void population_no_memory() {
  orl_error_memory("alignment population");
  orl_quit(1);
}

// The record and its arrays, every entry null, so that population_delete can release a
// population abandoned while it is being filled.
population* population_shell(int size, int elite_count, int thread_count) {
  population* p = static_cast<population*>(orl_calloc(1, sizeof(population)));
  if (!p) population_no_memory();
  // The sizes are set before the guard takes over, because population_delete derives its loop
  // bounds from them.
  p->size = size;
  p->elite_count = elite_count;
  p->child_count = size - elite_count;
  p->thread_count = thread_count;
  orl_guard<population, population_delete> guard(p);
  // With size 100 and elite_count 40 there are 60 children and so 160 slots.
  p->members = static_cast<alignment**>(orl_calloc(size + p->child_count, sizeof(alignment*)));
  if (!p->members) population_no_memory();
  p->tensor_spaces =
      static_cast<tensor_aux_space**>(orl_calloc(thread_count, sizeof(tensor_aux_space*)));
  if (!p->tensor_spaces) population_no_memory();
  p->compute_spaces =
      static_cast<compute_aux_space**>(orl_calloc(thread_count, sizeof(compute_aux_space*)));
  if (!p->compute_spaces) population_no_memory();
  p->wheel = static_cast<float*>(orl_calloc(roulette_wheel_size(size), sizeof(float)));
  if (!p->wheel) population_no_memory();
  p->ranked = static_cast<rank_entry*>(orl_calloc(size, sizeof(rank_entry)));
  if (!p->ranked) population_no_memory();
  // Two ints for each member; widening before the product keeps a large size from overflowing int.
  p->rank_scratch = static_cast<int*>(orl_calloc(2 * static_cast<size_t>(size), sizeof(int)));
  if (!p->rank_scratch) population_no_memory();
  p->draws = static_cast<breeding_draw*>(orl_calloc(p->child_count, sizeof(breeding_draw)));
  if (!p->draws) population_no_memory();
  p->worker_streams = static_cast<rng*>(orl_calloc(thread_count, sizeof(rng)));
  if (!p->worker_streams) population_no_memory();
  // Gives the stream a defined state for callers of population_malloc alone; population_random
  // seeds it again with the run's seed.
  rng_seed(&p->stream, 1);
  return guard.release();
}

// The statistics record of the best member as one heap text, of the printer's format.
char* stats_record(const char* label, const alignment* best, float correctness) {
  // Called with no buffer, the formatter only measures. The second call must get the same label,
  // member and correctness, or its text could outgrow the block.
  const int length = alignment_stats_format(nullptr, 0, label, best, correctness);
  // A negative length means formatting failed; it takes the same exit as a failed allocation. The
  // extra byte is for the NUL.
  char* record =
      length < 0 ? nullptr : static_cast<char*>(orl_malloc(static_cast<size_t>(length) + 1));
  if (!record) {
    orl_error_memory("statistics");
    orl_quit(1);
  }
  alignment_stats_format(record, static_cast<size_t>(length) + 1, label, best, correctness);
  return record;
}

// One heap block of bytes with the allocator's bookkeeping (glibc's header, rounded).
double population_block(double bytes) { return bytes + 16.0; }

// A permutation of degree n: its record and its elements.
double population_permutation(double n) {
  return population_block(sizeof(permutation)) + population_block(n * sizeof(int));
}

}  // namespace

// Estimates in bytes what population_shell and population_malloc ask for, without allocating. It
// works in doubles so that huge sizes give a large number and not an overflow. An array added to
// or resized in those functions has to be changed here too.
double population_memory(int size, int elite_count, const graph* network1, const graph* network2,
                         int thread_count) {
  const double n = size;
  // The same slot count as the members array: size plus size - elite_count.
  const double slots = 2.0 * size - elite_count;
  const double n2 = network2->n_vertices;
  // One edge count is widened first, so the sum is not formed in int.
  const double listed = static_cast<double>(network1->n_edges) + network2->n_edges;
  // A member's permutation covers all of Network 2, not just the nodes that Network 1 is aligned
  // to.
  const double member = population_block(sizeof(alignment)) + population_permutation(n2);
  const double arrays =
      population_block(sizeof(population)) + population_block(slots * sizeof(alignment*)) +
      population_block(roulette_wheel_size(size) * sizeof(float)) +
      population_block(n * sizeof(rank_entry)) + population_block(2.0 * n * sizeof(int)) +
      population_block((n - elite_count) * sizeof(breeding_draw));
  // The quotient, the cycles, the half-cycle map, the visited map and the 16-bit quotient.
  const double crossover =
      population_block(sizeof(tensor_aux_space)) + 2 * population_permutation(n2) +
      population_block(sizeof(cycle_representation)) + 3 * population_block(n2 * sizeof(int));
  // The last term rounds up to whole 64-bit words: 1000 nodes take 16 words, 128 bytes and the
  // block overhead.
  const double scoring =
      population_block(sizeof(compute_aux_space)) + 4 * population_block(listed * sizeof(int)) +
      population_block((n2 + 1) * sizeof(int)) + 4 * population_block(n2 * sizeof(int)) +
      population_block(std::ceil(n2 / 64) * sizeof(uint64_t));
  // The stream and the two pointers are one thread's share of worker_streams, tensor_spaces and
  // compute_spaces.
  const double per_thread = crossover + scoring + sizeof(rng) + 2 * sizeof(void*);
  return slots * member + arrays + thread_count * per_thread;
}

population* population_malloc(int size, int elite_count, const graph* network1,
                              const graph* network2, int thread_count) {
  // Rejects sizes before anything is allocated: elite_count within 0 .. size keeps the child count
  // from being negative, and the slot count is formed in 64 bits so that it can be tested before
  // it is used as an int. A bad size is reported as a lack of memory.
  if (size < 1 || thread_count < 1 || elite_count < 0 || elite_count > size ||
      orl_int_size(2LL * size - elite_count, 1) < 0) {
    population_no_memory();
  }
  orl_guard<population, population_delete> guard(population_shell(size, elite_count, thread_count));
  population* p = guard.get();
  const int slots = size + p->child_count;
  for (int i = 0; i < slots; i++) {
    p->members[i] = alignment_calloc(network1, network2);
    if (!p->members[i]) population_no_memory();
  }
  // Read from a member, so the members must exist before the crossover scratch that is sized to
  // their permutations.
  const int n = p->members[0]->perm->degree;
  for (int k = 0; k < thread_count; k++) p->tensor_spaces[k] = tensor_aux_space_malloc(n);
  for (int k = 0; k < thread_count; k++) {
    p->compute_spaces[k] = compute_aux_space_malloc(network1, network2);
  }
  return guard.release();
}

population* population_random(const carrier* scoring, int size, int elite_count,
                              const graph* network1, const graph* network2, int thread_count,
                              unsigned seed) {
  orl_guard<population, population_delete> guard(
      population_malloc(size, elite_count, network1, network2, thread_count));
  population* p = guard.get();
  // One stream serves the members in order, so the order of this loop is part of what makes a seed
  // repeatable.
  rng_seed(&p->stream, seed);
  // Only the first size members are shuffled; the slots for children stay as alignment_calloc left
  // them.
  for (int i = 0; i < size; i++) alignment_randomize(p->members[i], &p->stream);
  // Needed before the population is handed out, since the savers below take members[0] for the
  // best.
  population_sort(p, scoring);
  return guard.release();
}

void population_save_best(const population* p, const char* path) {
  alignment_write(p->members[0], path);
}

long population_save_best_stats(int generation, const population* p, const char* path) {
  return population_save_member_stats(generation, p->members[0], path);
}

namespace {

// The record of member at generation (-1: "final"), as a heap text.
char* member_stats_record(int generation, const alignment* member) {
  // Room for any int: the longest, -2147483648, takes 11 characters and a NUL.
  char label[16];
  if (generation == -1) {
    snprintf(label, sizeof label, "final");
  } else {
    snprintf(label, sizeof label, "%d", generation);
  }
  return stats_record(label, member, alignment_node_correctness(member));
}

}  // namespace

long population_save_member_stats(int generation, const alignment* member, const char* path) {
  orl_block_guard record(member_stats_record(generation, member));
  const char* text = static_cast<const char*>(record.get());
  const size_t length = strlen(text);
  orl_log("%s", text);
  // Generation 0 and the final record (-1) start their file afresh, replacing what an earlier run
  // left. The generations between are appended, so they build on the file that generation 0 began.
  if (generation == 0 || generation == -1) {
    orl_guard<orl_output, orl_output_discard> out(
        orl_output_open(path, "population_save_best_stats", ORL_OUTPUT_PLAIN));
    fputs(text, out->stream);
    orl_output_commit(out.release());
  } else {
    orl_output_append(path, text, length, "population_save_best_stats");
  }
  // The count of characters in the record, without its NUL.
  return static_cast<long>(length);
}

// Sends the same text to the log and to stream, which is neither flushed nor closed here.
long population_print_member_stats(int generation, const alignment* member, FILE* stream) {
  orl_block_guard record(member_stats_record(generation, member));
  const char* text = static_cast<const char*>(record.get());
  orl_log("%s", text);
  fputs(text, stream);
  return static_cast<long>(strlen(text));
}

worker_pool* population_workers(population* p) {
  // The pool is made on first use and kept, so later calls return the same one. The population
  // owns it: callers must not delete it.
  if (!p->pool) p->pool = worker_pool_create(p->thread_count);
  return p->pool;
}

void population_delete(population* p) {
  if (!p) return;
  // Goes first, before the members, scratch and streams that its workers may use. It is still null
  // when population_workers was never called.
  worker_pool_delete(p->pool);
  // A shell abandoned early has null arrays, and they must be tested before their entries are
  // reached.
  if (p->members) {
    // Equals the size + child_count of the allocation, so the slots for children are released
    // along with the members.
    const int slots = 2 * p->size - p->elite_count;
    for (int i = 0; i < slots; i++) alignment_delete(p->members[i]);
  }
  if (p->tensor_spaces) {
    for (int k = 0; k < p->thread_count; k++) tensor_aux_space_delete(p->tensor_spaces[k]);
  }
  if (p->compute_spaces) {
    for (int k = 0; k < p->thread_count; k++) compute_aux_space_delete(p->compute_spaces[k]);
  }
  orl_free(p->members);
  orl_free(p->tensor_spaces);
  orl_free(p->compute_spaces);
  orl_free(p->wheel);
  orl_free(p->draws);
  orl_free(p->ranked);
  orl_free(p->rank_scratch);
  orl_free(p->worker_streams);
  orl_free(p);
}
