// SPDX-License-Identifier: MIT
#include "align/edge_lookup.h"

#include <algorithm>

#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"

namespace {

using lookup_guard = orl_guard<edge_lookup, edge_lookup_delete>;

// Row entries read at random cost about this many entries of pairs read in node order
// (measured on the benchmark pair of 2 400 against 9 000 nodes).
const int64_t LIST_PER_ROW_ENTRY = 3;

// Calls f(low, high, multiplicity) for each distinct pair of the rows, by low then high.
template <class F>
void each_pair(const edge_rows* rows, F f) {
  for (int v = 0; v < rows->n_rows; ++v) {
    for (int e = rows->start[v]; e < rows->start[v + 1]; ++e) {
      if (rows->column[e] >= v) f(v, rows->column[e], rows->weight[e]);
    }
  }
}

// Network 1's distinct pairs, the repeated ones first.
void list_domain_pairs(edge_lookup* l) {
  l->pair_count1 = 0;
  l->repeated1 = 0;
  each_pair(&l->rows1, [&](int, int, int w) {
    l->pair_count1 += 1;
    if (w >= 2) l->repeated1 += 1;
  });
  l->pairs1 = aux_space_int_array(2LL * l->pair_count1);
  int repeated_at = 0;
  int single_at = l->repeated1;
  each_pair(&l->rows1, [&](int low, int high, int w) {
    int at = w >= 2 ? repeated_at++ : single_at++;
    l->pairs1[2 * at] = low;
    l->pairs1[2 * at + 1] = high;
  });
}

// Groups of consecutive pairs of pairs1 with the same low end, never across the end of the
// repeated pairs.
void group_domain_pairs(edge_lookup* l) {
  auto group_starts_at = [&](int k) {
    return k == 0 || k == l->repeated1 || l->pairs1[2 * k] != l->pairs1[2 * k - 2];
  };
  l->group_count1 = 0;
  for (int k = 0; k < l->pair_count1; ++k) l->group_count1 += group_starts_at(k) ? 1 : 0;
  l->group_low1 = aux_space_int_array(l->group_count1);
  l->group_end1 = aux_space_int_array(l->group_count1);
  int g = -1;
  l->group_split1 = 0;
  for (int k = 0; k < l->pair_count1; ++k) {
    if (group_starts_at(k)) {
      l->group_low1[++g] = l->pairs1[2 * k];
      if (k < l->repeated1) l->group_split1 = g + 1;
    }
    l->group_end1[g] = k + 1;
  }
}

void set_bit(uint64_t* bits, int64_t b) { bits[b >> 6] |= uint64_t(1) << (b & 63); }

void clear_bit(uint64_t* bits, int64_t b) { bits[b >> 6] &= ~(uint64_t(1) << (b & 63)); }

// Network 2's pair count, its repeated pairs and, when small enough, its bit matrix.
void list_range_pairs(edge_lookup* l, int64_t square_bits, int64_t max_bits) {
  l->pair_count2 = 0;
  l->repeated_count2 = 0;
  each_pair(&l->rows2, [&](int, int, int w) {
    l->pair_count2 += 1;
    if (w >= 2) l->repeated_count2 += 1;
  });
  l->low_start2 = aux_space_int_array(static_cast<long long>(l->n2) + 1);
  l->high2 = aux_space_int_array(static_cast<long long>(l->pair_count2) + HIGH2_PADDING);
  for (int k = 0; k < HIGH2_PADDING; ++k) l->high2[l->pair_count2 + k] = 0;
  for (int u = 0; u <= l->n2; ++u) l->low_start2[u] = 0;
  int listed = 0;
  each_pair(&l->rows2, [&](int low, int high, int) {
    l->low_start2[low + 1] = ++listed;
    l->high2[listed - 1] = high;
  });
  // Nodes without a pair of their own start where the last node before them ended.
  for (int u = 1; u <= l->n2; ++u) {
    l->low_start2[u] = std::max(l->low_start2[u], l->low_start2[u - 1]);
  }
  l->repeated2 = aux_space_int_array(2LL * l->repeated_count2);
  int at = 0;
  each_pair(&l->rows2, [&](int low, int high, int w) {
    if (w < 2) return;
    l->repeated2[2 * at] = low;
    l->repeated2[2 * at + 1] = high;
    ++at;
  });
  int64_t n2 = l->n2;
  l->bits2.square = n2 * n2 <= square_bits ? 1 : 0;
  l->bits2.row_words = l->bits2.square ? (l->n2 + 63) / 64 : 0;
  int64_t bit_count = l->bits2.square ? n2 * l->bits2.row_words * 64 : n2 * (n2 + 1) / 2;
  if (bit_count > max_bits) return;
  l->bits2.words = static_cast<uint64_t*>(
      orl_calloc(static_cast<size_t>((bit_count + 63) / 64), sizeof(uint64_t)));
  if (!l->bits2.words) aux_space_no_memory();
  each_pair(&l->rows2, [&](int low, int high, int) {
    if (l->bits2.square) {
      set_bit(l->bits2.words, (static_cast<int64_t>(low) * l->bits2.row_words << 6) + high);
      set_bit(l->bits2.words, (static_cast<int64_t>(high) * l->bits2.row_words << 6) + low);
    } else {
      set_bit(l->bits2.words, static_cast<int64_t>(high) * (high + 1) / 2 + low);
    }
  });
}

bool rows_have(const edge_rows* rows, int u, int v) {
  return std::binary_search(rows->column + rows->start[u], rows->column + rows->start[u + 1], v);
}

// Number of pairs in groups from .. to-1 of pairs1 whose image is a pair of Network 2, by the
// square bit matrix; image is the alignment's permutation. pairs1 is (low, high) interleaved
// and grouped by low, so the matrix row of a group's low end's image is found once per
// group. Two pairs at a time into two sums, so that the two bit tests do not wait on each
// other.
int square_group_hits(const edge_lookup* l, const int* image, int from, int to) {
  const int* pairs = l->pairs1;
  int hits0 = 0;
  int hits1 = 0;
  int k = from == 0 ? 0 : l->group_end1[from - 1];
  for (int g = from; g < to; ++g) {
    const uint64_t* row = edge_bits_row(&l->bits2, image[l->group_low1[g]]);
    const int end = l->group_end1[g];
    for (; k + 1 < end; k += 2) {
      // Both images read before either bit test, which the compiler does not move reads past.
      const uint64_t c = static_cast<uint32_t>(image[pairs[2 * k + 1]]);
      const uint64_t d = static_cast<uint32_t>(image[pairs[2 * k + 3]]);
      hits0 = edge_bits_add(hits0, row, c);
      hits1 = edge_bits_add(hits1, row, d);
    }
    if (k < end) {
      hits0 = edge_bits_add(hits0, row, static_cast<uint32_t>(image[pairs[2 * k + 1]]));
      ++k;
    }
  }
  return hits0 + hits1;
}

// Number of pairs from .. to-1 of pairs1 whose image is a pair of Network 2, by the
// triangular bit matrix (half the memory, one row per higher end).
int triangle_bit_hits(const edge_lookup* l, const int* image, int from, int to) {
  const int* pairs = l->pairs1;
  const uint64_t* bits = l->bits2.words;
  int hits = 0;
  for (int k = from; k < to; ++k) {
    const uint64_t b = edge_bits_triangle_index(image[pairs[2 * k]], image[pairs[2 * k + 1]]);
    hits = edge_bits_add(hits, bits, b);
  }
  return hits;
}

// The same count by binary search in Network 2's rows (networks too large for a matrix).
int row_hits(const edge_lookup* l, const int* image, int from, int to) {
  int hits = 0;
  for (int k = from; k < to; ++k) {
    hits += rows_have(&l->rows2, image[l->pairs1[2 * k]], image[l->pairs1[2 * k + 1]]) ? 1 : 0;
  }
  return hits;
}

int row_length(const edge_rows* rows, int v) { return rows->start[v + 1] - rows->start[v]; }

}  // namespace

