// SPDX-License-Identifier: MIT
#include "ga/population_sort.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "align/alignment_compute.h"
#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "ga/entry_points.h"
#include "ga/rank_list.h"
#include "parallel/worker_pool.h"

namespace {

bool ranks_above(const rank_entry& a, const rank_entry& b) { return a.key > b.key; }

void exchange(rank_entry* members, int i, int j) {
  rank_entry kept = members[i];
  members[i] = members[j];
  members[j] = kept;
}

// Each element moves left past every element that does not rank strictly above it.
void insertion_sort(rank_entry* members, int start, int end) {
  for (int i = start + 1; i < end; i++) {
    for (int k = i; k > start && !ranks_above(members[k - 1], members[k]); k--) {
      exchange(members, k - 1, k);
    }
  }
}

// The sort's entries, its stream, and the scratch of partition: 2 * length positions.
struct sort_run {
  rank_entry* members;
  rng* stream;
  int* scratch;
};

// Splits start .. end-1 around the pivot at start; returns where the pivot ends up. Entries
// left of it do not rank below the pivot, entries right of it do not rank above it. The
// moves are those of the plain partition, whose right scan stops at an entry above the pivot
// and whose left one at an entry below it, the two exchanged until the scans cross: it
// exchanges the k-th entry below the pivot from the left with the k-th entry above it from
// the right while the first lies left of the second. So one branch-free pass lists both
// kinds of position in order, and the exchanges and the pivot's place follow from the two
// lists: after m exchanges the right scan stops at the next entry above the pivot or at the
// m-th exchanged one, whichever lies further right.
int partition(const sort_run& run, int start, int end) {
  rank_entry* members = run.members;
  int* below = run.scratch;
  int* above = run.scratch + (end - start);
  const rank_list_counts counts =
      rank_list_split(members, start + 1, end, members[start].key, below, above);
  const int below_count = counts.below;
  const int above_count = counts.above;
  if (above_count == 0) return start;
  if (below_count == 0) {
    exchange(members, start, end - 1);
    return end - 1;
  }
  int m = 0;
  while (m < below_count && m < above_count && below[m] < above[above_count - 1 - m]) {
    exchange(members, below[m], above[above_count - 1 - m]);
    m++;
  }
  int split = m < above_count ? above[above_count - 1 - m] : start;
  if (m > 0 && below[m - 1] > split) split = below[m - 1];
  exchange(members, start, split);
  return split;
}

// The best and the worst rank within a range, and how many entries share each. Partitioning
// around a pivot of either rank moves just that pivot, so the sort handles those pivots
// without a scan: a population full of equal scores (a converged search, or scores that are
// all NaN) then sorts in about linear time instead of quadratic, with the same moves and
// the same draws.
struct range_extremes {
  int32_t top;
  int32_t bottom;
  int top_count;
  int bottom_count;
};

range_extremes range_extremes_find(const rank_entry* members, int start, int end) {
  const int32_t first = members[start].key;
  range_extremes r{first, first, 1, 1};
  for (int i = start + 1; i < end; i++) {
    const int32_t a = members[i].key;
    if (a > r.top) {
      r.top = a;
      r.top_count = 1;
    } else if (!(r.top > a)) {
      r.top_count++;
    }
    if (r.bottom > a) {
      r.bottom = a;
      r.bottom_count = 1;
    } else if (!(a > r.bottom)) {
      r.bottom_count++;
    }
  }
  return r;
}

void quick_locally_insertion(const sort_run& run, int start, int end) {
  rank_entry* members = run.members;
  range_extremes extremes{};
  bool extremes_known = false;
  while (end - start > 1) {
    const int length = end - start;
    if (length == 2) {
      if (!ranks_above(members[start], members[end - 1])) exchange(members, start, end - 1);
      return;
    }
    if (length <= 10) {
      insertion_sort(members, start, end);
      return;
    }
    exchange(members, start, start + rng_next(run.stream) % length);
    const int32_t pivot = members[start].key;
    if (extremes_known && !(extremes.top > pivot)) {
      // Nothing outranks the pivot: it stays at start and the range goes on without it.
      if (!(pivot > extremes.bottom)) extremes.bottom_count--;
      extremes_known = --extremes.top_count > 0;
      start++;
      continue;
    }
    if (extremes_known && !(pivot > extremes.bottom)) {
      // The pivot outranks nothing but is outranked: it ends last.
      exchange(members, start, end - 1);
      extremes_known = --extremes.bottom_count > 0;
      end--;
      continue;
    }
    const int split = partition(run, start, end);
    // A split at either end of its range hints at many equal ranks: the extremes of what is
    // left are noted so that the following pivots of those ranks need no scan.
    extremes_known = split == start || split == end - 1;
    if (split == end - 1) {
      end = split;  // nothing right of the pivot: sort the left part in this loop
    } else {
      quick_locally_insertion(run, start, split);
      start = split + 1;
    }
    if (extremes_known && end - start > 1) {
      extremes = range_extremes_find(members, start, end);
    }
  }
}

// Members handed to an idle worker at a time: small enough that the last chunks even out
// the workers' speeds, large enough that the shared counter is touched rarely (a member
// takes microseconds to score).
enum { SCORING_CHUNK = 8 };

struct scoring_job {
  population* p;
  const carrier* scoring;
};

void score_member(void* data, int i, int worker) {
  const scoring_job* job = static_cast<const scoring_job*>(data);
  alignment* a = job->p->members[i];
  if (!a->scored) alignment_compute(a, job->scoring, job->p->compute_spaces[worker]);
}

bool any_unscored(const population* p) {
  for (int i = 0; i < p->size; i++) {
    if (!p->members[i]->scored) return true;
  }
  return false;
}

void score_unscored(population* p, const carrier* scoring) {
  scoring_job job{p, scoring};
  if (p->thread_count == 1 || !any_unscored(p)) {
    for (int i = 0; i < p->size; i++) score_member(&job, i, 0);
    return;
  }
  worker_pool_run(population_workers(p), p->size, SCORING_CHUNK, score_member, &job);
}

}  // namespace

