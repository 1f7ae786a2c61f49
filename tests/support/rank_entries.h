// SPDX-License-Identifier: MIT
// The rank entries the wheel is built from, made from members as the generation step makes
// them, for the tests and benchmarks that check the wheel against roulette's walk.
#ifndef ORLAN_TESTS_RANK_ENTRIES_H
#define ORLAN_TESTS_RANK_ENTRIES_H

#include <vector>

#include "align/alignment.h"
#include "ga/population.h"
#include "ga/population_sort.h"

// The rank entries of members 0 .. count-1 in index order, as the wheel is built from them.
inline std::vector<rank_entry> rank_entries_of(alignment* const* members, int count) {
  std::vector<rank_entry> entries;
  for (int i = 0; i < count; i++) entries.push_back(rank_entry_of(members[i]));
  return entries;
}

#endif
