// SPDX-License-Identifier: MIT
#include "ga/rank_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

// The lists one entry at a time, written out as the header says.
std::vector<int> positions_where(const std::vector<rank_entry>& entries, int first, bool below,
                                 int32_t pivot) {
  std::vector<int> listed;
  for (int i = first; i < static_cast<int>(entries.size()); i++) {
    if (below ? entries[i].key < pivot : entries[i].key > pivot) listed.push_back(i);
  }
  return listed;
}

// Lengths around the groups of eight, keys from a few values (ties), from the whole range
// (the NaN key INT32_MIN and INT32_MAX included), and all equal to the pivot.
// The AVX2 path where the processor has it, the plain one in an ORLAN_PORTABLE build.
TEST(RankList, ListsExactlyThePositionsBelowAndAboveThePivot) {
  const int lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 33, 1000};
  const struct {
    int32_t low, high;
  } key_ranges[] = {{0, 2}, {-3, 3}, {INT32_MIN, INT32_MAX}, {5, 5}};
  std::mt19937 rng(5);
  for (int length : lengths) {
    for (const auto& range : key_ranges) {
      for (int first : {0, 1, 3}) {
        std::uniform_int_distribution<int32_t> key(range.low, range.high);
        std::vector<rank_entry> entries(first + length);
        for (rank_entry& e : entries) e = rank_entry{key(rng), 0.0f, nullptr};
        if (length > 0) entries.back().key = INT32_MIN;
        const int32_t pivot = length > 0 ? entries[first + length / 2].key : 0;
        const int end = first + length;
        // Exactly the room the header asks for, then a mark that must stay.
        const int mark = -7;
        std::vector<int> below(length + 1, mark), above(length + 1, mark);
        const rank_list_counts c =
            rank_list_split(entries.data(), first, end, pivot, below.data(), above.data());
        const std::vector<int> want_below = positions_where(entries, first, true, pivot);
        const std::vector<int> want_above = positions_where(entries, first, false, pivot);
        ASSERT_EQ(std::vector<int>(below.begin(), below.begin() + c.below), want_below)
            << "length " << length << " first " << first;
        ASSERT_EQ(std::vector<int>(above.begin(), above.begin() + c.above), want_above)
            << "length " << length << " first " << first;
        ASSERT_EQ(below[length], mark) << "written past the room, length " << length;
        ASSERT_EQ(above[length], mark) << "written past the room, length " << length;
      }
    }
  }
}

}  // namespace