int32_t rank_key(float score) {
  if (std::isnan(score)) return INT32_MIN;
  uint32_t bits = 0;
  memcpy(&bits, &score, sizeof bits);
  const int32_t magnitude = static_cast<int32_t>(bits & 0x7FFFFFFFu);
  return (bits >> 31) != 0 ? -magnitude : magnitude;
}

rank_entry rank_entry_of(alignment* member) {
  return rank_entry{rank_key(member->score), member->score, member};
}

void population_sort(population* p, const carrier* scoring) {
  score_unscored(p, scoring);
  p->ranked_current = 0;
  population_rank_entries_ready(p);
  population_rank_entries(p);
}

void population_rank_entries_ready(population* p) {
  if (p->ranked_current) return;
  for (int i = 0; i < p->size; i++) p->ranked[i] = rank_entry_of(p->members[i]);
  p->ranked_current = 1;
}

void population_rank_entries(population* p) {
  rank_entry* entries = p->ranked;
  quick_locally_insertion(sort_run{entries, &p->stream, p->rank_scratch}, 0, p->size);
  for (int i = 0; i < p->size; i++) p->members[i] = entries[i].member;
  p->ranked_current = 1;
}

void sub_quick_locally_insertion(alignment** members, const carrier*, int start, int end,
                                 rng* stream) {
  if (end - start < 2) return;
  const int length = end - start;
  orl_block_guard entries_block(orl_malloc_array(static_cast<size_t>(length), sizeof(rank_entry)));
  orl_block_guard scratch_block(orl_malloc_array(2 * static_cast<size_t>(length), sizeof(int)));
  if (!entries_block.get() || !scratch_block.get()) aux_space_no_memory();
  rank_entry* entries = static_cast<rank_entry*>(entries_block.get());
  for (int i = 0; i < length; i++) entries[i] = rank_entry_of(members[start + i]);
  quick_locally_insertion(sort_run{entries, stream, static_cast<int*>(scratch_block.get())}, 0,
                          length);
  for (int i = 0; i < length; i++) members[start + i] = entries[i].member;
}
