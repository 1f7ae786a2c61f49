#include "ga/population_step.h"

#include <cstdint>

#include "ga/population_sort.h"
#include "parallel/worker_pool.h"
#include "perm/tensor.h"
#include "run/orl_error.h"
#include "run/orl_seed.h"

namespace {

// Breeds child slots N + k, N + k + T, ... (share k) with tensor space k, drawing from stream. A
// crossover whose cycle map could not be allocated ends the slice; the crossover has set the
// space's failed flag for the calling thread to report.
void breed_slice(population* p, float total_score, int k, rng* stream) {
  const int end = 2 * p->size - p->elite_count;
  tensor_aux_space* space = p->tensor_spaces[k];
  for (int s = p->size + k; s < end; s += p->thread_count) {
    int first = 0;
    int second = 0;
    roulette_pair(p, total_score, &first, &second, stream);
    alignment* child = p->members[s];
    if (alignment_tensor(child, p->members[first], p->members[second], space, stream) ==
        ORL_NO_CYCLE_MAP) {
      return;
    }
    child->scored = 0;
  }
}

struct breeding_job {
  population* p;
  float total_score;
  uint32_t seed_base;  // generation + t; share k's stream is seeded with seed_base XOR k
};

// Share k, on whichever worker takes it: its own stream, slots and tensor space.
void breed_share(void* data, int k, int) {
  const breeding_job* job = static_cast<const breeding_job*>(data);
  rng* stream = &job->p->worker_streams[k];
  rng_seed(stream, job->seed_base ^ static_cast<uint32_t>(k));
  breed_slice(job->p, job->total_score, k, stream);
}

void breed_on_workers(population* p, float total_score, int generation) {
  breeding_job job{p, total_score, static_cast<uint32_t>(generation) + orl_seed_time()};
  worker_pool_run(population_workers(p), p->thread_count, 1, breed_share, &job);
  p->stream = p->worker_streams[p->thread_count - 1];
}

// Reported once, on the run's own thread, after every worker has ended.
void breeding_failure_check(const population* p) {
  for (int k = 0; k < p->thread_count; k++) {
    if (p->tensor_spaces[k]->failed) {
      orl_error("Error allocating cycle map. Not enough memory?");
      orl_quit(1);
    }
  }
}

// Children in slots N .. 2N-E-1 take the places of members E .. N-1, in slot order.
void replace_non_elite(population* p) {
  for (int j = 0; j < p->child_count; j++) {
    alignment* previous = p->members[p->elite_count + j];
    p->members[p->elite_count + j] = p->members[p->size + j];
    p->members[p->size + j] = previous;
  }
}

}  // namespace

void population_step_roulette(population* p, const carrier* scoring, int generation) {
  const float total_score = population_total_score(p);
  roulette_wheel_build(p->wheel, p->members, p->size);
  if (p->thread_count == 1) {
    breed_slice(p, total_score, 0, &p->stream);
  } else {
    breed_on_workers(p, total_score, generation);
  }
  breeding_failure_check(p);
  replace_non_elite(p);
  population_sort(p, scoring);
}