edge_lookup* edge_lookup_create(const graph* network1, const graph* network2) {
  return edge_lookup_create_limited(network1, network2, EDGE_LOOKUP_SQUARE_BITS,
                                    EDGE_LOOKUP_MAX_BITS);
}

edge_lookup* edge_lookup_create_limited(const graph* network1, const graph* network2,
                                        int64_t square_bits, int64_t max_bits) {
  lookup_guard l(static_cast<edge_lookup*>(orl_calloc(1, sizeof(edge_lookup))));
  if (!l.get()) aux_space_no_memory();
  l->domain = network1;
  l->range = network2;
  l->n1 = network1->n_vertices;
  l->e1 = network1->n_edges;
  l->n2 = network2->n_vertices;
  l->e2 = network2->n_edges;
  edge_rows_build(network1, &l->rows1);
  list_domain_pairs(l.get());
  group_domain_pairs(l.get());
  edge_rows_build(network2, &l->rows2);
  list_range_pairs(l.get(), square_bits, max_bits);
  return l.release();
}

void edge_lookup_delete(edge_lookup* lookup) {
  if (!lookup) return;
  orl_free(lookup->pairs1);
  orl_free(lookup->group_low1);
  orl_free(lookup->group_end1);
  edge_rows_free(&lookup->rows1);
  edge_rows_free(&lookup->rows2);
  orl_free(lookup->repeated2);
  orl_free(lookup->low_start2);
  orl_free(lookup->high2);
  orl_free(lookup->bits2.words);
  orl_free(lookup);
}

