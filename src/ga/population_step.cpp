// SPDX-License-Identifier: MIT
#include "ga/population_step.h"

#include <cstdint>

#include "align/alignment_compute.h"
#include "base/orl_error.h"
#include "base/orl_seed.h"
#include "ga/population_sort.h"
#include "parallel/worker_pool.h"
#include "perm/tensor.h"

namespace {

// Children bred and scored by an idle worker at a time (a child takes microseconds).
enum { BREEDING_CHUNK = 4 };

// The draws of share k: for child slots N + k, N + k + stride, ... in order, its parents and
// its crossover's offset from stream, exactly the draws breeding them one after another
// from stream makes.
void share_draws(population* p, float total_score, int k, int stride, rng* stream) {
  for (int j = k; j < p->child_count; j += stride) {
    breeding_draw* d = &p->draws[j];
    roulette_pair(p, total_score, &d->first, &d->second, stream);
    d->offset = rng_next(stream);
  }
}

struct breeding_job {
  population* p;
  const carrier* scoring;
  float total_score;
  uint32_t seed_base;  // generation + t; share k's stream is seeded with seed_base XOR k
};

// Share k's draws, on whichever worker takes it, from the share's own stream.
void draw_share(void* data, int k, int) {
  const breeding_job* job = static_cast<const breeding_job*>(data);
  rng* stream = &job->p->worker_streams[k];
  rng_seed(stream, job->seed_base ^ static_cast<uint32_t>(k));
  share_draws(job->p, job->total_score, k, job->p->thread_count, stream);
}

// Child slot N + j from its draws, then its score, with the worker's scratch: the result
// does not depend on the worker. The child's rank entry goes where the child will be ranked
// from, entry E + j. A crossover whose cycle map could not be allocated leaves the child as
// it was; its space's failed flag is reported by the calling thread.
void breed_child(void* data, int j, int worker) {
  const breeding_job* job = static_cast<const breeding_job*>(data);
  population* p = job->p;
  const breeding_draw* d = &p->draws[j];
  alignment* child = p->members[p->size + j];
  if (tensor_with_offset(child->perm, p->members[d->first]->perm, p->members[d->second]->perm,
                         p->tensor_spaces[worker], d->offset) == ORL_NO_CYCLE_MAP) {
    return;
  }
  alignment_compute(child, job->scoring, p->compute_spaces[worker]);
  p->ranked[p->elite_count + j] = rank_entry_of(child);
}

// The draws of every share, then the crossovers and scores, in one job of the pool.
void breed(population* p, const carrier* scoring, float total_score, int generation) {
  breeding_job job{p, scoring, total_score, 0};
  if (p->thread_count == 1) {
    share_draws(p, total_score, 0, 1, &p->stream);
    for (int j = 0; j < p->child_count; j++) breed_child(&job, j, 0);
    return;
  }
  job.seed_base = static_cast<uint32_t>(generation) + orl_seed_time();
  worker_pool_run_staged(population_workers(p), p->thread_count, draw_share, p->child_count,
                         BREEDING_CHUNK, breed_child, &job);
  p->stream = p->worker_streams[p->thread_count - 1];
}

// Reported once, on the run's own thread, after every worker has ended.
void breeding_failure_check(const population* p) {
  for (int k = 0; k < p->thread_count; k++) {
    if (p->tensor_spaces[k]->failed) {
      orl_error_memory("cycle map");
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
  population_rank_entries_ready(p);
  const float total_score = rank_entry_total_score(p->ranked, p->size);
  roulette_wheel_build_ranked(p->wheel, p->ranked, p->size);
  // Entries E .. N-1 are the children's from here on, until the ranking.
  p->ranked_current = 0;
  breed(p, scoring, total_score, generation);
  breeding_failure_check(p);
  replace_non_elite(p);
  population_rank_entries(p);
}
