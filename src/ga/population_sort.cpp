#include "ga/population_sort.h"

#include <cmath>
#include <cstdlib>

#include "align/alignment_compute.h"
#include "parallel/worker_pool.h"

namespace {

// True when a ranks strictly above b: a higher score, where NaN ranks below every number and
// level with another NaN, so that a member without a meaningful score never becomes best.
bool score_above(float a, float b) {
  if (std::isnan(b)) return !std::isnan(a);
  return score_compare(a, b) < 0;
}

// The entries the sort moves: the members themselves, or (for population_sort) each member
// with a copy of its score beside it, so that comparisons read one flat array instead of the
// scattered member records. Both orders and moves are the same.
float entry_score(const alignment* a) { return a->score; }

float entry_score(const keyed_member& k) { return k.score; }

template <class Entry>
bool ranks_above(const Entry& a, const Entry& b) {
  return score_above(entry_score(a), entry_score(b));
}

template <class Entry>
void exchange(Entry* members, int i, int j) {
  Entry kept = members[i];
  members[i] = members[j];
  members[j] = kept;
}

// Each element moves left past every element that does not rank strictly above it.
template <class Entry>
void insertion_sort(Entry* members, int start, int end) {
  for (int i = start + 1; i < end; i++) {
    for (int k = i; k > start && !ranks_above(members[k - 1], members[k]); k--) {
      exchange(members, k - 1, k);
    }
  }
}

// Splits start .. end-1 around the pivot at start; returns where the pivot ends up. Entries
// left of it do not rank below the pivot, entries right of it do not rank above it.
template <class Entry>
int partition(Entry* members, int start, int end) {
  const Entry pivot = members[start];
  int i = start + 1;
  int j = end - 1;
  for (;;) {
    while (j > start && !ranks_above(members[j], pivot)) j--;
    if (j == start) return start;
    while (i < end && !ranks_above(pivot, members[i])) i++;
    if (i == end) {
      exchange(members, start, end - 1);
      return end - 1;
    }
    if (i >= j) {
      exchange(members, start, j);
      return j;
    }
    exchange(members, i, j);
  }
}

// The best and the worst rank within a range, and how many entries share each. Partitioning
// around a pivot of either rank moves just that pivot, so the sort handles those pivots
// without a scan: a population full of equal scores (a converged search, or scores that are
// all NaN) then sorts in about linear time instead of quadratic, with the same moves and
// the same draws.
struct range_extremes {
  float top;
  float bottom;
  int top_count;
  int bottom_count;
};

template <class Entry>
range_extremes range_extremes_find(const Entry* members, int start, int end) {
  const float first = entry_score(members[start]);
  range_extremes r{first, first, 1, 1};
  for (int i = start + 1; i < end; i++) {
    const float a = entry_score(members[i]);
    if (score_above(a, r.top)) {
      r.top = a;
      r.top_count = 1;
    } else if (!score_above(r.top, a)) {
      r.top_count++;
    }
    if (score_above(r.bottom, a)) {
      r.bottom = a;
      r.bottom_count = 1;
    } else if (!score_above(a, r.bottom)) {
      r.bottom_count++;
    }
  }
  return r;
}

template <class Entry>
void quick_locally_insertion(Entry* members, int start, int end, rng* stream) {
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
    exchange(members, start, start + rng_next(stream) % length);
    const float pivot = entry_score(members[start]);
    if (extremes_known && !score_above(extremes.top, pivot)) {
      // Nothing outranks the pivot: it stays at start and the range goes on without it.
      if (!score_above(pivot, extremes.bottom)) extremes.bottom_count--;
      extremes_known = --extremes.top_count > 0;
      start++;
      continue;
    }
    if (extremes_known && !score_above(pivot, extremes.bottom)) {
      // The pivot outranks nothing but is outranked: it ends last.
      exchange(members, start, end - 1);
      extremes_known = --extremes.bottom_count > 0;
      end--;
      continue;
    }
    const int split = partition(members, start, end);
    // A split at either end of its range hints at many equal ranks: the extremes of what is
    // left are noted so that the following pivots of those ranks need no scan.
    extremes_known = split == start || split == end - 1;
    if (split == end - 1) {
      end = split;  // nothing right of the pivot: sort the left part in this loop
    } else {
      quick_locally_insertion(members, start, split, stream);
      start = split + 1;
    }
    if (extremes_known && end - start > 1) {
      extremes = range_extremes_find(members, start, end);
    }
  }
}

// The ranking of members 0 .. N-1 through p's keyed scratch.
void rank_members(population* p) {
  keyed_member* keys = p->rank_keys;
  for (int i = 0; i < p->size; i++) keys[i] = keyed_member{p->members[i]->score, p->members[i]};
  quick_locally_insertion(keys, 0, p->size, &p->stream);
  for (int i = 0; i < p->size; i++) p->members[i] = keys[i].member;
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

void population_sort(population* p, const carrier* scoring) {
  score_unscored(p, scoring);
  rank_members(p);
}

void sub_quick_locally_insertion(alignment** members, const carrier*, int start, int end,
                                 rng* stream) {
  quick_locally_insertion(members, start, end, stream);
}
