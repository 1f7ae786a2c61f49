// SPDX-License-Identifier: MIT
// The plain form of parent selection that the wheel's search is checked and measured
// against: the walk over the running sums of the members' weights.
#ifndef ORLAN_TESTS_REFERENCE_ROULETTE_H
#define ORLAN_TESTS_REFERENCE_ROULETTE_H

#include <cmath>
#include <vector>

#include "align/alignment.h"
#include "ga/population.h"
#include "ga/population_sort.h"
#include "random/rng.h"

// One fitness-proportional draw of an index in 0 .. count-1 by walking the running sums of
// the weights 1 + score (a score that is not finite weighing as a score of 0) until one is
// above the point draw * 2^-31 * (total_score + count); count - 1 when none is. One draw
// from stream, as roulette_wheel_draw makes it.
inline int reference_roulette(alignment* const* members, int count, float total_score,
                              rng* stream) {
  const float wheel_total = total_score + static_cast<float>(count);
  const float x = static_cast<float>(rng_next(stream)) * 0x1p-31f * wheel_total;
  float sum = 0.0f;
  for (int i = 0; i < count; i++) {
    const float score = members[i]->score;
    sum += std::isfinite(score) ? 1.0f + score : 1.0f;
    if (sum > x) return i;
  }
  return count - 1;
}

// The rank entries of members 0 .. count-1 in index order, as the wheel is built from them.
inline std::vector<rank_entry> reference_rank_entries(alignment* const* members, int count) {
  std::vector<rank_entry> entries;
  for (int i = 0; i < count; i++) entries.push_back(rank_entry_of(members[i]));
  return entries;
}

#endif