bool edge_lookup_fits(const edge_lookup* lookup, const graph* domain, const graph* range) {
  return lookup->domain == domain && lookup->range == range && lookup->n1 == domain->n_vertices &&
         lookup->e1 == domain->n_edges && lookup->n2 == range->n_vertices &&
         lookup->e2 == range->n_edges;
}

namespace {

int image_bit(const uint64_t* in_image, int v) {
  return static_cast<int>((in_image[v >> 6] >> (v & 63)) & 1);
}

}  // namespace

int edge_lookup_image_pairs_by_tail(const edge_lookup* l, const int* image,
                                    const uint64_t* in_image) {
  const edge_rows* rows = &l->rows2;
  int touching = 0;
  for (int i = l->n1; i < l->n2; ++i) {
    int t = image[i];
    for (int e = rows->start[t]; e < rows->start[t + 1]; ++e) {
      int u = rows->column[e];
      // A pair with both ends on the tail is counted at its lower end only.
      touching += image_bit(in_image, u) | (u >= t ? 1 : 0);
    }
  }
  return l->pair_count2 - touching;
}

int edge_lookup_image_pairs_by_low(const edge_lookup* l, const uint64_t* in_image) {
  const int* start = l->low_start2;
  const int* high = l->high2;
  const int words = (l->n2 + 63) / 64;
  int within = 0;
  for (int w = 0; w < words; ++w) {
    for (uint64_t left = in_image[w]; left != 0; left &= left - 1) {
      const int u = w * 64 + __builtin_ctzll(left);
      // Four entries at a time, those past the node's own masked out: most nodes have
      // four pairs or fewer by low end, so the loop's end is mostly foreseen.
      const int end = start[u + 1];
      int k = start[u];
      do {
        within += (k < end ? 1 : 0) & image_bit(in_image, high[k]);
        within += (k + 1 < end ? 1 : 0) & image_bit(in_image, high[k + 1]);
        within += (k + 2 < end ? 1 : 0) & image_bit(in_image, high[k + 2]);
        within += (k + 3 < end ? 1 : 0) & image_bit(in_image, high[k + 3]);
        k += 4;
      } while (k < end);
    }
  }
  return within;
}

