// SPDX-License-Identifier: MIT
#include "ga/rank_list.h"

#if defined(__x86_64__) && !defined(ORLAN_PORTABLE)
#include <immintrin.h>
#endif

namespace {

// Both lists, one entry at a time, from position first on, after counts already listed.
rank_list_counts list_tail(const rank_entry* entries, int first, int end, int32_t pivot, int* below,
                           int* above, rank_list_counts c) {
  for (int i = first; i < end; i++) {
    const int32_t key = entries[i].key;
    below[c.below] = i;
    c.below += key < pivot ? 1 : 0;
    above[c.above] = i;
    c.above += key > pivot ? 1 : 0;
  }
  return c;
}

#if defined(__x86_64__) && !defined(ORLAN_PORTABLE)

// pack.lanes[m] lists the set bits of m, lowest first, then zeros: the lane order that
// moves the lanes selected by m to the front of a vector.
struct pack_table {
  int32_t lanes[256][8];
  constexpr pack_table() : lanes() {
    for (int m = 0; m < 256; m++) {
      int n = 0;
      for (int b = 0; b < 8; b++) {
        if ((m >> b) & 1) lanes[m][n++] = b;
      }
    }
  }
};

constexpr pack_table PACK;

__attribute__((target("avx2"))) inline __m256i pack_lanes(int mask) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(PACK.lanes[mask]));
}

// Groups of eight entries (16 bytes each, the key first): the eight keys gathered from four
// loads, compared with the pivot, and the positions of each kind packed to the front of a
// vector stored whole at the list's end. A store reaches at most 7 positions past the
// group's own, all within the list's room, since at least the group's 8 positions are left.
__attribute__((target("avx2,popcnt"))) rank_list_counts list_avx2(const rank_entry* entries,
                                                                  int first, int end, int32_t pivot,
                                                                  int* below, int* above) {
  static_assert(sizeof(rank_entry) == 16, "four keys per 64 bytes");
  rank_list_counts c{0, 0};
  const __m256i pivots = _mm256_set1_epi32(pivot);
  const __m256i key_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  int i = first;
  for (; i + 8 <= end; i += 8) {
    const __m256i* group = reinterpret_cast<const __m256i*>(entries + i);
    const __m256i keys02 =
        _mm256_unpacklo_epi32(_mm256_loadu_si256(group), _mm256_loadu_si256(group + 1));
    const __m256i keys46 =
        _mm256_unpacklo_epi32(_mm256_loadu_si256(group + 2), _mm256_loadu_si256(group + 3));
    const __m256i keys =
        _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(keys02, keys46), key_order);
    const int lower = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(pivots, keys)));
    const int higher = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(keys, pivots)));
    const __m256i positions = _mm256_add_epi32(_mm256_set1_epi32(i), lane);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(below + c.below),
                        _mm256_permutevar8x32_epi32(positions, pack_lanes(lower)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(above + c.above),
                        _mm256_permutevar8x32_epi32(positions, pack_lanes(higher)));
    c.below += __builtin_popcount(lower);
    c.above += __builtin_popcount(higher);
  }
  return list_tail(entries, i, end, pivot, below, above, c);
}

bool processor_has_avx2() {
  __builtin_cpu_init();  // this runs before main, perhaps before the library's own init
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

const bool HAS_AVX2 = processor_has_avx2();

#endif

}  // namespace

rank_list_counts rank_list_split(const rank_entry* entries, int first, int end, int32_t pivot,
                                 int* below, int* above) {
#if defined(__x86_64__) && !defined(ORLAN_PORTABLE)
  if (HAS_AVX2) return list_avx2(entries, first, end, pivot, below, above);
#endif
  return list_tail(entries, first, end, pivot, below, above, rank_list_counts{0, 0});
}
