// SPDX-License-Identifier: MIT
// The listing pass of the ranking's partition: where the entries below and above a pivot lie.
#ifndef ORLAN_GA_RANK_LIST_H
#define ORLAN_GA_RANK_LIST_H

#include <cstdint>

#include "ga/population.h"

struct rank_list_counts {
  int below;
  int above;
};

/* rank_list_split: writes the positions i in first .. end-1 with entries[i].key < pivot to
 * below[0 ..], and those with entries[i].key > pivot to above[0 ..], each in increasing
 * order, and returns how many of each. below and above need room for end - first positions
 * each; nothing is written beyond that. Eight entries at a time with AVX2 where the
 * processor has it (not in an ORLAN_PORTABLE build), else one at a time; the same lists
 * either way (the tests of each build check the path it takes). Cost: O(end - first). */
rank_list_counts rank_list_split(const rank_entry* entries, int first, int end, int32_t pivot,
                                 int* below, int* above);

#endif