namespace {

// Bit v of in_image set exactly for the head's images image[0 .. N1 - 1]. When the tail is
// the shorter, every bit below N2 is set and the tail's images cleared: fewer scattered
// writes, and each one waits on the last write to its word.
void image_bits_fill(const edge_lookup* l, const int* image, uint64_t* in_image) {
  const int words = (l->n2 + 63) / 64;
  if (l->n1 <= l->n2 - l->n1) {
    for (int w = 0; w < words; ++w) in_image[w] = 0;
    for (int i = 0; i < l->n1; ++i) set_bit(in_image, image[i]);
    return;
  }
  for (int w = 0; w < words; ++w) in_image[w] = ~uint64_t(0);
  if (l->n2 % 64 != 0) in_image[words - 1] = (uint64_t(1) << (l->n2 % 64)) - 1;
  for (int i = l->n1; i < l->n2; ++i) clear_bit(in_image, image[i]);
}

}  // namespace

edge_counts edge_lookup_count(const edge_lookup* l, const int* image, int* preimage,
                              uint64_t* in_image) {
  image_bits_fill(l, image, in_image);
  // Only Network 2's repeated pairs need the preimages.
  if (l->repeated_count2 > 0) {
    for (int i = 0; i < l->n1; ++i) preimage[image[i]] = i;
  }
  // The row lengths of the shorter of head and tail; the other is the rest.
  const int all_rows = l->rows2.start[l->n2];
  const bool head_shorter = l->n1 <= l->n2 - l->n1;
  int counted = 0;
  for (int i = head_shorter ? 0 : l->n1; i < (head_shorter ? l->n1 : l->n2); ++i) {
    counted += row_length(&l->rows2, image[i]);
  }
  const int head_cost = head_shorter ? counted : all_rows - counted;
  const int tail_cost = all_rows - head_cost;
  // Rows are read at random, the pairs by low end in order: a row entry costs about
  // LIST_PER_ROW_ENTRY of those. Each pair that touches the head is in the head's rows once
  // or twice, by low end only at its lower end: about half the head's row lengths.
  const int within = LIST_PER_ROW_ENTRY * tail_cost < head_cost / 2
                         ? edge_lookup_image_pairs_by_tail(l, image, in_image)
                         : edge_lookup_image_pairs_by_low(l, in_image);
  int hits_repeated = 0;
  int hits_single = 0;
  if (l->bits2.words && l->bits2.square) {
    hits_repeated = square_group_hits(l, image, 0, l->group_split1);
    hits_single = square_group_hits(l, image, l->group_split1, l->group_count1);
  } else if (l->bits2.words) {
    hits_repeated = triangle_bit_hits(l, image, 0, l->repeated1);
    hits_single = triangle_bit_hits(l, image, l->repeated1, l->pair_count1);
  } else {
    hits_repeated = row_hits(l, image, 0, l->repeated1);
    hits_single = row_hits(l, image, l->repeated1, l->pair_count1);
  }
  // Network 2's repeated pairs inside the image, and those of them that are images too.
  int repeated_within = 0;
  int repeated_images = 0;
  for (int k = 0; k < l->repeated_count2; ++k) {
    const int u = l->repeated2[2 * k];
    const int v = l->repeated2[2 * k + 1];
    if (!image_bit(in_image, u) || !image_bit(in_image, v)) continue;
    const int x = preimage[u];
    const int y = preimage[v];
    repeated_within += 1;
    if (rows_have(&l->rows1, x, y)) repeated_images += 1;
  }
  // A pair inside the image is in the union when it is an image or a pair of Network 2, and
  // conserved when its multiplicity in both networks together is 2 or more.
  edge_counts c;
  c.conserved = l->repeated1 + hits_single + repeated_within - repeated_images;
  c.joined = l->pair_count1 + within - hits_repeated - hits_single;
  c.induced = c.conserved + c.joined - l->e1;
  return c;
}
